// Every value a dialog takes and a file keeps comes back: typed into its dialog, stored,
// written by the file's writer, read by its reader, shown by the dialog again and taken
// once more, it is the value first stored, at the edges of what the dialog takes. The
// roads: the limits dialog to "limits" and to a System File, the centile dialog to
// "prefsds", the export dialog's options to "limits", and the model's edfs to a System
// File.

#include "data/app_state.h"
#include "data/edf_class.h"
#include "data/export_file.h"
#include "data/settings_files.h"
#include "data/start_defaults.h"
#include "data/system_file.h"
#include "data/sample_data_set.h"
#include "data/locale_numbers.h"
#include "model/centile_selection.h"
#include "model/model_inputs.h"
#include "model/preference_settings.h"
#include "support/recording_messages.h"
#include "support/recording_windows.h"
#include "support/scoped_locale.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace {

std::unique_ptr<AppState> startUpState()
{
    auto state = std::make_unique<AppState>();
    SetStartupDefaults(*state);
    return state;
}

// A state that holds a fit, so that a System File can be written of it.
std::unique_ptr<AppState> fittedState()
{
    auto state = startUpState();
    filetest::fillSampleDataSet(*state);
    return state;
}

// The two files the limits dialog's values go to: written of `from`, read into a fresh
// state of the kind the program reads them into.
enum class LimitsRoad { LimitsFile, SystemFile };

std::unique_ptr<AppState> throughFile(LimitsRoad road, AppState& from, const QString& folder)
{
    auto read = road == LimitsRoad::LimitsFile ? startUpState() : fittedState();
    if (road == LimitsRoad::LimitsFile) {
        EXPECT_TRUE(WriteLimitsFile(folder, from));
        ReadLimitsFile(folder, *read);
    } else {
        RecordingMessages messages;
        const QString path = QDir(folder).filePath(QStringLiteral("limits.lms"));
        EXPECT_TRUE(WriteSystemFile(path, from, messages));
        EXPECT_TRUE(ReadSystemFile(path, *read, messages)) << "a System File the program wrote does not open";
        for (const auto& e : messages.entries())
            ADD_FAILURE() << e.text.toStdString();
    }
    return read;
}

TEST(DialogFileRoads, EveryLimitTheDialogTakesComesBackFromBothFiles)
{
    // Before, the files kept six decimals: 0.0000001 and 0.0000004 were written 0.00, a
    // System File holding them said "File is not a system file." and "limits" fell back
    // to its default; the dialog showed four decimals, so 0.00001 came back as 0, which
    // its own Apply refused.
    const struct {
        const char* what;
        LimitBox box;
        const char* typed;
    } values[] = {
        {"one inner cycle", InnerCycles, "1"},
        {"the most outer cycles", OuterCycles, "9999"},
        {"a tolerance of 1e-7", InnerTolerance, "0.0000001"},
        {"a tolerance of 4e-7", OuterTolerance, "0.0000004"},
        {"a tolerance of 2e-6", EdfTolerance, "0.000002"},
        {"a tolerance of 1e-5", InnerTolerance, "0.00001"},
        {"a tolerance of 4e-5", OuterTolerance, "0.00004"},
        {"the least tolerance of single precision", EdfTolerance, "1.5e-45"},
        {"a tolerance of more than six decimals", InnerTolerance, "0.0123456789012345"},
        {"a tolerance of 1e17 and more", OuterTolerance, "123456789012345678"},
        {"the largest tolerance of single precision", EdfTolerance, "3.4e38"},
    };
    for (const char* locale : {"C", "de_DE"}) {
        const ScopedDefaultLocale scoped{QString::fromLatin1(locale)};
        for (const LimitsRoad road : {LimitsRoad::LimitsFile, LimitsRoad::SystemFile}) {
            for (const auto& v : values) {
                SCOPED_TRACE(std::string(locale) + (road == LimitsRoad::LimitsFile ? ", limits: " : ", System File: ")
                             + v.what);
                const std::unique_ptr<AppState> typed = fittedState();
                RecordingMessages messages;
                LimitsDialog dialog(*typed, messages);
                LimitTexts texts = dialog.Form_Load();
                // Typed in the user's locale, as the dialog reads it.
                texts[v.box] = QString::fromLatin1(v.typed).replace(u'.', QLocale().decimalPoint());
                ASSERT_TRUE(dialog.cmdOK_Click(texts)) << texts[v.box].toStdString();
                const FitState stored = typed->Fit;

                QTemporaryDir folder;
                const std::unique_ptr<AppState> read = throughFile(road, *typed, folder.path());
                EXPECT_EQ(read->Fit.FitLimits, stored.FitLimits);
                EXPECT_EQ(read->Fit.FitTolerances[2], stored.FitTolerances[2]);
                EXPECT_EQ(read->Fit.FitTolerances[3], stored.FitTolerances[3]);
                EXPECT_EQ(read->Fit.FitTolerances[4], stored.FitTolerances[4]);

                // The dialog opened on what was read shows it, and its Apply takes it as it is.
                LimitsDialog again(*read, messages);
                ASSERT_TRUE(again.cmdOK_Click(again.Form_Load()));
                EXPECT_EQ(read->Fit.FitLimits, stored.FitLimits);
                for (int k = 2; k <= 4; ++k)
                    EXPECT_EQ(read->Fit.FitTolerances[k], stored.FitTolerances[k]) << k;
                EXPECT_TRUE(messages.entries().empty());
            }
        }
    }
}

TEST(DialogFileRoads, AnEqualCentileSetTheDialogTakesComesBackFromPrefsds)
{
    const struct {
        const char* count;
        const char* spacing;
    } values[] = {
        {"1", "0.6667"},         // one centile: the median whatever the spacing
        {"1", "1e300"},
        {"30", "0.5"},           // the most centiles, the outer ones 7.25 SD out
        {"7", "0.0000001"},
        {"7", "0.12345678901234567"},  // more digits than 15
        {"2", "16"},             // the outer centiles at 8 SD, the widest spacing two can have
        {"30", "0.5517241379310345"},  // 8 SD over 14.5 steps
    };
    for (const char* locale : {"C", "de_DE"}) {
        const ScopedDefaultLocale scoped{QString::fromLatin1(locale)};
        for (const auto& v : values) {
            SCOPED_TRACE(std::string(locale) + ": " + v.count + " centiles " + v.spacing + " apart");
            const QString spacing = QString::fromLatin1(v.spacing).replace(u'.', QLocale().decimalPoint());
            const std::unique_ptr<AppState> typed = startUpState();
            RecordingMessages messages;
            RecordingWindows windows;
            CentileSelection dialog(*typed, windows, messages);
            ASSERT_TRUE(dialog.cmdOK_Click(QString::fromLatin1(v.count), spacing, {}));
            const CentState stored = typed->Cent;

            QTemporaryDir folder;
            ASSERT_TRUE(WritePrefsdsFile(folder.path(), *typed));
            const std::unique_ptr<AppState> read = startUpState();
            ReadPrefsdsFile(folder.path(), *read);
            EXPECT_EQ(read->Cent.CentSelectMode, 1);
            EXPECT_EQ(read->Cent.CentCount, stored.CentCount);
            EXPECT_EQ(read->Cent.CentEqualStep, stored.CentEqualStep);
            EXPECT_EQ(read->Cent.CentZ, stored.CentZ);

            CentileSelection again(*read, windows, messages);
            const CentileView shown = again.Form_Load();
            ASSERT_TRUE(again.cmdOK_Click(shown.countText, shown.spaceText, {}));
            EXPECT_EQ(read->Cent.CentEqualStep, stored.CentEqualStep);
            EXPECT_EQ(read->Cent.CentZ, stored.CentZ);
            EXPECT_TRUE(messages.entries().empty());
        }
    }
}

TEST(DialogFileRoads, TheExportOptionsComeBackFromLimits)
{
    const ScopedDefaultLocale scoped{QStringLiteral("C")};
    for (std::int16_t kind = ExportLMS; kind <= ExportSE; ++kind) {
        for (const bool header : {false, true}) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << (header ? " with" : " without") << " header");
            const std::unique_ptr<AppState> typed = fittedState();
            RecordingMessages messages;
            ExportDialog dialog(*typed, messages);
            dialog.Form_Load();
            dialog.optKind_Click(kind);
            dialog.chkHead_Click(header);
            dialog.chkSetExpc_Click(true);

            QTemporaryDir folder;
            ASSERT_TRUE(WriteLimitsFile(folder.path(), *typed));
            const std::unique_ptr<AppState> read = fittedState();
            SetDefaultLimits(read->Fit, read->Exp);
            ReadLimitsFile(folder.path(), *read);
            ExportDialog again(*read, messages);
            const ExportDialog::View shown = again.Form_Load();
            EXPECT_EQ(shown.kind, kind);
            EXPECT_EQ(shown.header, header);
            EXPECT_TRUE(shown.setDefault);
        }
    }
}

TEST(DialogFileRoads, AStoredEdfReopensAsTheEdfAimedAt)
{
    // The edf line keeps the edfs the fit aimed at, with every digit they need; the
    // edfs the fit reached stay out of the file. Before, it kept the reached edfs to two
    // decimals: a spline of edf 2.001 came back as the straight line 2.00, a curve held
    // fixed at 0.996 as the constant 1.00, and a fit aimed at 5 that reached 4.97
    // reopened at 4.97. The model dialog then shows the edf read as the same number
    // (model_reopen_test follows the road on through the refit).
    const ScopedDefaultLocale scoped{QStringLiteral("C")};
    const double values[] = {0, 0.004, 0.5, 0.996, 0.999999, 1, 1.5, 1.996, 1.999, 2, 2.001,
                             2.004, 2.0049, 3.02, 3.456, 3.987, 3.999,
                             4.0};  // the sample's four distinct ages: the largest edf
    for (const double edf : values) {
        SCOPED_TRACE(edf);
        const std::unique_ptr<AppState> fitted = fittedState();
        fitted->Fit.FitEdfAimed = {0, edf, 3, edf};
        fitted->Fit.FitEdf = {0, edf * 0.99, 2.97, edf * 0.99};  // reached
        QTemporaryDir folder;
        const QString path = QDir(folder.path()).filePath(QStringLiteral("edf.lms"));
        RecordingMessages messages;
        ASSERT_TRUE(WriteSystemFile(path, *fitted, messages))
            << (messages.entries().empty() ? std::string() : messages.entries()[0].text.toStdString());
        const std::unique_ptr<AppState> read = startUpState();
        ASSERT_TRUE(ReadSystemFile(path, *read, messages))
            << (messages.entries().empty() ? std::string() : messages.entries()[0].text.toStdString());
        // An edf between the whole numbers of its class comes back as the model dialog
        // takes one typed: 0.996 as 0, held as it was, and 1.5 as the constant 1.
        const std::array<double, 4> model = {0, NormalisedEdf(edf), 3, NormalisedEdf(edf)};
        EXPECT_EQ(read->Fit.FitEdf, model);
        EXPECT_EQ(read->Fit.FitEdfAimed, model);
        for (const Curve k : {L, M, S})
            EXPECT_EQ(parseUserNumber(StoredNumberText(read->Fit.FitEdf[k])), model[k]);
    }
}

}  // namespace
