#include "model/centile_selection.h"

#include "data/app_state.h"
#include "data/start_defaults.h"
#include "support/recording_messages.h"
#include "support/recording_windows.h"
#include "support/scoped_locale.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// The 97th centile of the standard normal distribution, from tables of the normal
// quantile (1.880793608...).
constexpr double Z97 = 1.8807936081512509;

class CentileSelectionTest : public testing::Test {
protected:
    CentileSelectionTest() : state(std::make_unique<AppState>()) { SetStartupDefaults(*state); }

    CentileSelection dialog() { return CentileSelection(*state, windows, messages); }

    static CentileRows rows(std::initializer_list<const char*> texts)
    {
        CentileRows r;
        std::size_t i = 1;
        for (const char* t : texts)
            r[i++] = QString::fromLatin1(t);
        return r;
    }

    // A fitted model with L 0.5, M 100 and S 0.1 at every age 0..100 of the display grid.
    void fitConstantCurves()
    {
        CurveState& c = state->Curve;
        for (std::size_t i = 1; i <= CurvePoints; ++i) {
            c.CurveAge[i] = static_cast<float>(i - 1);
            c.CurveL[i] = 0.5f;
            c.CurveM[i] = 100.0f;
            c.CurveS[i] = 0.1f;
        }
        state->Fit.FitUsed.WorkCount = 100;
        state->Cent.CentUnavailable = FlagFalse;
    }

    std::vector<float> z() const
    {
        return {state->Cent.CentZ.begin() + 1, state->Cent.CentZ.end()};
    }

    ScopedDefaultLocale locale{QStringLiteral("C")};
    std::unique_ptr<AppState> state;
    RecordingWindows windows;
    RecordingMessages messages;
};

TEST_F(CentileSelectionTest, EqualSpacingSteps)
{
    const struct {
        const char* count;
        const char* space;
        std::vector<float> z;
    } cases[] = {
        {"7", "0.5", {-1.5f, -1.0f, -0.5f, 0.0f, 0.5f, 1.0f, 1.5f}},
        {"1", "3", {0.0f}},
        {"2", "1", {-0.5f, 0.5f}},
        {"2.5", "1", {-0.5f, 0.5f}},  // the count rounds half to even
        {"3", "0.6667", {-0.6667f, 0.0f, 0.6667f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        auto d = dialog();
        ASSERT_TRUE(d.Form_Load().equal);
        ASSERT_TRUE(d.cmdOK_Click(QString::fromLatin1(c.count), QString::fromLatin1(c.space), {}));
        EXPECT_EQ(state->Cent.CentCount, static_cast<std::int32_t>(c.z.size()));
        EXPECT_THAT(z(), testing::Pointwise(testing::FloatEq(), c.z));
    }
    EXPECT_THAT(messages.texts(), IsEmpty());
}

TEST_F(CentileSelectionTest, CountBoxAndScrollBarFollowEachOther)
{
    auto d = dialog();
    const struct {
        const char* text;
        const char* message;  // nullptr: none
        std::optional<QString> replace;
        std::optional<int> scroll;
    } cases[] = {
        {"7", nullptr, std::nullopt, 24},
        {"x", nullptr, std::nullopt, 30},  // no number counts as 1, without a message
        {"", nullptr, std::nullopt, 30},
        {"30", nullptr, std::nullopt, 1},
        {"31", "The number of centiles is outside the range 1 to 30.", QStringLiteral("30"), std::nullopt},
        {"0", "The number of centiles is outside the range 1 to 30.", QStringLiteral("1"), std::nullopt},
        {"99999", "The number of centiles is outside the range 1 to 30.", QStringLiteral("30"), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        messages = RecordingMessages();
        const auto echo = d.txtEqual_Change(QString::fromLatin1(c.text));
        EXPECT_EQ(echo.replaceText, c.replace);
        EXPECT_EQ(echo.scrollValue, c.scroll);
        if (c.message)
            EXPECT_THAT(messages.texts(), ElementsAre(QString::fromLatin1(c.message)));
        else
            EXPECT_THAT(messages.texts(), IsEmpty());
        // The scroll bar's own change, raised by the box, writes nothing back.
        EXPECT_FALSE(d.VScrollEqual_Change(24).has_value());
        d.countEchoDone();
    }
    // The bar moved up one step from 7 (value 24): the value falls, the count rises.
    EXPECT_EQ(d.VScrollEqual_Change(23), QStringLiteral("8"));
}

TEST_F(CentileSelectionTest, SpacingMustBePositive)
{
    auto d = dialog();
    EXPECT_EQ(d.txtSpace_LostFocus(QStringLiteral("0")), QString());
    EXPECT_EQ(d.txtSpace_LostFocus(QStringLiteral("-0.5")), QString());
    EXPECT_FALSE(d.txtSpace_LostFocus(QStringLiteral("abc")).has_value());
    EXPECT_FALSE(d.txtSpace_LostFocus(QStringLiteral("0.25")).has_value());
    EXPECT_EQ(messages.texts().size(), 2u);

    // Enter in the box reaches OK without leaving it: refused there as well.
    messages = RecordingMessages();
    const std::vector<float> before = z();
    EXPECT_FALSE(d.cmdOK_Click(QStringLiteral("5"), QStringLiteral("-1"), {}));
    EXPECT_THAT(messages.texts(), ElementsAre(QStringLiteral("The spacing between centiles must be positive.")));
    EXPECT_EQ(z(), before);
}

TEST_F(CentileSelectionTest, OkRefusesASpacingThatPutsTheCentilesWhereNoneCanBeDrawn)
{
    // 66 typed for 0.66, or 1E300: before, taken without a word, kept for every later
    // start, and every fit after said "Centiles are not available for the model.".
    // Refused when the outer centiles lie beyond 8 SD from the median (a normal tail of
    // 6.2E-16), with the spacing named.
    fitConstantCurves();
    const struct {
        const char* count;
        const char* spacing;
        const char* message;  // empty: taken
    } cases[] = {
        {"7", "66",
         "A spacing of 66 puts the outer of 7 centiles 198 SD from the median, where no centile can be drawn. "
         "The spacing between 7 centiles can be at most 2.666667."},
        {"4", "1e300",
         "A spacing of 1E+300 puts the outer of 4 centiles 1.5E+300 SD from the median, where no centile can "
         "be drawn. The spacing between 4 centiles can be at most 5.333333."},
        {"30", "0.6",
         "A spacing of 0.6 puts the outer of 30 centiles 8.7 SD from the median, where no centile can be drawn. "
         "The spacing between 30 centiles can be at most 0.5517241."},
        {"30", "0.5", ""},  // 7.25 SD out
        {"3", "8", ""},     // 8 SD out
        {"1", "66", ""},    // one centile is the median
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.count) + " centiles " + c.spacing + " apart");
        SetStartupDefaults(*state);
        fitConstantCurves();
        messages = RecordingMessages();
        const std::vector<float> before = z();
        auto d = dialog();
        const bool taken = d.cmdOK_Click(QString::fromLatin1(c.count), QString::fromLatin1(c.spacing), {});
        if (*c.message == '\0') {
            EXPECT_TRUE(taken);
            EXPECT_THAT(messages.texts(), IsEmpty());
            EXPECT_EQ(state->Cent.CentUnavailable, FlagFalse);
            continue;
        }
        EXPECT_FALSE(taken);
        EXPECT_THAT(messages.texts(), ElementsAre(QString::fromLatin1(c.message)));
        EXPECT_EQ(z(), before);
        EXPECT_EQ(state->Cent.CentEqualStep, 0.6667);
    }
}

TEST_F(CentileSelectionTest, OkRefusesWhatIsNoNumber)
{
    auto d = dialog();
    EXPECT_FALSE(d.cmdOK_Click(QStringLiteral("x"), QStringLiteral("1"), {}));
    EXPECT_FALSE(d.cmdOK_Click(QStringLiteral("5"), QStringLiteral(""), {}));
    EXPECT_THAT(messages.texts(),
                ElementsAre(QStringLiteral("Please give the number for centiles."),
                            QStringLiteral("Please give the spacing between centiles in SD units.")));
    EXPECT_EQ(state->Cent.CentEqualCount, 5);  // stored before the spacing was refused
    EXPECT_EQ(state->Cent.CentCount, 7);
}

TEST_F(CentileSelectionTest, ListGivesSortedSdScoresAndKeepsRowOrder)
{
    auto d = dialog();
    const CentileView v = d.optUnequal_Click();
    EXPECT_FALSE(v.equal);
    EXPECT_EQ(v.header, QStringLiteral("Centile"));
    // The default used list shows in the rows, whole centiles with their separator.
    EXPECT_THAT(v.rows, ElementsAre(QString(), QStringLiteral("3."), QStringLiteral("10."),
                                    QStringLiteral("25."), QStringLiteral("50."), QStringLiteral("75."),
                                    QStringLiteral("90."), QStringLiteral("97.")));
    ASSERT_TRUE(d.cmdOK_Click({}, {}, rows({"97.", "3", "", "50"})));
    const CentState& c = state->Cent;
    EXPECT_EQ(c.CentCount, 3);
    EXPECT_THAT(z(), ElementsAre(testing::FloatNear(-Z97, 1e-6), 0.0f, testing::FloatNear(Z97, 1e-6)));
    EXPECT_EQ(c.CentUsedCount, 3);
    EXPECT_THAT(std::vector<float>(c.CentUsedPct.begin() + 1, c.CentUsedPct.end()), ElementsAre(97.0f, 3.0f, 50.0f));
}

TEST_F(CentileSelectionTest, EmptyListFallsBackToTheMedian)
{
    auto d = dialog();
    d.optUnequal_Click();
    ASSERT_TRUE(d.cmdOK_Click({}, {}, rows({"", "abc"})));
    EXPECT_THAT(messages.texts(), ElementsAre(QStringLiteral("The minimum number of percentiles is 1.")));
    EXPECT_EQ(state->Cent.CentCount, 1);
    EXPECT_THAT(z(), ElementsAre(0.0f));
}

TEST_F(CentileSelectionTest, EditorTakesCentilesFrom0To100)
{
    auto d = dialog();
    d.optUnequal_Click();
    for (const char* text : {"0", "100", "50.5", "abc", ""})
        EXPECT_TRUE(d.editorAccepts(QString::fromLatin1(text))) << text;
    for (const char* text : {"-0.1", "100.01", "1e3"})
        EXPECT_FALSE(d.editorAccepts(QString::fromLatin1(text))) << text;
    EXPECT_EQ(messages.texts().size(), 3u);
    EXPECT_EQ(messages.texts()[0], QStringLiteral("Centiles outside range 0 to 100."));

    // 0 and 100 give the z value 0 (the quantile routine's answer at the ends).
    ASSERT_TRUE(d.cmdOK_Click({}, {}, rows({"0", "100"})));
    EXPECT_THAT(z(), ElementsAre(0.0f, 0.0f));

    // SD scores are taken as typed, any size.
    d.headerClick(rows({}));
    EXPECT_TRUE(d.editorAccepts(QStringLiteral("250")));
}

TEST_F(CentileSelectionTest, HeaderClickSwitchesBetweenCentilesAndSdScores)
{
    auto d = dialog();
    d.optUnequal_Click();
    CentileView v = d.headerClick(rows({"3", "", "97"}));
    EXPECT_EQ(v.header, QStringLiteral("SD score"));
    EXPECT_EQ(state->Cent.CentListColumn, 2);
    EXPECT_EQ(v.rows[1], QStringLiteral("-1.88079"));
    EXPECT_EQ(v.rows[2], QString());
    EXPECT_EQ(v.rows[3], QStringLiteral("1.88079"));
    EXPECT_EQ(v.rows.size(), static_cast<std::size_t>(CentListRows) + 1);

    v = d.headerClick(CentileRows{{QString(), v.rows[1], v.rows[2], v.rows[3]}});
    EXPECT_EQ(v.header, QStringLiteral("Centile"));
    EXPECT_EQ(v.rows[1], QStringLiteral("3."));
    EXPECT_EQ(v.rows[2], QString());
    EXPECT_EQ(v.rows[3], QStringLiteral("97."));

    // Read as SD scores: the list takes the z values as typed, the centiles from them.
    d.headerClick(rows({"1.5", "-2"}));
    ASSERT_TRUE(d.cmdOK_Click({}, {}, rows({"1.5", "-2"})));
    EXPECT_THAT(z(), ElementsAre(-2.0f, 1.5f));
    EXPECT_NEAR(state->Cent.CentUsedPct[1], 93.3192799, 1e-4);  // Phi(1.5), from tables
    EXPECT_NEAR(state->Cent.CentUsedPct[2], 2.2750132, 1e-5);   // Phi(-2)
}

TEST_F(CentileSelectionTest, ModeChangesEvenWhenCancelled)
{
    const std::vector<float> before = z();
    {
        auto d = dialog();
        d.optUnequal_Click();
        // Cancel: the dialog goes without OK.
    }
    EXPECT_EQ(state->Cent.CentSelectMode, 0);
    EXPECT_EQ(z(), before);
    auto d = dialog();
    EXPECT_FALSE(d.Form_Load().equal);
    const CentileView v = d.optEqual_Click();
    EXPECT_EQ(state->Cent.CentSelectMode, 1);
    EXPECT_EQ(v.countText, QStringLiteral("7"));
    EXPECT_EQ(v.spaceText, QStringLiteral("0.6667"));
    EXPECT_EQ(v.scrollValue, 24);
}

TEST_F(CentileSelectionTest, OkRecomputesTheCentileTablesAndRedrawsTheCentilesWindow)
{
    // Before any fit the table cannot be made.
    auto d = dialog();
    ASSERT_TRUE(d.cmdOK_Click(QStringLiteral("3"), QStringLiteral("1"), {}));
    EXPECT_EQ(state->Cent.CentUnavailable, FlagTrue);

    fitConstantCurves();
    windows.open({KindCentiles, KindMCurve});
    ASSERT_TRUE(d.cmdOK_Click(QStringLiteral("3"), QStringLiteral("1"), {}));
    EXPECT_EQ(state->Cent.CentUnavailable, FlagFalse);
    const Array2D<float>& cent = state->Curve.CurveCent;
    ASSERT_EQ(cent.last1(), 3);
    // M (1 + L S z)^(1/L) with L 0.5, M 100, S 0.1 at z -1, 0, 1.
    for (std::int32_t i = 1; i <= CurvePoints; ++i) {
        EXPECT_FLOAT_EQ(cent(1, i), 90.25f);
        EXPECT_FLOAT_EQ(cent(2, i), 100.0f);
        EXPECT_FLOAT_EQ(cent(3, i), 110.25f);
    }
    EXPECT_THAT(windows.refreshed, ElementsAre(KindCentiles));
}

}  // namespace
