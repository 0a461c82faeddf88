// The model history line is a fixed-column text built from the fitting library's
// monitor record: checked byte for byte, for records that are missing or unreadable,
// for the convergence status at the cycle limit, and for the criteria and sorting the
// monitor shows.

#include "model/model_history.h"

#include "model_fixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

// Each test writes a monitor record into a temporary folder with writeRecord, and add() has
// AddModelHistoryRow turn that record and the settings in fit into one more line of mon, which
// lastLine() then reads. The record stays on disk after an add, so a later add reads it again
// until it is overwritten or removed. The tests change fit, the record or the done argument
// between adds, and check the resulting texts by column position, so the widths of the pieces
// matter as much as their values.
class ModelHistory : public testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test goes on without a
        // folder.
        ASSERT_TRUE(folder.isValid());
        // Index 0 is unused in these arrays; 1, 2 and 3 stand for L, M and S.
        fit.FitEdf = {0, 3.0, 5.0, 3.0};
        fit.FitLink = {0, 0, 1, 1};
        fit.FitFixed = {0, 1.0, 0.0, 0.0};
        // The 20 at index 2 is the cycle limit that a failed line shows and that the convergence
        // status is judged against.
        fit.FitLimits = {0, 10, 20, 99};
    }

    void writeRecord(const QByteArray& record)
    {
        // The file is closed when this function returns, so its bytes are on disk before add()
        // reads them. Truncate keeps the tail of a longer earlier record from surviving behind a
        // shorter one.
        QFile file(MonitorFilePath(folder.path()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(record);
    }

    // A done of 0 reports a fit that failed. n is kept with the line as its workCount and enters
    // the SBC later.
    FitStatus add(std::int16_t done = 1, std::int32_t n = 100)
    {
        return AddModelHistoryRow(folder.path(), *mon, fit, n, done);
    }

    // Lines are counted from 1, so this needs at least one add. It returns a reference into the
    // history: copy it to compare it with a line added later.
    const QString& lastLine() const { return mon->MonLines[mon->MonCount].text; }

    // Declared first, so the decimal point is in force before the other members are built and
    // until they are gone.
    ScopedLocale locale{QLocale::c()};
    QTemporaryDir folder;
    FitState fit;
    std::unique_ptr<MonState> mon = std::make_unique<MonState>();
};

// A record of the library: three edfs in 7, deviance in 12, cycles in 5, deviance in 12.
QByteArray record(const char* edfs, const char* penalised, const char* cycles, const char* global)
{
    // The first piece is made a QByteArray because two plain char pointers cannot be added. The
    // pieces must arrive padded to their widths: 21 + 12 + 5 + 12 = 50 characters before the line
    // end.
    return QByteArray(edfs) + penalised + cycles + global + "\r\n";
}

const char* const ThreeEdfs = "    3.0    5.0    3.0";

TEST_F(ModelHistory, TheFullLineByteForByte)
{
    writeRecord(record(ThreeEdfs, "     12345.6", "    7", "     12001.2"));
    const FitStatus status = add();
    ASSERT_EQ(mon->MonCount, 1);
    // The widths add up to 7 + 7 + 7 + 12 + 5 + 7 + 17 + 12 + 15 + 2 = 91. The record gives an edf
    // seven columns, while the line gives it six and keeps the seventh for the link mark.
    const QString want = QStringLiteral("   3.0 ")       // 1-7: edf of L, identity link
                         + "   5.0*"                     // 8-14: edf of M, log link
                         + "   3.0*"                     // 15-21
                         + "     12345.6"                // 22-33: penalised deviance
                         + "    7"                       // 34-38: cycles
                         + "      O"                     // 39-45: original age
                         + QString(17, u' ')             // 46-62: no power, no offset
                         + "     12001.2"                // 63-74: global deviance
                         + "    1" + "    0" + "    0"   // 75-89: fixed values
                         + "1" + "1";                    // 90, 91: links of M and S
    EXPECT_EQ(lastLine(), want);
    EXPECT_EQ(lastLine().size(), 91);
    // A fit without trouble has a caption of one blank, not an empty text.
    EXPECT_EQ(status.caption, QStringLiteral(" "));
    EXPECT_FALSE(status.visible);
    EXPECT_EQ(status.notConverged, 0);
    EXPECT_EQ(mon->MonLines[1].workCount, 100);
}

TEST_F(ModelHistory, ScaleColumns)
{
    writeRecord(record(ThreeEdfs, "     12345.6", "    7", "     12001.2"));
    // The scale takes 7 columns, the power 8 and the offset 9. 0.125 is exact in binary, so it is
    // a true tie: rounding to even would give 0.12. On scale R the power and offset stay blank
    // although both are set.
    const struct {
        double scale, power, offset;
        const char16_t* columns39to62;
    } cases[] = {
        {-1.0, 0.5, 0.0, u"      T     0.5        0"},
        {-1.0, 1.0, 2.25, u"      T       1     2.25"},
        {-1.0, -0.333, 0.125, u"      T   -0.33     0.13"},  // halves away from zero
        {1.0, 0.5, 3.0, u"      R                 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.columns39to62).toStdString());
        fit.FitAgeScale = c.scale;
        fit.FitAgePower = c.power;
        fit.FitAgeOffset = c.offset;
        add();
        // mid() counts from 0, so position 38 is column 39 and 24 characters reach column 62.
        EXPECT_EQ(lastLine().mid(38, 24), QString::fromUtf16(c.columns39to62));
        EXPECT_EQ(lastLine().size(), 91);
    }
}

TEST_F(ModelHistory, AFailedFitIsMarkedInBothDevianceColumns)
{
    // 3.25 is an exact tie and shows as 3.3. S keeps its link mark even with an edf of 0.
    fit.FitEdf = {0, 3.25, 5.0, 0.0};
    // No record was written, so the edfs and the cycle limit in this line can only come from fit.
    const FitStatus status = add(0);
    EXPECT_EQ(lastLine().left(21), QStringLiteral("   3.3    5.0*   0.0*"));
    EXPECT_EQ(lastLine().mid(21, 12), QStringLiteral("  Model fail"));
    EXPECT_EQ(lastLine().mid(33, 5), QStringLiteral("   20"));  // the cycle limit
    EXPECT_EQ(lastLine().mid(62, 12), QStringLiteral("  Model fail"));
    EXPECT_EQ(status.caption, QStringLiteral("Failed to fit"));
    EXPECT_TRUE(status.visible);
}

TEST_F(ModelHistory, AMissingOrUnreadableRecordIsAFailedFitNeverThePreviousLine)
{
    writeRecord(record(ThreeEdfs, "     12345.6", "    7", "     12001.2"));
    add();
    // A copy, since the next add moves what lastLine() refers to.
    const QString good = lastLine();

    // The next fit wrote no record: its line must not repeat the previous one.
    RemoveMonitorRecord(folder.path());
    EXPECT_FALSE(QFile::exists(MonitorFilePath(folder.path())));
    // done is still 1 here, so it is the absent record alone that makes this a failed fit.
    FitStatus status = add();
    EXPECT_EQ(mon->MonCount, 2);
    EXPECT_NE(lastLine(), good);
    EXPECT_EQ(lastLine().mid(21, 12), QStringLiteral("  Model fail"));
    EXPECT_EQ(status.caption, QStringLiteral("Failed to fit"));

    // Each of these is added with done at 1 as well. A file that exists but is empty counts as
    // unreadable, and one bad field, such as the edf x.0 of M, spoils the whole record.
    const QByteArray unreadable[] = {
        "",
        "garbage\r\n",
        "    3.0    5.0    3.0     12345.6\r\n",                         // cut short
        record(ThreeEdfs, "************", "    7", "     12001.2"),     // too wide to print
        record(ThreeEdfs, "     12345.6", "  7.5", "     12001.2"),     // cycles not whole
        record("    3.0    x.0    3.0", "     12345.6", "    7", "     12001.2"),
    };
    for (const QByteArray& bad : unreadable) {
        SCOPED_TRACE(bad.toStdString());
        writeRecord(bad);
        status = add();
        EXPECT_EQ(lastLine().mid(21, 12), QStringLiteral("  Model fail"));
        EXPECT_EQ(status.caption, QStringLiteral("Failed to fit"));
    }
}

TEST_F(ModelHistory, ARecordOfMOrSNotPositiveKeepsItsText)
{
    // This record ends after the cycles, with no global deviance, and is still accepted: the text
    // in its deviance field goes to both deviance columns.
    writeRecord("    3.0    5.0    3.0  M or S (-)    4\r\n");
    const FitStatus status = add();
    EXPECT_EQ(lastLine().mid(21, 12), QStringLiteral("  M or S (-)"));
    EXPECT_EQ(lastLine().mid(62, 12), QStringLiteral("  M or S (-)"));
    EXPECT_EQ(lastLine().mid(33, 5), QStringLiteral("    4"));
    EXPECT_EQ(status.notConverged, 0);
    EXPECT_FALSE(status.visible);
    // Stopped so in the pass that judges the last allowed step (cycle 21 of 20): still no
    // "Not converged" label, since the fit did not run out of cycles but broke off.
    writeRecord("    3.0    5.0    3.0  M or S (-)   21\r\n");
    const FitStatus last = add();
    EXPECT_EQ(last.notConverged, 0);
    EXPECT_FALSE(last.visible);
}

TEST_F(ModelHistory, ConvergedInTheLastAllowedCycleIsConverged)
{
    // The library writes the limit + 1 when it ran out of cycles.
    const struct {
        // With the limit of 20, cycles 19 and 20 count as converged and only 21 raises the flag,
        // the caption and its visibility together.
        const char* cycles;
        std::int16_t notConverged;
        const char16_t* caption;
        bool visible;
    } cases[] = {
        {"   19", 0, u" ", false},
        {"   20", 0, u" ", false},
        {"   21", 1, u"Not converged", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cycles);
        writeRecord(record(ThreeEdfs, "     12345.6", c.cycles, "     12001.2"));
        const FitStatus status = add();
        EXPECT_EQ(status.notConverged, c.notConverged);
        EXPECT_EQ(status.caption, QString::fromUtf16(c.caption));
        EXPECT_EQ(status.visible, c.visible);
    }
}

TEST_F(ModelHistory, AWideGlobalDevianceIsNotReadAsCycles)
{
    // Both deviances fill their 12 columns, so no blank parts them from their neighbours: the
    // cycles and the global deviance run together as 71234567890.5. Only cutting by column gives
    // back 7 and 1234567890.5.
    writeRecord(record(ThreeEdfs, "1234567890.1", "    7", "1234567890.5"));
    add();
    EXPECT_EQ(lastLine().mid(33, 5), QStringLiteral("    7"));
    EXPECT_EQ(lastLine().mid(62, 12), QStringLiteral("1234567890.5"));
}

TEST_F(ModelHistory, KeepsTheLast1000Lines)
{
    fit.FitEdf = {0, 1.0, 2.0, 3.0};
    for (int i = 1; i <= 1001; ++i)
        add(0, i);  // the count marks the fit
    // The 1001st line pushes out the oldest and the rest move down one place, so index 1 now holds
    // the fit marked 2 and index 1000 the one marked 1001.
    EXPECT_EQ(mon->MonCount, 1000);
    EXPECT_EQ(mon->MonLines[1].workCount, 2);
    EXPECT_EQ(mon->MonLines[1000].workCount, 1001);
    EXPECT_EQ(mon->MonLines[1000].text.left(6), QStringLiteral("   1.0"));
}

TEST_F(ModelHistory, CriteriaOfALine)
{
    // edfs 3, 5, 3 (df 11), global deviance 1000.0.
    writeRecord(record(ThreeEdfs, "      1010.0", "    7", "      1000.0"));
    add();
    // Criterion 0 is the penalised deviance and 4 the global one. The others add a penalty per
    // degree of freedom to the global deviance: ln(n) for 1, 3 for 2 and 2 for 3. With 11 degrees
    // of freedom and n = 100 these add 50.657, 33 and 22.
    const struct {
        std::int16_t criterion;
        double value;
        const char16_t* text;
    } cases[] = {
        {0, 1010.0, u"      1010.0"},
        {1, 1000.0 + std::log(100.0) * 11.0, u"      1050.7"},  // 1050.657, unrounded
        {2, 1033.0, u"      1033.0"},
        {3, 1022.0, u"      1022.0"},
        {4, 1000.0, u"      1000.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.criterion);
        QString text;
        double value = 0, p = 0, g = 0;
        // The numbers are read back out of the line's text. The value returned is unrounded, while
        // the text carries one decimal.
        FormatMonitorRow(lastLine(), 100, c.criterion, text, value, p, g);
        EXPECT_EQ(text, QString::fromUtf16(c.text));
        EXPECT_NEAR(value, c.value, 1e-9);
        EXPECT_EQ(p, 1010.0);
        EXPECT_EQ(g, 1000.0);
    }

    // A failed line has no criterion; an empty one leaves the numbers alone.
    add(0);
    QString text = QStringLiteral("x");
    double value = 1, p = 1, g = 1;
    FormatMonitorRow(lastLine(), 100, 1, text, value, p, g);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(value, NoCriterionValue);
    EXPECT_EQ(p, NoCriterionValue);
    EXPECT_EQ(g, NoCriterionValue);
    // The call before left NoCriterionValue in all three. Without new values, a call that wrote it
    // again would look like one that wrote nothing.
    value = p = g = 5;
    FormatMonitorRow(QString(), 100, 1, text, value, p, g);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(value, 5);
}

TEST_F(ModelHistory, MonitorRowsUnsortedAndSorted)
{
    writeRecord(record(ThreeEdfs, "      1010.0", "    7", "      1000.0"));
    add();
    // The good record of the first fit is still on disk, yet done at 0 makes this a failed line.
    add(0);
    writeRecord(record("    4.0    5.0    3.0", "       990.5", "    9", "       980.0"));
    add();
    writeRecord("    3.0    6.0    3.0  M or S (-)    4\r\n");
    add();

    // A line without deviances shows its own text where the others show the criterion.
    QStringList rows = FillMonitorGrid(*mon);
    // One heading and four models; the rows are indexed below, so a wrong count must stop the
    // test.
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0],
              QStringLiteral("    P.Deviance   L      M      S   Cycles   Scale  Power  Offset"));
    EXPECT_EQ(rows[1], QStringLiteral("      1010.0    3.0    5.0*   3.0*     7      O") + QString(17, u' '));
    EXPECT_EQ(rows[2], QStringLiteral("  Model fail    3.0    5.0*   3.0*    20      O") + QString(17, u' '));
    EXPECT_TRUE(rows[3].startsWith(QStringLiteral("       990.5    4.0")));
    EXPECT_EQ(rows[4], QStringLiteral("  M or S (-)    3.0    6.0*   3.0*     4      O") + QString(17, u' '));

    // Sorted, the two failures come last, in either criterion.
    mon->MonSorted = 1;
    for (const std::int16_t criterion : {0, 4}) {
        SCOPED_TRACE(criterion);
        mon->MonCriterion = criterion;
        rows = FillMonitorGrid(*mon);
        EXPECT_EQ(rows[1].left(19), criterion == 0 ? QStringLiteral("       990.5    4.0")
                                                   : QStringLiteral("       980.0    4.0"));
        EXPECT_EQ(rows[2].left(19), criterion == 0 ? QStringLiteral("      1010.0    3.0")
                                                   : QStringLiteral("      1000.0    3.0"));
        // The order of the two failures between themselves is left open, so only their presence is
        // checked.
        const QStringList last{rows[3].left(12), rows[4].left(12)};
        EXPECT_TRUE(last.contains(QStringLiteral("  Model fail")) && last.contains(QStringLiteral("  M or S (-)")));
        // MonSortTag gives, for each place in the sorted list, the number of the history line
        // shown there.
        EXPECT_EQ(mon->MonSortTag[1], 3);
        EXPECT_EQ(mon->MonSortTag[2], 1);
    }
    // rows is still that of the last pass, criterion 4, so its heading names the global deviance.
    // 5 lies beyond the criteria and has no heading.
    EXPECT_EQ(rows[0].left(17), QStringLiteral("   G.Deviance    "));
    EXPECT_TRUE(SetMonitorHeader(5).isEmpty());
}

TEST_F(ModelHistory, TheSBCOfEachLineUsesTheRecordsOfItsOwnFit)
{
    writeRecord(record(ThreeEdfs, "      1010.0", "    7", "      1000.0"));
    add(1, 100);
    // Only the count differs, so the two values part by the penalty alone: about 1050.66 for 100
    // records and 1065.91 for 400.
    add(1, 400);  // the same figures after the data grew
    mon->MonCriterion = 1;
    FillMonitorGrid(*mon);
    EXPECT_NEAR(mon->MonSortValue[1], 1000.0 + std::log(100.0) * 11.0, 1e-9);
    EXPECT_NEAR(mon->MonSortValue[2], 1000.0 + std::log(400.0) * 11.0, 1e-9);
}

TEST_F(ModelHistory, ALocaleWithADecimalCommaReadsItsOwnLines)
{
    // The record keeps its decimal points under this locale; only the line is written with commas,
    // and FormatMonitorRow must read those commas back.
    const ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    fit.FitAgeScale = -1.0;
    fit.FitAgePower = 0.5;
    fit.FitAgeOffset = 1.0;
    writeRecord(record(ThreeEdfs, "     12345.6", "    7", "     12001.2"));
    add();
    EXPECT_EQ(lastLine().left(33), QStringLiteral("   3,0    5,0*   3,0*     12345,6"));
    EXPECT_EQ(lastLine().mid(38, 24), QStringLiteral("      T     0,5        1"));
    QString text;
    double value = 0, p = 0, g = 0;
    FormatMonitorRow(lastLine(), 100, 2, text, value, p, g);
    // Criterion 2 adds 3 for each of the 11 degrees of freedom, 33 in all.
    EXPECT_EQ(value, 12001.2 + 33.0);
    EXPECT_EQ(text, QStringLiteral("     12034,2"));

    // A failed fit's edfs survive the round trip through its record.
    fit.FitEdf = {0, 3.5, 5.0, 3.0};
    add(0);
    EXPECT_EQ(lastLine().left(6), QStringLiteral("   3,5"));
}

TEST_F(ModelHistory, ClearingAndResetting)
{
    add(0);
    add(0);
    // Clearing the history leaves these two lines, while ResetModelResults empties them too.
    mon->MonLineLast = mon->MonLines[2];
    mon->MonLinePrev = mon->MonLines[1];
    ClearMonitorHistory(*mon);
    EXPECT_EQ(mon->MonCount, 0);
    EXPECT_TRUE(mon->MonLines[1].text.isEmpty());
    EXPECT_FALSE(mon->MonLineLast.text.isEmpty());  // the comparison keeps its lines
    // Gives the reset a line to remove; the count was already 0.
    add(0);
    ResetModelResults(*mon);
    EXPECT_EQ(mon->MonCount, 0);
    EXPECT_TRUE(mon->MonLineLast.text.isEmpty());
    EXPECT_TRUE(mon->MonLinePrev.text.isEmpty());

    SetFirstFitFlags(fit);
    EXPECT_EQ(fit.FitRestart, 1);
    EXPECT_EQ(fit.FitFirst, 1);

    WinState win;
    CurveState curve;
    // All flags are raised first, so that each 0 below is the work of the reset.
    fit.FitAlphaGiven = 1;
    fit.FitEditedM = fit.FitRecheckS = 1;
    win.WinCentilesOverlay = win.WinDataPlotCentiles = 1;
    curve.CurvePrevValid = curve.CurvePrevCentValid = 1;
    curve.CurvePrevM[3] = 4.5f;
    ResetModelInputFlags(fit, win, curve);
    EXPECT_EQ(fit.FitAlphaGiven, 0);
    EXPECT_EQ(fit.FitEditedM, 0);
    EXPECT_EQ(fit.FitRecheckS, 0);
    EXPECT_EQ(win.WinCentilesOverlay, 0);
    EXPECT_EQ(win.WinDataPlotCentiles, 0);
    EXPECT_EQ(curve.CurvePrevValid, 0);
    EXPECT_EQ(curve.CurvePrevCentValid, 0);
    // Only the valid flags tell that the previous curve is gone; its old numbers can still be
    // read.
    EXPECT_EQ(curve.CurvePrevM[3], 4.5f);  // the arrays keep their contents
}

}  // namespace
