// Every number a dialog writes into one of its boxes reads back as the same number in
// every locale the toolkit knows, the Arabic and Persian ones (whose decimal separator
// is U+066B) included: the model dialog's edfs and loop limits, the centile spacing and
// list, the s.e. multipliers, the graph-edit ranges and the fitting limits.

#include "data/app_state.h"
#include "data/locale_numbers.h"
#include "data/start_defaults.h"
#include "model/centile_selection.h"
#include "model/graph_edit.h"
#include "model/model_history.h"
#include "model/model_inputs.h"
#include "model/preference_settings.h"
#include "support/graph_edit_input.h"
#include "support/recording_messages.h"
#include "support/recording_windows.h"
#include "support/scoped_locale.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLocale>

#include <cmath>
#include <memory>

namespace {

using testing::IsEmpty;

// The SD scores of the 2.5th and 97.5th centiles from tables of the normal quantile
// (1.959963985...), as the list shows them: five decimals.
constexpr float Z975Shown = 1.95996f;

class DialogNumbers : public testing::Test {
protected:
    DialogNumbers() : state(std::make_unique<AppState>()), windows(&state->Graph)
    {
        SetStartupDefaults(*state);
    }

    // The checks of one locale; each failure names the locale.
    void checkModelDialog();
    void checkCentiles();
    void checkSeMultipliers();
    void checkGraphRanges();
    void checkLimits();

    std::unique_ptr<AppState> state;
    RecordingWindows windows;
    RecordingMessages messages;
};

void DialogNumbers::checkModelDialog()
{
    // An edf as the dialog opens with it, as the bar writes it, and a loop limit.
    EXPECT_EQ(SingleOf(generalNumber(4.5)), 4.5f);
    EXPECT_EQ(SingleOf(generalNumber(0.25)), 0.25f);
    // A stored edf comes back as the very number stored: the next fit aims at it.
    for (const double edf : {7.25, 3.456, 2.0004080493859027, 1e-7})
        EXPECT_EQ(parseUserNumber(StoredNumberText(edf)), edf) << StoredNumberText(edf).toStdString();
    EXPECT_EQ(SingleOf(EdfBarText(5.5f)), 5.5f);
    EXPECT_EQ(SingleOf(EdfBarText(1000.75f)), 1000.75f);
    EXPECT_FALSE(UnreadEdfMessage(L, EdfBarText(5.5f)).has_value());
    EXPECT_EQ(LoopLimitOf(LoopLimitText(12)), 12);
    EXPECT_EQ(LoopLimitMinimum(EdfBarText(3.5f)), 4);
    // A model of the history (here a failed fit's line, which holds the edfs, the age
    // power and the fixed values) read back into the boxes for the monitor's refit.
    FitState fit = state->Fit;
    fit.FitEdf = {0.0, 3.5, 0.0, 2.0};
    fit.FitFixed = {0.0, 0.0, 0.5, 1.0};
    fit.FitAgeScale = -1.0;
    fit.FitAgePower = 0.25;
    fit.FitAgeOffset = 1.5;
    const auto mon = std::make_unique<MonState>();
    AddModelHistoryRow(QString(), *mon, fit, 100, 0);
    const QString line = mon->MonLines[mon->MonCount].text;
    const ListedModel listed = ReadHistoryLine(line);
    EXPECT_EQ(SingleOf(listed.edf[L]), 3.5f) << line.toStdString();
    EXPECT_EQ(SingleOf(listed.fixed[M]), 0.5f) << line.toStdString();
    EXPECT_EQ(SingleOf(listed.power), 0.25f) << line.toStdString();
    EXPECT_EQ(SingleOf(listed.offset), 1.5f) << line.toStdString();
}

void DialogNumbers::checkCentiles()
{
    CentState& cent = state->Cent;
    // Equal spacing of two thirds of an SD: the box shows it to 15 digits.
    cent.CentSelectMode = 1;
    cent.CentEqualCount = 5;
    cent.CentEqualStep = 2.0 / 3.0;
    {
        CentileSelection dialog(*state, windows, messages);
        const CentileView v = dialog.Form_Load();
        EXPECT_FALSE(dialog.txtSpace_LostFocus(v.spaceText).has_value());
        ASSERT_TRUE(dialog.cmdOK_Click(v.countText, v.spaceText, {})) << v.spaceText.toStdString();
        EXPECT_EQ(cent.CentEqualCount, 5);
        EXPECT_NEAR(cent.CentEqualStep, 2.0 / 3.0, 1e-15);
    }
    // The list as centiles, then as SD scores, each read as it is shown.
    cent.CentSelectMode = 0;
    cent.CentListColumn = 1;
    cent.CentUsedCount = 3;
    cent.CentUsedPct = {0.0f, 2.5f, 50.0f, 97.5f};
    cent.CentUsedZ = {0.0f, -Z975Shown, 0.0f, Z975Shown};
    CentileSelection dialog(*state, windows, messages);
    const CentileView list = dialog.Form_Load();
    CentileRows rows;
    for (std::size_t i = 1; i < list.rows.size(); ++i) {
        rows[i] = list.rows[i];
        EXPECT_TRUE(dialog.editorAccepts(rows[i]));
    }
    const CentileView scores = dialog.headerClick(rows);
    EXPECT_EQ(cent.CentListPct[1], 2.5f);
    EXPECT_EQ(cent.CentListPct[2], 50.0f);
    EXPECT_EQ(cent.CentListPct[3], 97.5f);
    for (std::size_t i = 1; i < scores.rows.size(); ++i)
        rows[i] = scores.rows[i];
    dialog.headerClick(rows);
    EXPECT_FLOAT_EQ(cent.CentListZ[1], -Z975Shown);
    EXPECT_EQ(cent.CentListZ[2], 0.0f);
    EXPECT_FLOAT_EQ(cent.CentListZ[3], Z975Shown);
}

void DialogNumbers::checkSeMultipliers()
{
    for (int option = 1; option < static_cast<int>(SeBandFactors.size()); ++option) {
        const std::optional<double> read = parseUserNumber(SeOptionCaption(option));
        ASSERT_TRUE(read.has_value()) << SeOptionCaption(option).toStdString();
        EXPECT_EQ(static_cast<float>(*read), SeBandFactors[static_cast<std::size_t>(option)]);
    }
}

void DialogNumbers::checkGraphRanges()
{
    GraphState& g = state->Graph;
    g.GraphEditKind = KindQTests;
    g.GraphXManual[KindQTests] = 1;
    g.GraphXMin[KindQTests] = -2.5f;
    g.GraphXMax[KindQTests] = 12.75f;
    g.GraphXTicks[KindQTests] = 4;
    g.GraphYManual[KindQTests] = 1;
    g.GraphYMin[KindQTests] = 1.5e-7f;  // shown in the exponent form
    g.GraphYMax[KindQTests] = 0.125f;
    g.GraphYTicks[KindQTests] = 3;
    GraphEdit dialog(*state, windows, messages);
    const GraphEditView v = dialog.Form_Load();
    ASSERT_TRUE(dialog.cmdOK_Click(InputAsLoaded(v))) << v.x.min.toStdString() << " " << v.x.max.toStdString();
    EXPECT_EQ(g.GraphXMin[KindQTests], -2.5f);
    EXPECT_EQ(g.GraphXMax[KindQTests], 12.75f);
    EXPECT_EQ(g.GraphYMin[KindQTests], 1.5e-7f);
    EXPECT_EQ(g.GraphYMax[KindQTests], 0.125f);
    EXPECT_FALSE(dialog.changes().x || dialog.changes().y);
}

void DialogNumbers::checkLimits()
{
    FitState& fit = state->Fit;
    fit.FitLimits[1] = 40;
    fit.FitLimits[2] = 120;
    fit.FitTolerances[2] = 0.0125;
    fit.FitTolerances[3] = 0.5;
    fit.FitTolerances[4] = 1.0;
    LimitsDialog dialog(*state, messages);
    const LimitTexts texts = dialog.Form_Load();
    for (int box = 0; box < LimitBoxCount; ++box)
        dialog.LostFocus(static_cast<LimitBox>(box), texts[static_cast<std::size_t>(box)]);
    ASSERT_TRUE(dialog.cmdOK_Click(texts)) << texts[InnerTolerance].toStdString();
    EXPECT_EQ(fit.FitLimits[1], 40);
    EXPECT_EQ(fit.FitLimits[2], 120);
    EXPECT_EQ(fit.FitTolerances[2], 0.0125);
    EXPECT_EQ(fit.FitTolerances[3], 0.5);
    EXPECT_EQ(fit.FitTolerances[4], 1.0);
}

TEST_F(DialogNumbers, WhatEachDialogWritesReadsBackInEveryLocale)
{
    const QList<QLocale> locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    ASSERT_GT(locales.size(), 100);
    int separatorNeitherPointNorComma = 0;
    for (const QLocale& locale : locales) {
        SCOPED_TRACE(locale.name().toStdString() + " (" + QLocale::languageToString(locale.language()).toStdString()
                     + ", " + QLocale::territoryToString(locale.territory()).toStdString() + ")");
        const ScopedDefaultLocale user(locale);
        if (LocaleDecimalPoint() != u'.' && LocaleDecimalPoint() != u',')
            ++separatorNeitherPointNorComma;
        checkModelDialog();
        checkCentiles();
        checkSeMultipliers();
        checkGraphRanges();
        checkLimits();
        EXPECT_THAT(messages.texts(), IsEmpty());
        messages.clear();
        if (HasFailure())
            break;  // one locale's faults tell all there is to tell
    }
    // The table holds the locales that drove this test: Arabic, Persian and Pashto.
    EXPECT_GT(separatorNeitherPointNorComma, 10);
}

}  // namespace
