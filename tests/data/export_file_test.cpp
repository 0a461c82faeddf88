// The export file and the export dialog's logic. The fitted model is a stand-in whose
// curves are simple functions of age, so every expected row is known beforehand.

#include "data/export_file.h"

#include "data/app_state.h"
#include "data/start_defaults.h"
#include "file_test_support.h"
#include "sample_data_set.h"
#include "support/recording_messages.h"
#include "support/scoped_locale.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

namespace {

// L = 1 - 0.1 x, M = 10 + 2 x, S = 0.1, standard errors 0.01, 0.02, 0.03; centile j at
// age x is the text "j@x", and centile 2 cannot be computed beyond age 2.
class LinearModel : public ExportModel {
public:
    // It sets no range field, since the fixture fills in the grid by hand; the dialog tests read
    // the counter to see how often an accepted OK got this far.
    void CalcExportAgeRange(AppState&) override { ++rangeCalls; }
    // Some tests write two tables with one model. Without this reset, the first row of the second
    // table would be checked against the row count of the first.
    bool TransformDistinctAges(AppState&) override
    {
        rows = 0;  // a new table begins
        return true;
    }
    bool ValuesAtAge(AppState& state, std::int16_t kind, double x, std::int32_t& k) override
    {
        // Age and kind are recorded before the failure check, so a refused age is in the lists as
        // well.
        ages.push_back(x);
        kinds.push_back(kind);
        EXPECT_EQ(k, ++rows);  // 1 for the first row, then passed on from row to row
        ++k;
        if (failAbove && x > *failAbove)
            return false;
        ExpState& exp = state.Exp;
        // Element 0 is a filler: L, M and S sit at 1 to 3. Age 2.85 gives 1 - 0.285 = 0.715 and 10
        // + 5.7 = 15.7, the last row of the LMS table.
        exp.ExpLmsAtAge = {0, static_cast<float>(1 - 0.1 * x), static_cast<float>(10 + 2 * x), 0.1f};
        exp.ExpSeAtAge = {0, 0.01f, 0.02f, 0.03f};
        // One element more than there are centiles, because index 0 is unused; assign also clears
        // the texts of the row before.
        exp.ExpCentilesAtAge.assign(static_cast<std::size_t>(state.Cent.CentCount) + 1, QString());
        // The comparison is strict, so centile 2 still has a value at age 2 itself and turns into
        // "#" at 2.85.
        for (std::int32_t j = 1; j <= state.Cent.CentCount; ++j)
            exp.ExpCentilesAtAge[j] = j == 2 && x > 2 ? QStringLiteral("#") : QStringLiteral("%1@%2").arg(j).arg(x);
        return true;
    }

    int rangeCalls = 0;
    std::int32_t rows = 0;
    // Empty means that no age fails. The limit itself still succeeds: with 2.0 the first grid age
    // to fail is 2.5.
    std::optional<double> failAbove;
    // Unlike rows, ages and kinds are not cleared for a new table, so a test that writes two
    // tables finds the rows of both here.
    std::vector<double> ages;
    std::vector<std::int16_t> kinds;
};

class ExportTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_state = std::make_unique<AppState>();
        SetStartupDefaults(*m_state);
        filetest::fillSampleDataSet(*m_state);
        // The grid of the range 0.3 .. 2.85 with the step 0.5: 0.5 .. 2.5, both ends extra.
        ExpState& exp = m_state->Exp;
        m_state->Fit.FitUsed.WorkAgeMin = 0.3;
        m_state->Fit.FitUsed.WorkAgeMax = 2.85;
        exp.ExpAgeStep = 0.5;
        exp.ExpStepFirst = 1;
        exp.ExpAgeFirst = 0.5;
        // Five grid rows counted from ExpAgeFirst: 0.5 + 4 * 0.5 = 2.5. With the two extra rows at
        // 0.3 and 2.85 the table has seven.
        exp.ExpStepLast = 5;
        exp.ExpAddMinRow = 1;
        exp.ExpAddMaxRow = 1;
    }

    QString path(const char* name = "table.ept") const { return m_dir.filePath(QString::fromLatin1(name)); }
    QByteArray written(const char* name = "table.ept") const { return filetest::readBytes(path(name)); }

    QTemporaryDir m_dir;
    std::unique_ptr<AppState> m_state;
    LinearModel m_model;
    RecordingMessages m_messages;
    // The expected tables spell their numbers with a decimal point, so the test must not depend on
    // the locale of the machine.
    ScopedDefaultLocale m_locale{QStringLiteral("C")};
};

TEST_F(ExportTest, LMSTableInDataUnitsWithExtraEndRows)
{
    m_state->Data.DataNameAge = QStringLiteral("Days");
    ASSERT_TRUE(WriteExportFile(path(), *m_state, m_model, m_messages));
    // Ages keep two decimals, while L, M and S have a leading blank and no trailing zeros: 11, not
    // 11.0.
    EXPECT_EQ(written(), QByteArray("Days\tL\tM\tS\r\n"
                                    "0.30\t 0.97\t 10.6\t 0.1\r\n"
                                    "0.50\t 0.95\t 11\t 0.1\r\n"
                                    "1.00\t 0.9\t 12\t 0.1\r\n"
                                    "1.50\t 0.85\t 13\t 0.1\r\n"
                                    "2.00\t 0.8\t 14\t 0.1\r\n"
                                    "2.50\t 0.75\t 15\t 0.1\r\n"
                                    "2.85\t 0.715\t 15.7\t 0.1\r\n"));
    // The model is asked in rising order and gets the two end ages themselves, not grid ages near
    // them.
    EXPECT_EQ(m_model.ages, (std::vector<double>{0.3, 0.5, 1.0, 1.5, 2.0, 2.5, 2.85}));
    EXPECT_EQ(m_state->Exp.ExpAgeUnitName, QStringLiteral("Days"));
    EXPECT_TRUE(m_messages.entries().empty());
}

TEST_F(ExportTest, CentileTableHeadedByTheDescription)
{
    ExpState& exp = m_state->Exp;
    exp.ExpKind = ExportCentiles;
    exp.ExpHeader = 1;
    exp.ExpAddMinRow = 0;
    exp.ExpAddMaxRow = 0;
    // One grid row, at 0.5; with both end rows switched off it is the whole table.
    exp.ExpStepLast = 1;
    ASSERT_TRUE(WriteExportFile(path(), *m_state, m_model, m_messages));
    // Lines within the description end in a bare \r, and \r\n comes only after the whole
    // description and after each table row. The centile columns are headed by their z values, and
    // their cells have no leading blank, unlike those of L, M and S.
    EXPECT_EQ(written(), QByteArray("LMStavoli version 2.54\rData file: /data/growth.txt\rFree format\r"
                                    "Age: field 1\rMeasure: field 2\rWeighting: field 3\rSelector: field 4\r"
                                    "Count: 4\redf:\tL\tM\tS\r    \t3.0\t4.0\t2.5\r\r\n"
                                    "Age\t-2.0001\t-1.3334\t-0.6667\t0\t0.6667\t1.3334\t2.0001\r\n"
                                    "0.50\t1@0.5\t2@0.5\t3@0.5\t4@0.5\t5@0.5\t6@0.5\t7@0.5\r\n"));

    // A curve held at its fixed value (edf 0) shows no integer digit, as an edf that
    // rounds to 0 does.
    m_state->Fit.FitEdf = {0, 0.0, 5.0, 0.04};
    ASSERT_TRUE(WriteExportFile(path(), *m_state, m_model, m_messages));
    EXPECT_TRUE(written().contains("Count: 4\redf:\tL\tM\tS\r    \t.0\t5.0\t.0\r\r\n"));
}

TEST_F(ExportTest, LMSWithCentilesAndStandardErrors)
{
    ExpState& exp = m_state->Exp;
    exp.ExpAddMinRow = 0;
    // ExpAddMaxRow is still 1 from the fixture and supplies that row.
    exp.ExpStepLast = 0;  // only the row at the maximum age
    m_state->Cent.CentCount = 3;
    m_state->Cent.CentZ = {0, -1.5f, 0, 1.5f};

    exp.ExpKind = ExportLMSCentiles;
    ASSERT_TRUE(WriteExportFile(path(), *m_state, m_model, m_messages));
    // The "#" of a centile that cannot be computed goes into its cell as it is, and the row is
    // still written.
    EXPECT_EQ(written(), QByteArray("Age\tL\tM\tS\t-1.5\t0\t1.5\r\n"
                                    "2.85\t 0.715\t 15.7\t 0.1\t1@2.85\t#\t3@2.85\r\n"));
    exp.ExpKind = ExportSE;
    ASSERT_TRUE(WriteExportFile(path(), *m_state, m_model, m_messages));
    EXPECT_EQ(written(), QByteArray("Age\tse L\tse M\tse S\r\n"
                                    "2.85\t 0.01\t 0.02\t 0.03\r\n"));
    // One row per table, so one entry each: the writer hands the kind of the current table on to
    // the model.
    EXPECT_EQ(m_model.kinds, (std::vector<std::int16_t>{ExportLMSCentiles, ExportSE}));
}

TEST_F(ExportTest, YearsExportedInWholeMonths)
{
    ExpState& exp = m_state->Exp;
    exp.ExpDataUnit = 0;
    exp.ExpUnit = 1;
    exp.ExpEvery = 1;
    exp.ExpRecords = 1;
    exp.ExpUnitFactor = ExportUnitFactor(0, 1);
    // One month per record, so the step equals the factor: one month expressed in years, the unit
    // of the data.
    exp.ExpAgeStep = exp.ExpUnitFactor;
    m_state->Fit.FitUsed.WorkAgeMin = 0;
    m_state->Fit.FitUsed.WorkAgeMax = 0.3;
    exp.ExpStepFirst = 0;
    exp.ExpAgeFirst = 0;
    // The value acts as the number of grid rows, not as the index of the last one: the steps start
    // at 0, so four rows end at month 3.
    exp.ExpStepLast = 4;  // 0, 1, 2 and 3 months
    exp.ExpAddMinRow = 0;
    exp.ExpAddMaxRow = 1;
    ASSERT_TRUE(WriteExportFile(path(), *m_state, m_model, m_messages));
    const QList<QByteArray> lines = written().split('\n');
    // The heading, four months, the row at the maximum, and the empty piece behind the last line
    // feed.
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[0], "month\tL\tM\tS\r");
    EXPECT_TRUE(lines[1].startsWith("0.00\t"));
    EXPECT_TRUE(lines[4].startsWith("3.00\t"));
    // The age column is converted to the export unit, 0.3 * 12 = 3.6, while the model is still
    // asked in years.
    EXPECT_TRUE(lines[5].startsWith("3.60\t"));  // 0.3 year
    // The grid ages themselves step by one twelfth of a year.
    EXPECT_DOUBLE_EQ(m_model.ages[3], 3 * static_cast<double>(static_cast<float>(1.0 / 12)));
}

TEST_F(ExportTest, FailuresKeepTheOldFile)
{
    filetest::writeBytes(path(), "old table");
    // The rows from 0.3 to 2.0 succeed and 2.5 fails, so the export breaks off in the middle of a
    // table, with rows already computed.
    m_model.failAbove = 2.0;  // the logarithm of a non-positive age, say
    EXPECT_FALSE(WriteExportFile(path(), *m_state, m_model, m_messages));
    EXPECT_EQ(written(), QByteArray("old table"));
    EXPECT_EQ(m_messages.texts(), std::vector<QString>{QStringLiteral("Error occurred in closing file.")});

    // No such table: refused, the old file kept, a new one never made. Before, the
    // old file became an empty one and the export reported success.
    for (const std::int16_t kind : {0, 5, 7, -1}) {
        m_state->Exp.ExpKind = kind;
        EXPECT_FALSE(WriteExportFile(path(), *m_state, m_model, m_messages));
        EXPECT_EQ(written(), QByteArray("old table"));
        EXPECT_FALSE(WriteExportFile(path("new.ept"), *m_state, m_model, m_messages));
        EXPECT_FALSE(QFile::exists(path("new.ept")));
    }
    // One message from the failed model and two for each of the four kinds: 1 + 4 * 2 = 9.
    EXPECT_EQ(m_messages.texts().size(), 9u);
}

TEST_F(ExportTest, AFullDiskKeepsTheOldFile)
{
    filetest::writeBytes(path(), "old table");
    // Declared outside the block so that the result outlives the limit. It hides the fixture's
    // written(), which is why that is called through this below.
    bool written = true;
    {
        // Ten bytes are too few even for the heading line, which takes eleven with its line end.
        // The inner block ends the limit before the file is read back.
        const filetest::WithFileSizeLimit fullDisk(10);
        // Without a working limit the write would succeed and the test would say nothing about a
        // full disk.
        ASSERT_TRUE(fullDisk.active());
        written = WriteExportFile(path(), *m_state, m_model, m_messages);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(this->written(), QByteArray("old table"));
    EXPECT_EQ(m_messages.texts(), std::vector<QString>{filetest::writeFailedBecause(std::errc::file_too_large)});
}

TEST(ExportUnitFactor, OneUnitInDataUnits)
{
    // The factor is the length of one export unit measured in data units, as a single: a month is
    // 1/12 of a year.
    EXPECT_EQ(ExportUnitFactor(0, 1), static_cast<float>(1.0 / 12));
    // A week in months: 7 days of 365.25 / 12 each, which is 84 / 365.25 or about 0.23.
    EXPECT_EQ(ExportUnitFactor(1, 2), static_cast<float>(84 / 365.25));
    EXPECT_EQ(ExportUnitFactor(2, 0), static_cast<float>(365.25 / 7));
    EXPECT_EQ(ExportUnitFactor(3, 3), 1.0f);
    // Unit 4, the plain data unit, has no known length, so on either side it means no conversion.
    EXPECT_EQ(ExportUnitFactor(4, 0), 1.0f);
    EXPECT_EQ(ExportUnitFactor(0, 4), 1.0f);
}

class ExportDialogTest : public ExportTest {
protected:
    void SetUp() override
    {
        // The base part must run first, because the dialog is built on the state it creates.
        ExportTest::SetUp();
        m_dialog = std::make_unique<ExportDialog>(*m_state, m_messages);
    }

    // Members of the derived class are destroyed before those of the base, so the dialog goes
    // before the state and the messages it was given.
    std::unique_ptr<ExportDialog> m_dialog;
};

TEST_F(ExportDialogTest, LoadShowsTheSettings)
{
    m_state->Exp.ExpHeader = 1;
    m_state->Data.DataFormat = 0;  // data from an old System File: no layout to describe
    m_state->Cent.CentUnavailable = FlagTrue;
    const ExportDialog::View v = m_dialog->Form_Load();
    EXPECT_FALSE(v.header);
    // Loading does more than show the settings: it clears the stored header flag too when there is
    // no layout to describe.
    EXPECT_EQ(m_state->Exp.ExpHeader, 0);
    EXPECT_FALSE(v.centilesEnabled);
    EXPECT_EQ(v.kind, ExportLMS);
    ASSERT_EQ(v.dataUnits.size(), 5u);
    EXPECT_EQ(v.exportUnits, std::vector<QString>{QStringLiteral("data unit(s)")});
    EXPECT_EQ(v.dataIndex, 4);
    EXPECT_EQ(v.forUnit, QStringLiteral("unit(s)"));
    EXPECT_EQ(v.forText, QStringLiteral("1"));
}

TEST_F(ExportDialogTest, UnitsFollowTheDataUnit)
{
    m_dialog->Form_Load();
    ExportDialog::View v = m_dialog->cboData_Click(0);  // from data units to years
    EXPECT_EQ(v.exportUnits.size(), 4u);
    EXPECT_EQ(m_state->Exp.ExpUnit, 0);
    v = m_dialog->cboExport_Click(1);
    EXPECT_EQ(m_state->Exp.ExpUnit, 1);
    EXPECT_EQ(v.forUnit, QStringLiteral("month(s)"));
    // The month chosen above is overwritten by the new data unit, 2.
    v = m_dialog->cboData_Click(2);  // between real units the export unit follows
    EXPECT_EQ(m_state->Exp.ExpUnit, 2);
    v = m_dialog->cboData_Click(4);
    EXPECT_EQ(v.exportUnits.size(), 1u);
    EXPECT_EQ(m_state->Exp.ExpUnit, 4);
    // The click passes a position in the list, not a unit: position 0 of the one-entry list is
    // unit 4.
    m_dialog->cboExport_Click(0);
    EXPECT_EQ(m_state->Exp.ExpUnit, 4);

    // Opened again with years and months: the loading keeps the export unit.
    m_state->Exp.ExpDataUnit = 0;
    m_state->Exp.ExpUnit = 1;
    v = m_dialog->Form_Load();
    EXPECT_EQ(v.exportIndex, 1);
}

TEST_F(ExportDialogTest, OkRefusesStepsOutsideTheRange)
{
    m_state->Fit.FitUsed.WorkAgeMin = 1;
    m_state->Fit.FitUsed.WorkAgeMax = 3;  // data units, range 2
    m_dialog->Form_Load();
    // The factor is 1 here, so the step is every / records. It must be above 0.001 and at most the
    // range: 1 / 1000 is refused, 1 / 999 is accepted, 2 equals the range and 3 exceeds it.
    const struct {
        const char* every;
        const char* records;
        bool accepted;
    } cases[] = {
        {"0", "1", false},
        {"1001", "1", false},
        {"1", "1001", false},
        {"abc", "1", false},
        {"", "1", false},
        {"1", "1000", false},  // exactly 0.001
        {"3", "1", false},     // beyond the range
        {"2", "1", true},      // the whole range
        {"1", "999", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.every) + " / " + c.records);
        // Assigned in place, so the dialog keeps reporting to the same object while each case
        // starts with no messages.
        m_messages = RecordingMessages();
        EXPECT_EQ(m_dialog->cmdOK_Click(QString::fromLatin1(c.every), QString::fromLatin1(c.records), m_model),
                  c.accepted);
        if (!c.accepted) {
            ASSERT_EQ(m_messages.entries().size(), 1u);
            EXPECT_EQ(m_messages.entries()[0].text, QStringLiteral("Number outside valid range."));
            EXPECT_EQ(m_messages.entries()[0].title, QStringLiteral("LMStavoli"));
        }
    }
    // The two accepted cases; a refused step does not reach the age range calculation.
    EXPECT_EQ(m_model.rangeCalls, 2);
}

TEST_F(ExportDialogTest, OkStoresTheStepAndCancelRestores)
{
    m_state->Fit.FitUsed.WorkAgeMin = 0;
    m_state->Fit.FitUsed.WorkAgeMax = 5;
    m_dialog->Form_Load();
    m_dialog->cboData_Click(0);
    m_dialog->cboExport_Click(1);
    m_dialog->optKind_Click(ExportSE);
    // 3 months shared by 2 records make a step of 1.5 months, about 0.125 years, well inside the
    // range of 5.
    ASSERT_TRUE(m_dialog->cmdOK_Click(QStringLiteral("3"), QStringLiteral("2"), m_model));
    m_dialog->Form_Unload();
    // A reference to the live state, so the checks after the second dialog see what that one left
    // behind.
    const ExpState& exp = m_state->Exp;
    EXPECT_EQ(exp.ExpCancelled, 0);
    EXPECT_EQ(exp.ExpUnitFactor, static_cast<float>(1.0 / 12));
    EXPECT_EQ(exp.ExpEvery, 3);
    EXPECT_EQ(exp.ExpRecords, 2);
    // The factor is rounded to single before it is widened and multiplied. The comparison is
    // exact, so a plain 1.5 / 12 could differ in the last digits.
    EXPECT_EQ(exp.ExpAgeStep, static_cast<double>(static_cast<float>(1.0 / 12)) * 1.5);  // single factor
    EXPECT_EQ(exp.ExpKind, ExportSE);
    EXPECT_EQ(m_model.rangeCalls, 1);

    // Opened again, changed and cancelled: all as before.
    ExportDialog again(*m_state, m_messages);
    again.Form_Load();
    again.cboData_Click(4);
    again.optKind_Click(ExportLMS);
    again.chkHead_Click(true);
    again.chkSetExpc_Click(true);
    // Unloading without an accepted OK counts as cancelling. The switch to unit 4 had also changed
    // the export unit, so both units have to come back.
    again.Form_Unload();
    EXPECT_EQ(exp.ExpCancelled, 1);
    EXPECT_EQ(exp.ExpDataUnit, 0);
    EXPECT_EQ(exp.ExpUnit, 1);
    EXPECT_EQ(exp.ExpKind, ExportSE);
    EXPECT_EQ(exp.ExpHeader, 0);
    EXPECT_EQ(exp.ExpSetDefault, 0);
    EXPECT_EQ(exp.ExpEvery, 3);
}

}  // namespace
