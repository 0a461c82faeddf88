// The settings files read back what their dialogs can store and nothing else: each
// value of a table, placed in a field of an otherwise sound file, is taken by the reader
// exactly when the dialog that sets that field takes it too; a value either refuses
// leaves the field at its start-up default.

#include "data/app_state.h"
#include "data/recent_files.h"
#include "data/settings_files.h"
#include "data/start_defaults.h"
#include "model/centile_selection.h"
#include "model/preference_settings.h"
#include "support/recording_messages.h"
#include "support/recording_windows.h"
#include "support/scoped_locale.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

enum class SettingsFile { Limits, Prefsds, Winuse, Filelist };

// One field's value: the file it stands in, the field (a line of "limits", a part of a
// "prefsds" record, a field of "winuse"), the text, and whether the dialog's rule takes
// it, decided here from that rule and not from either piece of code.
struct Row {
    const char* what;
    SettingsFile file;
    int field;
    const char* text;
    bool taken;
};

// Fields of the rows.
enum LimitsField { InnerCycles = 1, OuterCycles, InnerTolerance, OuterTolerance, EdfTolerance, ExportKind = 7, ExportHeader };
enum PrefsdsField { EqualCount, EqualSpacing, ListCount, ListPercent };
enum WinuseField { SavedInUse, ShownFlag, Left, Top, Width, Height };
enum FilelistField { SecondPath };

const Row Rows[] = {
    // The limits dialog: cycles a whole number from 1 to 9999 (halves to even), a
    // tolerance above 0 in single precision, no upper bound.
    {"one inner cycle", SettingsFile::Limits, InnerCycles, "1", true},
    {"no inner cycle", SettingsFile::Limits, InnerCycles, "0", false},
    {"2.5 cycles are 2", SettingsFile::Limits, OuterCycles, "2.5", true},
    {"the most cycles", SettingsFile::Limits, OuterCycles, "9999", true},
    {"more cycles than a System File keeps", SettingsFile::Limits, OuterCycles, "10000", false},
    {"negative cycles", SettingsFile::Limits, InnerCycles, "-3", false},
    {"a small tolerance", SettingsFile::Limits, InnerTolerance, "0.0001", true},
    {"a tolerance of 0.1", SettingsFile::Limits, OuterTolerance, "0.1", true},
    {"a tolerance of 0.5", SettingsFile::Limits, EdfTolerance, "0.5", true},
    {"a tolerance of 0", SettingsFile::Limits, InnerTolerance, "0", false},
    {"a negative tolerance", SettingsFile::Limits, OuterTolerance, "-0.01", false},
    {"a tolerance 0 in single precision", SettingsFile::Limits, EdfTolerance, "1e-50", false},
    // The export dialog's options: four table kinds, the header on or off.
    {"the last table kind", SettingsFile::Limits, ExportKind, "4", true},
    {"a fifth table kind", SettingsFile::Limits, ExportKind, "5", false},
    {"no table kind", SettingsFile::Limits, ExportKind, "0", false},
    {"a header flag of 2", SettingsFile::Limits, ExportHeader, "2", false},
    // The centile dialog: 1 to 30 centiles, a spacing above 0 that keeps them drawable,
    // centiles from 0 to 100.
    {"one centile", SettingsFile::Prefsds, EqualCount, "1", true},
    {"thirty centiles", SettingsFile::Prefsds, EqualCount, "30", true},
    {"31 centiles", SettingsFile::Prefsds, EqualCount, "31", false},
    {"no centile", SettingsFile::Prefsds, EqualCount, "0", false},
    {"a spacing of 0.5", SettingsFile::Prefsds, EqualSpacing, "0.5", true},
    {"a spacing of 0", SettingsFile::Prefsds, EqualSpacing, "0", false},
    {"a negative spacing", SettingsFile::Prefsds, EqualSpacing, "-0.5", false},
    // Five centiles: the outer ones at twice the spacing, at most 8 SD from the median.
    {"the widest spacing of five", SettingsFile::Prefsds, EqualSpacing, "4", true},
    {"a spacing of 66 for 0.66", SettingsFile::Prefsds, EqualSpacing, "66", false},
    {"a spacing of 1e300", SettingsFile::Prefsds, EqualSpacing, "1e300", false},
    {"a list of 30", SettingsFile::Prefsds, ListCount, "30", true},
    {"a list of 31", SettingsFile::Prefsds, ListCount, "31", false},
    {"the 0th centile", SettingsFile::Prefsds, ListPercent, "0", true},
    {"the 100th centile", SettingsFile::Prefsds, ListPercent, "100", true},
    {"a centile above 100", SettingsFile::Prefsds, ListPercent, "100.5", false},
    {"a negative centile", SettingsFile::Prefsds, ListPercent, "-5", false},
    // Customise: the saved places in use or not, a window in the layout or not, and the
    // window's place as it stood (any edge within reach, a size above 0).
    {"saved places in use", SettingsFile::Winuse, SavedInUse, "1", true},
    {"saved places flag 2", SettingsFile::Winuse, SavedInUse, "2", false},
    {"saved places flag -1", SettingsFile::Winuse, SavedInUse, "-1", false},
    {"a window out of the layout", SettingsFile::Winuse, ShownFlag, "0", true},
    {"a shown flag of 2", SettingsFile::Winuse, ShownFlag, "2", false},
    {"a shown flag of -1", SettingsFile::Winuse, ShownFlag, "-1", false},
    {"a window left of the frame", SettingsFile::Winuse, Left, "-1500", true},
    {"a window far out", SettingsFile::Winuse, Top, "16000000", true},
    {"a window beyond reach", SettingsFile::Winuse, Left, "1e30", false},
    {"a wide window", SettingsFile::Winuse, Width, "30000", true},
    {"a window without width", SettingsFile::Winuse, Width, "0", false},
    {"a window of negative height", SettingsFile::Winuse, Height, "-200", false},
    {"a window beyond reach in size", SettingsFile::Winuse, Height, "1e30", false},
    // The recent files: the full paths the Open dialog chose, each once.
    {"a full path", SettingsFile::Filelist, SecondPath, "/data/boys.txt", true},
    {"a name without its folder", SettingsFile::Filelist, SecondPath, "boys.txt", false},
    {"the first path again", SettingsFile::Filelist, SecondPath, "/data/girls.txt", false},
};

// A state as the program has it when it reads its settings files.
std::unique_ptr<AppState> startUpState()
{
    auto state = std::make_unique<AppState>();
    SetStartupDefaults(*state);
    return state;
}

class SettingsRules : public testing::Test {
protected:
    void write(const QString& name, const QByteArray& bytes)
    {
        QFile file(QDir(m_dir.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A sound file with the row's text in its field, read into the start-up state.
    void readWith(const Row& row, AppState& state)
    {
        const QByteArray text(row.text);
        switch (row.file) {
        case SettingsFile::Limits: {
            QByteArrayList lines{"10", "20", "0.001", "0.01", "0.05", "1", "2", "1"};
            lines[row.field - 1] = text;
            write(LimitsFileName, lines.join("\r\n") + "\r\n");
            ReadLimitsFile(m_dir.path(), state);
            break;
        }
        case SettingsFile::Prefsds: {
            QByteArray bytes;
            switch (row.field) {
            case EqualCount: bytes = "1\r\n" + text + "\r\n0.5\r\n"; break;
            case EqualSpacing: bytes = "1\r\n5\r\n" + text + "\r\n"; break;
            case ListCount: {
                // n times the median with its SD score 0.
                bytes = "0\r\n" + text + "\r\n";
                const int n = text.toInt();
                for (int i = 0; i < 2 * n; ++i)
                    bytes += (i < n ? QByteArray("50") : QByteArray("0")) + "\r\n";
                break;
            }
            // The dialog gives the 0th and the 100th centile the SD score 0 (the normal
            // quantile library's answer outside 0..1).
            case ListPercent: bytes = "0\r\n2\r\n50\r\n" + text + "\r\n0\r\n0\r\n"; break;
            default: break;
            }
            write(PrefsdsFileName, bytes);
            ReadPrefsdsFile(m_dir.path(), state);
            break;
        }
        case SettingsFile::Winuse: {
            // The model dialog's line (the last) carries the field.
            QByteArrayList fields{"1", "120", "300", "6000", "4200"};
            QByteArray first = "0";
            if (row.field == SavedInUse)
                first = text;
            else
                fields[row.field - ShownFlag] = text;
            QByteArray bytes = first + "\r\n";
            for (int code = 0; code < WinCount - 1; ++code)
                bytes += "0\t0\t0\t4000\t4000\r\n";
            write(WinuseFileName, bytes + fields.join('\t') + "\r\n");
            ReadWinuseFile(m_dir.path(), state);
            break;
        }
        case SettingsFile::Filelist:
            write(FileListName, "/data/girls.txt\r\n" + text + "\r\n/data/third.txt\r\n");
            ReadFileList(state.Set, m_dir.path());
            break;
        }
    }

    // The field's value after the read; -1 for a centile field of the form not in use.
    static double fieldValue(const Row& row, const AppState& state)
    {
        const FitState& fit = state.Fit;
        const CentState& cent = state.Cent;
        const WinState& win = state.Win;
        switch (row.file) {
        case SettingsFile::Limits:
            if (row.field <= OuterCycles)
                return fit.FitLimits[row.field];
            if (row.field <= EdfTolerance)
                return fit.FitTolerances[row.field - 1];
            return row.field == ExportKind ? state.Exp.ExpKind : state.Exp.ExpHeader;
        case SettingsFile::Prefsds:
            switch (row.field) {
            case EqualCount: return cent.CentSelectMode == 1 ? cent.CentCount : -1;
            case EqualSpacing: return cent.CentSelectMode == 1 ? cent.CentEqualStep : -1;
            case ListCount: return cent.CentSelectMode == 0 ? cent.CentCount : -1;
            case ListPercent: return cent.CentSelectMode == 0 ? cent.CentUsedPct[2] : -1;
            default: return -1;
            }
        case SettingsFile::Winuse:
            switch (row.field) {
            case SavedInUse: return win.WinUseSaved;
            case ShownFlag: return win.WinUseShown[CodeModelDialog];
            case Left: return win.WinLeft[SlotModelDialog];
            case Top: return win.WinTop[SlotModelDialog];
            case Width: return win.WinWidth[SlotModelDialog];
            case Height: return win.WinHeight[SlotModelDialog];
            default: return -1;
            }
        case SettingsFile::Filelist: return state.Set.SetRecentFiles[2] == QString::fromLatin1(row.text) ? 1 : 0;
        }
        return -1;
    }

    // The dialog's own verdict where a dialog takes the field as typed text; none where
    // the field is set by a choice the dialog offers (an option, a window's place).
    static std::optional<bool> dialogTakes(const Row& row)
    {
        const std::unique_ptr<AppState> state = startUpState();
        AppState& dialogState = *state;
        RecordingMessages messages;
        const QString text = QString::fromLatin1(row.text);
        if (row.file == SettingsFile::Limits && row.field <= EdfTolerance) {
            LimitsDialog dialog(dialogState, messages);
            LimitTexts texts = dialog.Form_Load();
            texts[static_cast<std::size_t>(row.field - 1)] = text;
            return dialog.cmdOK_Click(texts);
        }
        if (row.file == SettingsFile::Prefsds) {
            RecordingWindows windows;
            CentileSelection dialog(dialogState, windows, messages);
            switch (row.field) {
            case EqualCount: return !dialog.txtEqual_Change(text).replaceText.has_value();
            case EqualSpacing:
                return !dialog.txtSpace_LostFocus(text).has_value()
                       && dialog.cmdOK_Click(QStringLiteral("5"), text, {});
            case ListPercent: dialog.optUnequal_Click(); return dialog.editorAccepts(text);
            default: return std::nullopt;  // the list's rows: at most 30
            }
        }
        return std::nullopt;
    }

    ScopedDefaultLocale locale{QStringLiteral("C")};
    QTemporaryDir m_dir;
};

TEST_F(SettingsRules, AReaderTakesAValueExactlyWhenItsDialogDoes)
{
    for (const Row& row : Rows) {
        SCOPED_TRACE(row.what);
        if (const std::optional<bool> dialog = dialogTakes(row)) {
            EXPECT_EQ(*dialog, row.taken) << "the dialog's verdict";
        }

        const std::unique_ptr<AppState> read = startUpState();
        readWith(row, *read);
        const double after = fieldValue(row, *read);
        if (!row.taken) {
            EXPECT_EQ(after, fieldValue(row, *startUpState())) << "a refused value changed the setting";
            continue;
        }
        const double typed = QString::fromLatin1(row.text).toDouble();
        switch (row.file) {
        case SettingsFile::Filelist: EXPECT_EQ(after, 1) << "the path is not listed second"; break;
        case SettingsFile::Limits:
            // Cycles are whole numbers, halves to even.
            EXPECT_EQ(after, row.field <= OuterCycles ? std::nearbyint(typed) : typed);
            break;
        case SettingsFile::Prefsds:
        case SettingsFile::Winuse: EXPECT_EQ(after, static_cast<float>(typed)); break;
        }
    }
}

TEST_F(SettingsRules, AListIsTakenExactlyWhenTheDialogStoresIt)
{
    // Lists typed into the centile dialog as centiles and as SD scores, stored with OK,
    // written at exit and read at the next start: each comes back. The same file with
    // one SD score beside another row's centile is a list the dialog never stores, and
    // leaves the start-up centiles; before, any pair was taken.
    const struct {
        const char* what;
        bool sdScores;
        std::vector<const char*> typed;
    } lists[] = {
        {"centiles", false, {"0.01", "0.5", "2.5", "33.333333", "50", "66.66667", "97.5", "99.9", "99.99", "3"}},
        {"SD scores", true, {"-5", "-3.3", "-1", "-0.00001", "0.5", "1.96", "4", "7", "2.123456789"}},
    };
    for (const auto& list : lists) {
        SCOPED_TRACE(list.what);
        const std::unique_ptr<AppState> typed = startUpState();
        RecordingMessages messages;
        RecordingWindows windows;
        CentileSelection dialog(*typed, windows, messages);
        dialog.optUnequal_Click();
        if (list.sdScores)
            dialog.headerClick({});  // the column shows SD scores
        CentileRows rows;
        for (std::size_t i = 0; i < list.typed.size(); ++i)
            rows[i + 1] = QString::fromLatin1(list.typed[i]);
        ASSERT_TRUE(dialog.cmdOK_Click({}, {}, rows));
        const std::vector<float> stored = typed->Cent.CentZ;
        ASSERT_EQ(stored.size(), list.typed.size() + 1);

        ASSERT_TRUE(WritePrefsdsFile(m_dir.path(), *typed));
        const std::unique_ptr<AppState> read = startUpState();
        ReadPrefsdsFile(m_dir.path(), *read);
        EXPECT_EQ(read->Cent.CentSelectMode, 0);
        ASSERT_EQ(read->Cent.CentZ.size(), stored.size());
        // Each SD score back as the 7 digits the file keeps it (below 1e-6 of it).
        for (std::size_t i = 1; i < stored.size(); ++i)
            EXPECT_NEAR(read->Cent.CentZ[i], stored[i], 1e-6 * std::fabs(stored[i])) << i;

        std::swap(typed->Cent.CentUsedZ[2], typed->Cent.CentUsedZ[3]);
        ASSERT_TRUE(WritePrefsdsFile(m_dir.path(), *typed));
        const std::unique_ptr<AppState> unpaired = startUpState();
        ReadPrefsdsFile(m_dir.path(), *unpaired);
        EXPECT_EQ(unpaired->Cent.CentSelectMode, 1);
        EXPECT_EQ(unpaired->Cent.CentZ, startUpState()->Cent.CentZ);
    }
}

}  // namespace
