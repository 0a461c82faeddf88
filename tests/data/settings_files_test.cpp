// The settings files "limits", "prefsds" and "winuse": their bytes, what a reader
// takes and what it passes over, and that a broken file keeps the settings.

#include "data/settings_files.h"

#include "data/app_state.h"
#include "data/recent_files.h"
#include "data/start_defaults.h"
#include "file_test_support.h"
#include "support/scoped_locale.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

// The start-up values these files override.
void setStartValues(AppState& s) { SetStartupDefaults(s); }

class SettingsFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_state = std::make_unique<AppState>();
        setStartValues(*m_state);
    }

    QString folder() const { return m_dir.path(); }
    void put(const QString& name, const QByteArray& bytes) const
    {
        filetest::writeBytes(m_dir.filePath(name), bytes);
    }
    QByteArray get(const QString& name) const { return filetest::readBytes(m_dir.filePath(name)); }

    // "prefsds" holding bytes, read into s at its start-up values.
    void readPrefsds(const QByteArray& bytes, AppState& s) const
    {
        put(PrefsdsFileName, bytes);
        setStartValues(s);
        ReadPrefsdsFile(folder(), s);
    }

    QTemporaryDir m_dir;
    std::unique_ptr<AppState> m_state;
    ScopedDefaultLocale m_locale{QStringLiteral("C")};
};

TEST_F(SettingsFileTest, LimitsWrittenAndReadBack)
{
    m_state->Exp.ExpSetDefault = 1;
    m_state->Exp.ExpKind = 3;
    m_state->Exp.ExpHeader = 1;
    m_state->Fit.FitLimits[2] = 35;
    m_state->Fit.FitTolerances[3] = 0.00025;
    ASSERT_TRUE(WriteLimitsFile(folder(), *m_state));
    EXPECT_EQ(get(LimitsFileName), QByteArray("10\r\n35\r\n0.001\r\n0.00025\r\n0.05\r\n1\r\n3\r\n1\r\n"));

    AppState back;
    setStartValues(back);
    ReadLimitsFile(folder(), back);
    EXPECT_EQ(back.Fit.FitLimits[2], 35);
    EXPECT_EQ(back.Fit.FitTolerances[3], 0.00025);
    EXPECT_EQ(back.Exp.ExpKind, 3);
    EXPECT_EQ(back.Exp.ExpHeader, 1);
    EXPECT_EQ(back.Data.DataDecimalComma, 0);
}

TEST_F(SettingsFileTest, LimitsOutOfRangeOrNotNumbersArePassedOver)
{
    const struct {
        const char* what;
        QByteArray bytes;
        std::int32_t inner, outer;
        double tolerance2, tolerance4;
        std::int16_t kind, header, comma;
    } cases[] = {
        {"too few or too many cycles", "0\r\n10000\r\n", 10, 20, 0.001, 0.05, 1, 0, 0},
        {"tolerance not above 0", "10\r\n20\r\n0\r\n0.0001\r\n-0.05\r\n", 10, 20, 0.001, 0.05, 1, 0, 0},
        {"decimal comma", "10\r\n20\r\n0,002\r\n0,02\r\n0,03\r\n", 10, 20, 0.002, 0.03, 1, 0, 1},
        {"not numbers", "ten\r\n\r\n*\r\n", 10, 20, 0.001, 0.05, 1, 0, 0},
        {"export options not kept", "10\r\n20\r\n0.001\r\n0.01\r\n0.05\r\n0\r\n3\r\n1\r\n", 10, 20, 0.001, 0.05, 1, 0, 0},
        {"LF only", "12\n20\n0.001\n0.01\n0.05\n1\n2\n1\n", 12, 20, 0.001, 0.05, 2, 1, 0},
        // A whole number beyond 32 or 16 bits breaks only its own line.
        {"overflowing cycles passed over", "30\r\n1e12\r\n0.002\r\n", 30, 20, 0.002, 0.05, 1, 0, 0},
        {"overflowing option passed over", "10\r\n20\r\n0.001\r\n0.01\r\n0.05\r\n1\r\n99999\r\n1\r\n", 10, 20, 0.001, 0.05, 1, 1, 0},
        {"float overflow passed over", "1e39\r\n20\r\n0.002\r\n0.01\r\n1e999\r\n1\r\n2\r\n1\r\n", 10, 20, 0.002, 0.05, 2, 1, 0},
        // Export options the dialog cannot show keep their defaults. Before, kind 7
        // opened the dialog with no table chosen and exported an empty file.
        {"export kind 7", "10\r\n20\r\n0.001\r\n0.01\r\n0.05\r\n1\r\n7\r\n1\r\n", 10, 20, 0.001, 0.05, 1, 1, 0},
        {"export kind 0, header 2", "10\r\n20\r\n0.001\r\n0.01\r\n0.05\r\n1\r\n0\r\n2\r\n", 10, 20, 0.001, 0.05, 1, 0, 0},
        {"export kind 4, header -1", "10\r\n20\r\n0.001\r\n0.01\r\n0.05\r\n1\r\n4\r\n-1\r\n", 10, 20, 0.001, 0.05, 4, 0, 0},
        {"set-default 5 keeps none", "10\r\n20\r\n0.001\r\n0.01\r\n0.05\r\n5\r\n3\r\n1\r\n", 10, 20, 0.001, 0.05, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AppState s;
        setStartValues(s);
        s.Data.DataDecimalComma = 0;
        put(LimitsFileName, c.bytes);
        ReadLimitsFile(folder(), s);
        EXPECT_EQ(s.Fit.FitLimits[1], c.inner);
        EXPECT_EQ(s.Fit.FitLimits[2], c.outer);
        EXPECT_EQ(s.Fit.FitTolerances[2], c.tolerance2);
        EXPECT_EQ(s.Fit.FitTolerances[4], c.tolerance4);
        EXPECT_EQ(s.Exp.ExpKind, c.kind);
        EXPECT_EQ(s.Exp.ExpHeader, c.header);
        EXPECT_EQ(s.Data.DataDecimalComma, c.comma);
    }
}

TEST_F(SettingsFileTest, MissingFilesLeaveTheDefaults)
{
    AppState s;
    setStartValues(s);
    s.Data.DataDecimalComma = 1;
    ReadLimitsFile(folder(), s);
    ReadPrefsdsFile(folder(), s);
    ReadWinuseFile(folder(), s);
    EXPECT_EQ(s.Data.DataDecimalComma, 1);
    EXPECT_EQ(s.Fit.FitLimits[1], 10);
    EXPECT_EQ(s.Cent.CentCount, 7);
    EXPECT_EQ(s.Win.WinWidth[SlotMonitor], 7500);
}

TEST_F(SettingsFileTest, PrefsdsEqualSpacing)
{
    for (const int n : {7, 4}) {
        SCOPED_TRACE(n);
        put(PrefsdsFileName, "1\r\n" + QByteArray::number(n) + "\r\n0.6667\r\n");
        AppState s;
        setStartValues(s);
        ReadPrefsdsFile(folder(), s);
        EXPECT_EQ(s.Cent.CentSelectMode, 1);
        EXPECT_EQ(s.Cent.CentCount, n);
        EXPECT_EQ(s.Cent.CentEqualCount, n);
        EXPECT_EQ(s.Cent.CentEqualStep, 0.6667);
        ASSERT_EQ(s.Cent.CentZ.size(), static_cast<std::size_t>(n) + 1);
        // Centred on 0, one step apart: -3 .. 3 steps for 7, -1.5 .. 1.5 for 4.
        for (int i = 1; i <= n; ++i)
            EXPECT_FLOAT_EQ(s.Cent.CentZ[i], static_cast<float>((i - (n + 1) / 2.0) * 0.6667));
        EXPECT_EQ(s.Cent.CentListPct[1], -99);  // the list is left alone
    }
}

TEST_F(SettingsFileTest, PrefsdsListWrittenAndReadBack)
{
    // Pairs as the centile dialog stores them, from tables of the normal distribution:
    // the SD score -2 typed is the 2.275013th centile (Phi(-2) = 0.0227501319), the
    // 97th centile typed has the SD score 1.880794 (1.8807936082).
    CentState& c = m_state->Cent;
    c.CentSelectMode = 0;
    c.CentCount = 3;
    c.CentUsedCount = 3;
    c.CentUsedPct = {0, 50, 2.275013f, 97};
    c.CentUsedZ = {0, 0, -2, 1.880794f};
    ASSERT_TRUE(WritePrefsdsFile(folder(), *m_state));
    EXPECT_EQ(get(PrefsdsFileName), QByteArray("0\r\n3\r\n50\r\n2.275013\r\n97\r\n0\r\n-2\r\n1.880794\r\n"));

    AppState s;
    setStartValues(s);
    ReadPrefsdsFile(folder(), s);
    EXPECT_EQ(s.Cent.CentSelectMode, 0);
    EXPECT_EQ(s.Cent.CentCount, 3);
    EXPECT_EQ(s.Cent.CentUsedCount, 3);
    EXPECT_EQ(s.Cent.CentUsedPct, c.CentUsedPct);
    EXPECT_EQ(s.Cent.CentUsedZ, c.CentUsedZ);  // the list keeps the dialog's row order
    EXPECT_EQ(s.Cent.CentZ, (std::vector<float>{0, -2, 0, 1.880794f}));  // in use ascending
    EXPECT_EQ(s.Cent.CentListPct[2], 2.275013f);
    EXPECT_EQ(s.Cent.CentListZ[3], 1.880794f);
    EXPECT_EQ(s.Cent.CentListPct[4], -99);
    EXPECT_EQ(s.Cent.CentEqualStep, 0.6667);  // the equal form is left alone
}

TEST_F(SettingsFileTest, PrefsdsListOnlyAsTheDialogStoresIt)
{
    // Before, any percent went with any SD score: 50% drawn at an SD score of 25, and a
    // file cut in "1.28" put the 90th centile at 1 SD. The SD scores of the 10th, 90th
    // and 97.5th centiles, -1.281552, 1.281552 and 1.959964, and the centiles of the SD
    // scores 3 and 6, 99.86501 and 100 in single precision (Phi(6) = 1 - 9.9e-10), are
    // from tables of the normal distribution.
    const struct {
        const char* what;
        QByteArray bytes;
        std::vector<float> z;  // CentZ(1..n) taken; empty: the start-up centiles stay
    } cases[] = {
        {"50% beside an SD score of 25", "0\r\n2\r\n50\r\n90\r\n25\r\n1.281552\r\n", {}},
        {"a cut 1.28 read as 1 beside 90%", "0\r\n2\r\n50\r\n90\r\n0\r\n1\r\n", {}},
        {"the file cut in its last SD score", "0\r\n2\r\n50\r\n90\r\n0\r\n1.28", {}},
        {"the SD scores of two centiles swapped", "0\r\n2\r\n10\r\n90\r\n1.281552\r\n-1.281552\r\n", {}},
        {"an SD score rounded to 4 digits", "0\r\n1\r\n97\r\n1.881\r\n", {}},
        {"a spacing cut short", "1\r\n7\r\n0.6", {}},
        {"centiles typed", "0\r\n3\r\n90\r\n10\r\n97.5\r\n1.281552\r\n-1.281552\r\n1.959964\r\n",
         {-1.281552f, 1.281552f, 1.959964f}},
        {"SD scores typed", "0\r\n3\r\n100\r\n99.86501\r\n50\r\n6\r\n3\r\n0\r\n", {0, 3, 6}},
        {"the start-up list", "0\r\n7\r\n3\r\n10\r\n25\r\n50\r\n75\r\n90\r\n97\r\n"
                              "-1.881\r\n-1.2816\r\n-0.6745\r\n0\r\n0.6745\r\n1.2816\r\n1.881\r\n",
         {-1.881f, -1.2816f, -0.6745f, 0, 0.6745f, 1.2816f, 1.881f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AppState s;
        readPrefsds(c.bytes, s);
        if (c.z.empty()) {
            EXPECT_EQ(s.Cent.CentSelectMode, 1);
            EXPECT_EQ(s.Cent.CentCount, 7);
            EXPECT_EQ(s.Cent.CentEqualStep, 0.6667);
            continue;
        }
        EXPECT_EQ(s.Cent.CentSelectMode, 0);
        std::vector<float> want{0};
        want.insert(want.end(), c.z.begin(), c.z.end());
        EXPECT_EQ(s.Cent.CentZ, want);
        EXPECT_EQ(s.Cent.CentCount, static_cast<std::int32_t>(c.z.size()));
    }
}

TEST_F(SettingsFileTest, PrefsdsAllOrNothing)
{
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"count 31", "1\r\n31\r\n0.5\r\n"},
        {"count 0", "1\r\n0\r\n0.5\r\n"},
        {"negative percent", "0\r\n2\r\n50\r\n-5\r\n0\r\n1\r\n"},
        {"ends with an empty line", "1\r\n5\r\n0.5\r\n\r\n"},
        {"record cut short", "0\r\n2\r\n50\r\n60\r\n0\r\n"},
        {"form 2", "2\r\n5\r\n0.5\r\n"},
        {"negative step", "1\r\n5\r\n-0.5\r\n"},
        {"good record, then a broken one", "1\r\n5\r\n0.5\r\n1\r\nx\r\n"},
        {"no line at all", ""},
        // Finite as doubles, not as the single-precision values the centile set holds.
        {"percent beyond single precision", "0\r\n2\r\n50\r\n1e39\r\n0\r\n1\r\n"},
        {"SD score beyond single precision", "0\r\n2\r\n50\r\n60\r\n0\r\n-1e39\r\n"},
        {"spacing beyond single precision", "1\r\n5\r\n2e38\r\n"},  // the outer SD scores +-4e38
        {"spacing beyond double precision", "1\r\n30\r\n1e308\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AppState s;
        readPrefsds(c.bytes, s);
        EXPECT_EQ(s.Cent.CentSelectMode, 1);
        EXPECT_EQ(s.Cent.CentCount, 7);
        EXPECT_EQ(s.Cent.CentEqualStep, 0.6667);
        EXPECT_EQ(s.Cent.CentZ.size(), 8u);
    }

    // A second complete record replaces the first.
    put(PrefsdsFileName, "1\r\n5\r\n0.5\r\n1\r\n3\r\n1,25\r\n");
    ReadPrefsdsFile(folder(), *m_state);
    EXPECT_EQ(m_state->Cent.CentCount, 3);
    EXPECT_EQ(m_state->Cent.CentEqualStep, 1.25);  // a decimal comma reads on any machine
}

TEST_F(SettingsFileTest, PrefsdsInACommaLocale)
{
    {
        const ScopedDefaultLocale german(QStringLiteral("de_DE"));
        ASSERT_TRUE(WritePrefsdsFile(folder(), *m_state));
    }
    EXPECT_EQ(get(PrefsdsFileName), QByteArray("1\r\n7\r\n0,6667\r\n"));
    m_state->Cent.CentEqualStep = 1;
    ReadPrefsdsFile(folder(), *m_state);
    EXPECT_EQ(m_state->Cent.CentEqualStep, 0.6667);
}

TEST_F(SettingsFileTest, WinuseWrittenAndReadBack)
{
    m_state->Win.WinUseSaved = 1;
    m_state->Win.WinLeft[SlotModelDialog] = 120.5f;
    ASSERT_TRUE(WriteWinuseFile(folder(), *m_state));
    const QList<QByteArray> lines = get(WinuseFileName).split('\n');
    ASSERT_EQ(lines.size(), 15);  // 14 lines and nothing after the last line end
    EXPECT_EQ(lines[0], "1\r");
    EXPECT_EQ(lines[1], " 1\t 0\t 0\t 4800\t 7320\r");      // data window
    EXPECT_EQ(lines[4], " 0\t 6960\t 1760\t 4000\t 4000\r");  // chart 3, slot 5
    EXPECT_EQ(lines[12], " 0\t 6000\t 420\t 7500\t 6600\r");  // monitor, slot 2
    EXPECT_EQ(lines[13], " 1\t 120.5\t 300\t 6000\t 4200\r"); // model dialog, slot 1

    AppState s;
    ReadWinuseFile(folder(), s);
    EXPECT_EQ(s.Win.WinUseSaved, 1);
    EXPECT_EQ(s.Win.WinUseShown, m_state->Win.WinUseShown);
    EXPECT_EQ(s.Win.WinLeft, m_state->Win.WinLeft);
    EXPECT_EQ(s.Win.WinTop, m_state->Win.WinTop);
    EXPECT_EQ(s.Win.WinWidth, m_state->Win.WinWidth);
    EXPECT_EQ(s.Win.WinHeight, m_state->Win.WinHeight);
}

TEST_F(SettingsFileTest, WinuseShortLongAndBroken)
{
    const auto shown = m_state->Win.WinUseShown;
    // Only its first line: the shown flags stay, every place becomes 0.
    put(WinuseFileName, "1\r\n");
    ReadWinuseFile(folder(), *m_state);
    EXPECT_EQ(m_state->Win.WinUseSaved, 1);
    EXPECT_EQ(m_state->Win.WinUseShown, shown);
    EXPECT_EQ(m_state->Win.WinWidth, (std::array<float, WinCount>{}));

    // A line for a fourteenth window is not used; the thirteen before it are.
    setStartValues(*m_state);
    QByteArray fourteen = "0\r\n";
    for (int k = 0; k < 14; ++k)
        fourteen += "0\t1\t2\t3\t4\r\n";
    put(WinuseFileName, fourteen);
    ReadWinuseFile(folder(), *m_state);
    EXPECT_EQ(m_state->Win.WinUseShown, (std::array<std::int16_t, WinCount>{}));
    EXPECT_EQ(m_state->Win.WinWidth[SlotDataWindow], 3);
    EXPECT_EQ(m_state->Win.WinHeight[SlotModelDialog], 4);

    // A first line that is not a number keeps WinUseSaved; the window lines still count.
    setStartValues(*m_state);
    put(WinuseFileName, "yes\r\n0\t1\t2\t3\t4\r\n");
    ReadWinuseFile(folder(), *m_state);
    EXPECT_EQ(m_state->Win.WinUseSaved, 0);
    EXPECT_EQ(m_state->Win.WinUseShown[CodeDataWindow], 0);
    EXPECT_EQ(m_state->Win.WinLeft[SlotDataWindow], 1);
    EXPECT_EQ(m_state->Win.WinLeft[SlotMonitor], 0);  // no line: no saved place

    // A value beyond 16 bits or beyond single precision keeps its default alone: the
    // rest of its line counts, the next line is the next window's.
    setStartValues(*m_state);
    const std::array<float, WinCount> defaultLeft = m_state->Win.WinLeft;
    put(WinuseFileName, "1\r\n0\t1\t2\t3\t4\r\n99999\t5\t6\t7\t8\r\n0\t1e39\t6\t7\t8\r\n0\t9\t10\t11\t12\r\n");
    ReadWinuseFile(folder(), *m_state);
    EXPECT_EQ(m_state->Win.WinUseSaved, 1);
    EXPECT_EQ(m_state->Win.WinUseShown[1], shown[1]);
    EXPECT_EQ(m_state->Win.WinLeft[winSlotOf(static_cast<GraphKind>(1))], 5);
    EXPECT_EQ(m_state->Win.WinUseShown[2], 0);
    const int slot2 = winSlotOf(static_cast<GraphKind>(2));
    EXPECT_EQ(m_state->Win.WinLeft[slot2], defaultLeft[slot2]);
    EXPECT_EQ(m_state->Win.WinTop[slot2], 6);
    EXPECT_EQ(m_state->Win.WinUseShown[3], 0);
    EXPECT_EQ(m_state->Win.WinLeft[winSlotOf(static_cast<GraphKind>(3))], 9);
    EXPECT_EQ(m_state->Win.WinHeight[winSlotOf(static_cast<GraphKind>(3))], 12);

    // Places written with a decimal comma.
    put(WinuseFileName, "1\r\n1\t10,5\t2\t3\t4\r\n");
    ReadWinuseFile(folder(), *m_state);
    EXPECT_EQ(m_state->Win.WinLeft[SlotDataWindow], 10.5f);
}

TEST_F(SettingsFileTest, AOneLineWinuseWrittenAndReadTwiceKeepsItsPlaces)
{
    // A "winuse" of only its first line leaves every window without a place (0, 0, 0,
    // 0). Before, the file written at exit held those zeros, the next start refused
    // their size and put the start-up places back, and the start after that zeros again.
    put(WinuseFileName, "1\r\n");
    ReadWinuseFile(folder(), *m_state);
    const WinState first = m_state->Win;
    EXPECT_EQ(first.WinWidth, (std::array<float, WinCount>{}));
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(WriteWinuseFile(folder(), *m_state));
        setStartValues(*m_state);
        ReadWinuseFile(folder(), *m_state);
        EXPECT_EQ(m_state->Win.WinUseSaved, first.WinUseSaved);
        EXPECT_EQ(m_state->Win.WinUseShown, first.WinUseShown);
        EXPECT_EQ(m_state->Win.WinLeft, first.WinLeft);
        EXPECT_EQ(m_state->Win.WinTop, first.WinTop);
        EXPECT_EQ(m_state->Win.WinWidth, first.WinWidth);
        EXPECT_EQ(m_state->Win.WinHeight, first.WinHeight);
    }
    // A size of 0 beside a real place is still refused.
    setStartValues(*m_state);
    const float width = m_state->Win.WinWidth[SlotDataWindow];
    ASSERT_NE(width, 0.0f);
    put(WinuseFileName, "1\r\n1\t0\t0\t0\t4000\r\n");
    ReadWinuseFile(folder(), *m_state);
    EXPECT_EQ(m_state->Win.WinWidth[SlotDataWindow], width);
    EXPECT_EQ(m_state->Win.WinHeight[SlotDataWindow], 4000.0f);
}

TEST_F(SettingsFileTest, ExitWritersLeaveTheOldFilesWhole)
{
    // What File > Exit writes, in a folder without write access and on a full disk
    // (every file here is smaller than the device's buffer: before, a full disk left
    // them empty).
    AddRecentFile(m_state->Set, QStringLiteral("/d/new.txt"));
    const QString files[] = {LimitsFileName, PrefsdsFileName, WinuseFileName, FileListName};
    const auto writeAll = [&] {
        return std::vector<bool>{WriteLimitsFile(folder(), *m_state), WritePrefsdsFile(folder(), *m_state),
                                 WriteWinuseFile(folder(), *m_state), WriteFileList(m_state->Set, folder())};
    };
    const std::vector<bool> noneWritten(4, false);
    for (const QString& name : files)
        put(name, "old " + name.toLatin1());

    filetest::setMode(folder(), 0555);
    {
        const filetest::WithoutRootRights unprivileged;
        EXPECT_EQ(writeAll(), noneWritten);
    }
    filetest::setMode(folder(), 0700);
    {
        const filetest::WithFileSizeLimit fullDisk(10);
        ASSERT_TRUE(fullDisk.active());
        EXPECT_EQ(writeAll(), noneWritten);
    }
    for (const QString& name : files)
        EXPECT_EQ(get(name), "old " + name.toLatin1()) << name.toStdString();
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden).size(), 4);
}

}  // namespace
