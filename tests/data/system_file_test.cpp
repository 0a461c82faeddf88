// The System File: the writer byte for byte, the reader for every layout, the round
// trip of a data set, and the refusal of bad files without any change to the program.

#include "data/system_file.h"

#include "data/app_state.h"
#include "data/file_text.h"
#include "file_test_support.h"
#include "sample_data_set.h"
#include "support/recording_messages.h"
#include "support/scoped_locale.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLocale>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>
#include <optional>
#include <string>
#include <random>

namespace {

using filetest::fillSampleDataSet;
using filetest::oneBased;
using filetest::SampleSystemFile;

// Checks the System File writer and reader, the description block and the choice of held curve
// values, using files in a temporary directory. A test either fills an AppState with the sample
// data set and writes it, or alters the sample's bytes and reads them, then compares fields, bytes
// or recorded messages. The fixture holds the directory, the message recorder and a "C" locale.
// The recorder keeps collecting within a test, so tests that judge one particular call replace it
// first. The refusal tests turn the whole state into text before and after a read and compare the
// two.
const QString NotSystemFile = QStringLiteral("File is not a system file.");
const QString OpenError = QStringLiteral("Error encountered in opening file.");
const QString EmptyFile = QStringLiteral("The File is Empty.");
const QString ClosingError = QStringLiteral("Error occurred in closing file.");
// A file that ends before what it announces; an empty text in a table below stands for it.
const QString Incomplete;

// The reader names the file it refused, so the expected text is built from the path at run time.
// The tests compare it as a whole, so wording and punctuation must match the reader's message
// exactly.
QString incompleteFile(const QString& path)
{
    return QStringLiteral("File ") + path
           + QStringLiteral(" is incomplete: it ends before all of its lines were read (a copy that stopped?).");
}

// What File > Open does before it reads a System File.
void prepareForRead(AppState& state)
{
    // These values show through when a file has an old header without a description:
    // OldLayoutsRead expects "Not specified", format 0 and "Age" to be still there after such a
    // read.
    state.Data.DataFormat = 0;
    state.Data.DataSourceName = QStringLiteral("Not specified");
    state.Data.DataNameAge = QStringLiteral("Age");
    state.Data.DataNameMeasure = QStringLiteral("Measure");
    state.Data.DataNameWeight = QStringLiteral("Weighting");
    state.Data.DataNameSelector = QStringLiteral("Selector");
}

// Everything a read can change, as text, to see that a refused file changed nothing.
QStringList describe(const AppState& state)
{
    const DataStore& d = state.Data;
    const WorkState& w = state.Work;
    const FitState& f = state.Fit;
    QStringList out;
    // QVariant turns numbers, strings and joined lists into text alike, so one helper serves them.
    // Repeated names such as "layout" do no harm, because the lists are compared entry by entry in
    // order.
    const auto add = [&](const char* name, const auto& value) {
        out << QString::fromLatin1(name) + u'=' + QVariant::fromValue(value).toString();
    };
    add("DataSourceName", d.DataSourceName);
    add("DataFormat", d.DataFormat);
    add("names", QStringList{d.DataNameAge, d.DataNameMeasure, d.DataNameWeight, d.DataNameSelector}.join(u'|'));
    for (const auto v : {d.DataFieldAge, d.DataFieldMeasure, d.DataFieldWeight, d.DataFieldSelector,
                         d.DataFixAgeStart, d.DataFixAgeEnd, d.DataFixAgeDecimals, d.DataFixSelectorEnd})
        add("layout", v);
    add("DataDecimalComma", d.DataDecimalComma);
    add("DataPath", d.DataPath);
    add("DataRowCount", d.DataRowCount);
    add("DataColumnSet", d.DataColumnSet);
    add("DataGroupFilter", d.DataGroupFilter);
    add("DataGroupCount", d.DataGroupCount);
    // The sample has six records, so 0 to 8 covers them, the element 0 that records do not use and
    // two elements past the end, where a refused file might have left something.
    for (int i = 0; i <= 8; ++i) {
        add("record", QStringLiteral("%1 %2 %3 %4 %5").arg(d.DataAge[i]).arg(d.DataMeasure[i])
                          .arg(d.DataWeight[i]).arg(d.DataSelector[i]).arg(d.DataRowNo[i]));
        add("group", QStringLiteral("%1 %2").arg(d.DataGroups[i]).arg(d.DataGroupChosen[i]));
    }
    for (const double v : {w.WorkAgeMin, w.WorkAgeMax, w.WorkAgeLow, w.WorkAgeHigh, w.WorkMeasureLow,
                           w.WorkMeasureHigh, f.FitAgeScale, f.FitAgePower, f.FitAgeOffset})
        add("double", v);
    // The braces around the smaller types give the list one element type, which a braced list in a
    // range-based for needs; unlike a cast, they refuse a narrowing conversion.
    for (const auto v : {w.WorkCount, w.WorkAgeCount, std::int32_t{w.WorkWeightMode},
                         std::int32_t{w.WorkAgeLimited}, std::int32_t{w.WorkMeasureLimited}})
        add("work", v);
    for (int k = 0; k <= 3; ++k) {
        add("FitEdf", f.FitEdf[k]);
        add("FitLink", f.FitLink[k]);
        add("FitLimits", f.FitLimits[k]);
        add("FitFixed", f.FitFixed[k]);
    }
    for (int k = 0; k <= 4; ++k)
        add("FitTolerances", f.FitTolerances[k]);
    // Seventeen significant digits tell any two different doubles apart, so even a change in the
    // last bit of a curve or z-score shows up.
    for (const auto* v : {&f.FitAge, &f.FitL, &f.FitM, &f.FitS, &f.FitZ}) {
        QStringList values;
        for (const double x : *v)
            values << QString::number(x, 'g', 17);
        add("fit", values.join(u' '));
    }
    return out;
}

// googletest builds a new fixture object for each test, so directory, messages and locale start
// afresh, and QTemporaryDir removes its files when the object goes.
class SystemFileTest : public testing::Test {
protected:
    // QTemporaryDir creates its directory for the owner alone. Mode 0755 lets other users enter it
    // too, which matters once a test gives up its root rights and still has to reach a file below
    // it.
    void SetUp() override { filetest::setMode(m_dir.path(), 0755); }

    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    // Without a name each call overwrites the same file.lms. A test that needs two files side by
    // side, such as a good and a bad one, must pass names.
    QString write(const QByteArray& bytes, const char* name = "file.lms") const
    {
        const QString p = path(name);
        filetest::writeBytes(p, bytes);
        return p;
    }

    // Reads into a new state prepared as File > Open prepares it, so nothing from an earlier read
    // can show through. The state is returned whether or not the read succeeded; a test that cares
    // passes ok. Messages are added to m_messages, which is not emptied here.
    std::unique_ptr<AppState> readInto(const QString& file, bool* ok = nullptr)
    {
        auto state = std::make_unique<AppState>();
        prepareForRead(*state);
        const bool read = ReadSystemFile(file, *state, m_messages);
        if (ok)
            *ok = read;
        return state;
    }

    QTemporaryDir m_dir;
    RecordingMessages m_messages;
    // Numbers are written with "." unless a test puts another ScopedDefaultLocale inside its own
    // scope, so the results do not depend on the machine's settings.
    ScopedDefaultLocale m_locale{QStringLiteral("C")};
};

TEST_F(SystemFileTest, WritesTheSampleByteForByte)
{
    const auto state = std::make_unique<AppState>();
    fillSampleDataSet(*state);
    ASSERT_TRUE(WriteSystemFile(path("out.lms"), *state, m_messages));
    EXPECT_EQ(filetest::readBytes(path("out.lms")), SampleSystemFile);
    EXPECT_TRUE(m_messages.entries().empty());
}

TEST_F(SystemFileTest, NewDataSetIsDescribedAsFreeFormat)
{
    const auto state = std::make_unique<AppState>();
    fillSampleDataSet(*state);
    state->Data.DataFormat = 0;  // File > New
    state->Data.DataSourceName = QStringLiteral("new");
    // The 9 is there to be overwritten: building the description of a new data set numbers the
    // fields 1 to 4 and stores those numbers in the state as well.
    state->Data.DataFieldSelector = 9;
    const QString block = BuildDescription(*state, DescriptionSystemFile);
    // The lines of the description are separated by a lone CR, while the rest of a System File
    // uses CR LF. The last line has no CR here, whereas the export block ends with one.
    EXPECT_EQ(block, QStringLiteral("LMStavoli version 2.54\rData file: new\rFree format\r"
                                    "Age: field 1\rMeasure: field 2\rWeighting: field 3\rSelector: field 4"));
    EXPECT_EQ(state->Data.DataFieldSelector, 4);  // the field numbers stay set

    // With the group filter off there is no selector column, and its field number becomes 0.
    state->Data.DataGroupFilter = 0;
    EXPECT_TRUE(BuildDescription(*state, DescriptionSystemFile).endsWith("Selector: field 0"));
}

TEST_F(SystemFileTest, ExportModeAddsCountAndEdfs)
{
    const auto state = std::make_unique<AppState>();
    fillSampleDataSet(*state);
    state->Data.DataFormat = 2;
    // A fixed-format column is printed as start - end(decimals), so 1, 6 and 2 give "1 - 6(2)".
    // The selector is text and has no decimals, and columns that were not set appear as "0 -
    // 0(0)".
    state->Data.DataFixAgeStart = 1;
    state->Data.DataFixAgeEnd = 6;
    state->Data.DataFixAgeDecimals = 2;
    state->Data.DataFixSelectorStart = 20;
    state->Data.DataFixSelectorEnd = 25;
    // Element 0 is unused. An edf below 1 is printed without its leading zero, so 0.5 becomes ".5"
    // while 5 becomes "5.0".
    state->Fit.FitEdf = {0, 0.5, 5, 10};
    const QString block = BuildDescription(*state, DescriptionExport);
    EXPECT_EQ(block, QStringLiteral("LMStavoli version 2.54\rData file: /data/growth.txt\rFixed format\r"
                                    "Age: located 1 - 6(2)\rMeasure: located 0 - 0(0)\r"
                                    "Weighting: located 0 - 0(0)\rSelector: located 20 - 25\r"
                                    "Count: 4\redf:\tL\tM\tS\r    \t.5\t5.0\t10.0\r"));
}

TEST_F(SystemFileTest, ReadsTheSampleBack)
{
    bool ok = false;
    const QString file = write(SampleSystemFile);
    const auto state = readInto(file, &ok);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(m_messages.entries().empty());
    const DataStore& d = state->Data;
    const WorkState& w = state->Work;
    const FitState& f = state->Fit;

    EXPECT_EQ(d.DataLoadError, 0);
    EXPECT_EQ(d.DataPath, file);
    // A successful read also enters the file in the recent list, whose first entry is at index 1.
    EXPECT_EQ(state->Set.SetRecentCount, 1);
    EXPECT_EQ(state->Set.SetRecentFiles[1], file);
    EXPECT_EQ(d.DataSourceName, QStringLiteral("/data/growth.txt"));
    EXPECT_EQ(d.DataFormat, 1);
    EXPECT_EQ(d.DataNameWeight, QStringLiteral("Weighting"));
    EXPECT_EQ(d.DataFieldSelector, 4);
    EXPECT_EQ(f.FitLimits[1], 10);
    EXPECT_EQ(f.FitLimits[2], 20);
    // The quotient is the double nearest to 0.001, the same value the literal gives, so an exact
    // comparison is right here.
    EXPECT_EQ(f.FitTolerances[2], 1.0 / 1000);
    EXPECT_EQ(f.FitTolerances[4], 5.0 / 100);
    EXPECT_EQ(d.DataDecimalComma, 0);
    EXPECT_EQ(f.FitEdf[M], 3.99);
    EXPECT_EQ(f.FitAgeScale, -1);
    EXPECT_EQ(f.FitAgePower, 0.5);
    // The file holds six records of which four are working records. The rest are saved too, so a
    // reopened data set has the full table and not just the part that was fitted.
    EXPECT_EQ(d.DataRowCount, 6);
    EXPECT_EQ(w.WorkCount, 4);
    EXPECT_EQ(w.WorkAgeCount, 4);
    EXPECT_EQ(w.WorkWeightMode, 1);
    EXPECT_EQ(d.DataGroupFilter, 1);
    EXPECT_EQ(d.DataColumnSet, 3);
    EXPECT_EQ(f.FitLink[L], 0);
    EXPECT_EQ(f.FitLink[S], 1);
    EXPECT_EQ(w.WorkAgeLimited, 1);
    EXPECT_EQ(w.WorkAgeHigh, 3.5);
    EXPECT_EQ(w.WorkMeasureHigh, 7);
    // Curves have one value per distinct age and FitZ one per working record, both four here.
    // oneBased puts an unused element in front, so each vector has five elements.
    EXPECT_EQ(f.FitAge, oneBased({0.5, 1.0027, 2.0, 3.5}));
    EXPECT_EQ(f.FitL, oneBased({1.0, 0.9, 0.8, 0.7}));
    EXPECT_EQ(f.FitZ, oneBased({-1.235, 0.5, 2.0, -0.25}));  // the z-scores as written

    // A second sample, built without any file, supplies the expected records, so the check does
    // not lean on what the reader made of them.
    AppState sample;
    fillSampleDataSet(sample);
    for (int i = 1; i <= 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(d.DataAge[i], sample.Data.DataAge[i]);
        EXPECT_EQ(d.DataMeasure[i], sample.Data.DataMeasure[i]);
        EXPECT_EQ(d.DataWeight[i], sample.Data.DataWeight[i]);
        EXPECT_EQ(d.DataSelector[i], sample.Data.DataSelector[i]);
        EXPECT_EQ(d.DataRowNo[i], i);
    }
    EXPECT_EQ(d.DataGroups[2], QStringLiteral("girls"));
    EXPECT_EQ(d.DataGroupChosen[2], 1);
}

TEST_F(SystemFileTest, EveryLineEndReadsAlike)
{
    const auto reference = describe(*readInto(write(SampleSystemFile)));
    QByteArray lfOnly = SampleSystemFile;
    // CR LF has to be replaced before the lone CR. The other way round each CR LF would become two
    // LFs and put an empty line after each line.
    lfOnly.replace("\r\n", "\n").replace('\r', '\n');
    QByteArray crOnly = SampleSystemFile;
    // The description is already separated by lone CRs, so replacing CR LF leaves one kind of line
    // end throughout.
    crOnly.replace("\r\n", "\r");
    for (const QByteArray& bytes : {lfOnly, crOnly}) {
        bool ok = false;
        // The copy is written under the same default name as the reference, because describe
        // includes DataPath and a different name alone would make the texts differ.
        auto state = readInto(write(bytes), &ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(describe(*state), reference);
    }
}

TEST_F(SystemFileTest, OldLayoutsRead)
{
    // Old header: the edf line first, then the counts line.
    const QByteArray oldTen =
        "1.0\t2.0\t0.5\r\n"
        "0\t 1    \t 0    \t3\t2\t2\t0\t1\t2\t2\r\n"
        " 1\t 1\t 10\t 0.1\r\n"
        " 2\t 1\t 11\t 0.1\r\n"
        "1.00\t10.00\t0.10\t7\tA\r\n"
        "2.00\t11.00\t-0.10\t8\tB\r\n"
        "*\t12.00\t*\t9\t*\r\n"
        "0\tA\r\n"
        "1\t*\r\n";
    // Eight counts: scale, power and offset, then 2 records, 2 working records and 1 distinct age,
    // then the age range 1,5 to 2,5. One curve line follows for the one age, then two data lines,
    // the second ending after its "*".
    const QByteArray oldEight =
        "0,5\t1,0\t1,0\r\n"  // an old file written with a decimal comma
        "0\t 1    \t 0    \t2\t2\t1\t1,5\t2,5\r\n"
        " 1,5\t 1\t 10\t 0,1\r\n"
        "1,50\t10,25\t0,10\t7\tA\r\n"
        "2,50\t11,00\t*\r\n";
    // Seventeen counts: scale -1, power 0.5, offset 1.0, then 2 records, 1 working record and 1
    // age, the age range 0.5 to 3.5, the links 0, 1, 0 for L, M and S, the two limit flags 1 and
    // 0, and the limits 1 to 3 and 0 to 20. The description here uses CR LF between its lines,
    // which the reader has to accept as well.
    const QByteArray newSeventeen =
        "LMS version 2.0\r\nData file: old.dat\r\nFixed format\r\n"
        "Age: located 1 - 6(2)\r\nMeasure: located 8 - 12(1)\r\nWeight: located 0 - 0(0)\r\n"
        "Group: located 14 - 15\r\n"
        "5\t10\t0.002\t0.02\t0.09\r\n"
        "1.0\t1.0\t0.5\r\n"
        "-1\t0.5\t1.0\t2\t1\t1\t0.5\t3.5\t0\t1\t0\t1\t0\t 1\t 3\t 0\t 20\r\n"
        " 1\t 1\t 10\t 0.1\r\n"
        "1.00\t10.00\t0.10\t4\tA\r\n"
        "5.00\t12.00\t*\t6\tB\r\n";

    bool ok = false;
    {
        auto s = readInto(write(oldTen, "ten.lms"), &ok);
        ASSERT_TRUE(ok);
        const DataStore& d = s->Data;
        EXPECT_EQ(d.DataSourceName, QStringLiteral("Not specified"));  // untouched by an old header
        EXPECT_EQ(d.DataFormat, 0);
        EXPECT_EQ(d.DataNameAge, QStringLiteral("Age"));
        // An old header has no line of limits. The value is 0 and not the usual 10 because this
        // test does not run SetStartupDefaults.
        EXPECT_EQ(s->Fit.FitLimits[1], 0);
        EXPECT_EQ(s->Fit.FitEdf[M], 2.0);
        // The last four of the ten counts are 0, 1, 2, 2: no weighting, group filter on, two
        // groups and column set 2.
        EXPECT_EQ(s->Work.WorkWeightMode, 0);
        EXPECT_EQ(d.DataGroupFilter, 1);
        EXPECT_EQ(d.DataColumnSet, 2);
        EXPECT_EQ(d.DataWeight[2], 8);  // layout 10 reads weight and selector
        EXPECT_EQ(d.DataSelector[2], QStringLiteral("B"));
        EXPECT_EQ(d.DataSelector[3], QString());
        // A "*" in a number column stands for a missing value, which the program holds as -999.
        EXPECT_EQ(d.DataAge[3], -999);
        EXPECT_EQ(d.DataGroupChosen[1], 0);
        EXPECT_EQ(d.DataGroups[1], QStringLiteral("A"));
        EXPECT_EQ(d.DataGroups[2], QString());
        // Three data lines but two z-scores: the "*" marks the third record as not fitted, which
        // agrees with the count of 2 working records.
        EXPECT_EQ(s->Fit.FitZ, oneBased({0.1, -0.1}));
        EXPECT_EQ(s->Fit.FitLink[M], 0);
    }
    {
        auto s = readInto(write(oldEight, "eight.lms"), &ok);
        ASSERT_TRUE(ok);
        const DataStore& d = s->Data;
        EXPECT_EQ(s->Fit.FitEdf[L], 0.0);  // 0,5 taken as the model dialog takes it
        EXPECT_EQ(s->Work.WorkAgeMin, 1.5);
        EXPECT_EQ(s->Work.WorkAgeMax, 2.5);
        EXPECT_EQ(s->Fit.FitAge, oneBased({1.5}));
        EXPECT_EQ(s->Fit.FitS, oneBased({0.1}));
        EXPECT_EQ(d.DataMeasure[1], 10.25);
        EXPECT_EQ(d.DataWeight[1], 1);  // an old header reads neither weight nor selector
        EXPECT_EQ(d.DataSelector[1], QString());
        EXPECT_EQ(d.DataColumnSet, 0);
        EXPECT_EQ(d.DataDecimalComma, 0);  // an old header does not set the flag
    }
    {
        auto s = readInto(write(newSeventeen, "seventeen.lms"), &ok);
        ASSERT_TRUE(ok);
        const DataStore& d = s->Data;
        EXPECT_EQ(d.DataFormat, 2);
        EXPECT_EQ(d.DataSourceName, QStringLiteral("old.dat"));
        EXPECT_EQ(d.DataFixMeasureStart, 8);
        EXPECT_EQ(d.DataFixMeasureDecimals, 1);
        EXPECT_EQ(d.DataNameSelector, QStringLiteral("Group"));
        EXPECT_EQ(d.DataFixSelectorEnd, 15);
        EXPECT_EQ(s->Fit.FitLimits[1], 5);
        EXPECT_EQ(s->Fit.FitTolerances[4], 0.09);
        EXPECT_EQ(s->Work.WorkAgeMax, 3.5);
        EXPECT_EQ(s->Fit.FitLink[M], 1);
        EXPECT_EQ(s->Fit.FitLink[S], 0);
        EXPECT_EQ(s->Work.WorkAgeLimited, 1);
        EXPECT_EQ(s->Work.WorkAgeLow, 1);
        EXPECT_EQ(s->Work.WorkMeasureHigh, 20);
        EXPECT_EQ(d.DataWeight[2], 6);  // a new header reads the weight in every layout
        EXPECT_EQ(d.DataSelector[2], QString());
    }
}

TEST_F(SystemFileTest, DecimalCommaFileReadsOnAnyMachine)
{
    const auto state = std::make_unique<AppState>();
    fillSampleDataSet(*state);
    {
        // The inner scope ends the German locale before the file is read, so the reader must learn
        // about the comma from the file itself.
        const ScopedDefaultLocale german(QStringLiteral("de_DE"));
        ASSERT_TRUE(WriteSystemFile(path("comma.lms"), *state, m_messages));
    }
    const QByteArray bytes = filetest::readBytes(path("comma.lms"));
    EXPECT_TRUE(bytes.contains("10\t20\t0,001\t0,01\t0,05\r\n"));
    EXPECT_TRUE(bytes.contains("\t 0.5\t 3.5\t 0\t 7\r\n"));  // the limits always carry "."
    EXPECT_TRUE(bytes.contains(" 1,0027\t 0,9\t 4,1\t 0,11\r\n"));
    EXPECT_TRUE(bytes.contains("1,0027\t4,10\t0,50\t2,50\tgirls\r\n"));

    // Read back under the "C" locale of this test.
    bool ok = false;
    const auto back = readInto(path("comma.lms"), &ok);
    ASSERT_TRUE(ok);
    // The flag is set from the file, although the current locale uses a point.
    EXPECT_EQ(back->Data.DataDecimalComma, 1);
    EXPECT_EQ(back->Data.DataAge[2], 1.0027);
    EXPECT_EQ(back->Data.DataWeight[2], 2.5);
    EXPECT_EQ(back->Fit.FitAgePower, 0.5);
    EXPECT_EQ(back->Fit.FitTolerances[2], 0.001);
    // The limits carry "." even in a comma file, so the reader has to take both marks within one
    // line: the power 0,5 and the limit 0.5 come from the same counts line.
    EXPECT_EQ(back->Work.WorkAgeLow, 0.5);
    EXPECT_EQ(back->Fit.FitZ[1], -1.235);
}

TEST_F(SystemFileTest, LocaleWithOtherDigitsStillWritesTheFileItsReaderKnows)
{
    // Arabic digits and an Arabic decimal separator would not survive the 8-bit file;
    // the file keeps ASCII digits and ".".
    const auto state = std::make_unique<AppState>();
    fillSampleDataSet(*state);
    const ScopedDefaultLocale arabic(QStringLiteral("ar_EG"));
    ASSERT_TRUE(WriteSystemFile(path("ar.lms"), *state, m_messages));
    EXPECT_EQ(filetest::readBytes(path("ar.lms")), SampleSystemFile);
}

// A data set of many records with values that masks would round, labels with every
// kind of character, and names that hold the header's own marks.
TEST_F(SystemFileTest, RoundTripReproducesEveryRecord)
{
    // Formats 1 and 2 are the free and the fixed layout. Their column lines look different ("field
    // 1" and "located 1 - 6(2)"), so the awkward names below have to survive both ways of parsing.
    for (const int format : {1, 2}) {
        SCOPED_TRACE(format);
        const auto state = std::make_unique<AppState>();
        fillSampleDataSet(*state);
        DataStore& d = state->Data;
        d.DataFormat = format;
        // The names contain "field", "located", "-" and ":" themselves, so a reader that stopped
        // at the first such mark would cut the name and misread the column.
        d.DataNameAge = QStringLiteral("Age (field located - 3)");
        d.DataNameMeasure = QStringLiteral("Height: field (cm) - located");
        d.DataNameWeight = QStringLiteral("Free\tFixed");
        // CR and LF would break the header line. Each becomes one blank, which is why two blanks
        // are expected between the words below.
        d.DataNameSelector = QStringLiteral("Group\r\nLMS");
        d.DataFixSelectorStart = 3;
        d.DataFixSelectorEnd = 4;
        state->Work.WorkWeightMode = 0;  // weighting off: the weights are still saved

        // The fixed seed makes a failing record come up again at the same index on the next run
        // with the same library.
        std::mt19937_64 random(7);
        std::uniform_real_distribution<double> value(-50, 250);
        std::uniform_int_distribution<int> pick(0, 9);
        const QString labels[] = {QStringLiteral("a"), QStringLiteral(" padded"), QStringLiteral("Größe"),
                                  QStringLiteral("x\ty"), QStringLiteral("1.5"), QString()};
        d.DataRowCount = 2000;
        for (int i = 1; i <= d.DataRowCount; ++i) {
            // About one age and one weight in ten is missing, so the "*" form is mixed in among
            // ordinary numbers.
            d.DataAge[i] = pick(random) == 0 ? -999.0 : value(random);
            // Values around 1e-10 would turn into 0.00 with two decimals. Together with the
            // sevenths used as weights they show that records are written with as many digits as
            // they need.
            d.DataMeasure[i] = pick(random) == 0 ? 1e-12 * value(random) : value(random);
            d.DataWeight[i] = pick(random) == 0 ? -999.0 : value(random) / 7;
            d.DataSelector[i] = labels[pick(random) % 6];
            d.DataRowNo[i] = i;
        }
        ASSERT_TRUE(WriteSystemFile(path("trip.lms"), *state, m_messages));
        bool ok = false;
        const auto back = readInto(path("trip.lms"), &ok);
        ASSERT_TRUE(ok);
        const DataStore& b = back->Data;
        ASSERT_EQ(b.DataRowCount, d.DataRowCount);
        for (int i = 1; i <= d.DataRowCount; ++i) {
            // ASSERT stops at the first record that differs and names it; one shifted field would
            // otherwise report thousands of failures.
            ASSERT_EQ(b.DataAge[i], d.DataAge[i]) << i;
            ASSERT_EQ(b.DataMeasure[i], d.DataMeasure[i]) << i;
            ASSERT_EQ(b.DataWeight[i], d.DataWeight[i]) << i;
            ASSERT_EQ(b.DataSelector[i], FieldText(d.DataSelector[i])) << i;  // a TAB became a blank
        }
        EXPECT_EQ(b.DataNameAge, d.DataNameAge);
        EXPECT_EQ(b.DataNameMeasure, d.DataNameMeasure);
        EXPECT_EQ(b.DataNameWeight, QStringLiteral("Free Fixed"));
        EXPECT_EQ(b.DataNameSelector, QStringLiteral("Group  LMS"));
        EXPECT_EQ(b.DataFormat, format);
        EXPECT_EQ(back->Work.WorkWeightMode, 0);
    }
}

TEST_F(SystemFileTest, EveryLabelReadsBackAsItWas)
{
    // "*" stands for "no label" and blanks at a line's end are no field, so a label
    // "*" and one ending in a blank came back empty or cut: a group labelled "*"
    // reopened unlabelled, and "boys " joined "boys".
    const auto state = std::make_unique<AppState>();
    fillSampleDataSet(*state);
    DataStore& d = state->Data;
    // Besides "*" and trailing blanks the list has "* " and "**", so a label that merely begins
    // with the mark is tested too, and a truly empty one, which must stay empty.
    const QString labels[] = {QStringLiteral("*"), QStringLiteral("boys "), QStringLiteral("* "),
                              QStringLiteral("**"), QStringLiteral("  "), QString()};
    for (int i = 1; i <= 6; ++i)
        d.DataSelector[i] = labels[i - 1];
    d.DataGroupCount = 6;
    for (int g = 1; g <= 6; ++g) {
        d.DataGroups[g] = labels[g - 1];
        // The flags alternate 1, 0, 1, 0, so a label paired with its neighbour's flag would be
        // noticed.
        d.DataGroupChosen[g] = g % 2;
    }
    ASSERT_TRUE(WriteSystemFile(path("labels.lms"), *state, m_messages));
    bool ok = false;
    const auto back = readInto(path("labels.lms"), &ok);
    ASSERT_TRUE(ok);
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(back->Data.DataSelector[i], labels[i - 1]) << i;
        EXPECT_EQ(back->Data.DataGroups[i], labels[i - 1]) << i;
        EXPECT_EQ(back->Data.DataGroupChosen[i], i % 2) << i;
    }

    // The files of earlier versions, without the mark, read as they always did.
    const QByteArray sample = SampleSystemFile;
    QByteArray old = sample;
    // The replacement hits the data lines of the boys as well as their group line, so both ways of
    // reading a label are covered.
    old.replace("\tboys\r\n", "\t*\r\n");
    // Guards the test itself: if the sample changed and the text was no longer found, the old file
    // would equal the sample.
    ASSERT_NE(old, sample);
    const auto oldBack = readInto(write(old, "old.lms"), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(oldBack->Data.DataSelector[1], QString());
    EXPECT_EQ(oldBack->Data.DataGroups[1], QString());
}

TEST_F(SystemFileTest, WeightingWithoutWeightColumnIsSavedAsNone)
{
    const auto state = std::make_unique<AppState>();
    fillSampleDataSet(*state);
    state->Data.DataColumnSet = 2;  // the weight column went with a paste; mode 2 stayed
    state->Work.WorkWeightMode = 2;
    ASSERT_TRUE(WriteSystemFile(path("w.lms"), *state, m_messages));
    bool ok = false;
    const auto back = readInto(path("w.lms"), &ok);
    ASSERT_TRUE(ok);
    // Mode 2 without a weight column must not reach the file, since the reader refuses weighting
    // without weights and the saved data set could not be opened again.
    EXPECT_EQ(back->Work.WorkWeightMode, 0);
    // The sample's second weight is 2.5. With column set 2 it is not saved, and the record comes
    // back with the neutral weight 1.
    EXPECT_EQ(back->Data.DataWeight[2], 1);
}

TEST_F(SystemFileTest, CharactersOutsideTheEncodingLeaveTheFileReadable)
{
    const auto state = std::make_unique<AppState>();
    fillSampleDataSet(*state);
    // U+2642 has no place in the 8-bit encoding of the file and becomes "?". One character takes
    // the place of one, so fields and line ends stay where they were.
    state->Data.DataSelector[1] = QStringLiteral("Jungen \u2642");
    state->Data.DataGroups[1] = QStringLiteral("\u2642");
    state->Data.DataNameAge = QStringLiteral("\u5E74\u9F62");
    ASSERT_TRUE(WriteSystemFile(path("u.lms"), *state, m_messages));
    bool ok = false;
    const auto back = readInto(path("u.lms"), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(back->Data.DataSelector[1], QStringLiteral("Jungen ?"));
    EXPECT_EQ(back->Data.DataGroups[1], QStringLiteral("?"));
    // Two characters give two question marks. The name is lost, but the header line remains
    // readable.
    EXPECT_EQ(back->Data.DataNameAge, QStringLiteral("??"));
    EXPECT_EQ(back->Data.DataRowCount, 6);
}

// One damaged file and the refusal it should get. The incomplete-file message contains the path,
// which is not known when the table is built, so such a row carries an empty message and the loop
// fills in the text.
struct BadFile {
    const char* what;
    QByteArray bytes;
    QString message;
};

// The sample with one line of it replaced.
QByteArray sampleWith(int line, const QByteArray& replacement)
{
    QList<QByteArray> lines = SampleSystemFile.split('\n');
    // Splitting leaves the CR at the end of each line, so the replacement needs one of its own to
    // keep the CR LF pair.
    lines[line] = replacement + '\r';
    return lines.join('\n');
}

TEST_F(SystemFileTest, BadFilesAreRefusedAndChangeNothing)
{
    const QByteArray header = SampleSystemFile.left(SampleSystemFile.indexOf("10\t20"));
    const QByteArray settings = "10\t20\t0.001\t0.01\t0.05\r\n1.0\t1.0\t0.5\r\n";
    // Such a file stops right after its counts line. A case that expects something other than the
    // incomplete-file message therefore also shows that the counts are judged before the missing
    // lines are noticed.
    const auto counts = [&](const QByteArray& line) { return header + settings + line + "\r\n"; };
    // The counts run scale, power, offset, records, working records, ages, weight mode, group
    // filter, groups, column set. So "0 1 0 1 2 1" claims two working records out of one. Limits
    // and edfs must also hold in single precision: 1e-50 becomes 0 there and 1e39 exceeds the
    // largest float, about 3.4e38. An edf of 4.01 fails because the sample has four distinct ages.
    const BadFile cases[] = {
        {"unrelated text", "Dear reader,\r\nthis is a letter.\r\n", NotSystemFile},
        // A save or copy that stopped: said to be incomplete, not only unreadable.
        {"empty file", "", Incomplete},
        {"header cut short", header, Incomplete},
        {"garbage bytes", QByteArray("\x01\xff\x00\x13\t\t\x80", 7), NotSystemFile},
        {"no colon in the data-file line", sampleWith(0, "LMS\rData file\rFree format"), NotSystemFile},
        {"no field word", sampleWith(0, "LMS\rData file: x\rFree format\rAge 1"), NotSystemFile},
        {"columns backwards", sampleWith(0, "LMS\rData file: x\rFixed format\rAge: located 6 - 1(2)"), NotSystemFile},
        {"field number not a number", sampleWith(0, "LMS\rData file: x\rFree format\rAge: field one"), OpenError},
        {"settings not numbers", sampleWith(1, "10\t20\tx\t0.01\t0.05"), NotSystemFile},
        {"edf missing", sampleWith(2, "3.0\t5.0"), NotSystemFile},
        // Limits the refit on opening would run with and the limits dialog never
        // stores: the first made it run for more than ten minutes with no way to stop it.
        {"endless cycles, zero tolerance", sampleWith(1, "9999\t9999\t0\t0\t0"), NotSystemFile},
        {"no inner cycle", sampleWith(1, "0\t20\t0.001\t0.01\t0.05"), NotSystemFile},
        {"10000 outer cycles", sampleWith(1, "10\t10000\t0.001\t0.01\t0.05"), NotSystemFile},
        {"negative outer tolerance", sampleWith(1, "10\t20\t0.001\t-0.01\t0.05"), NotSystemFile},
        {"edf tolerance zero in single precision", sampleWith(1, "10\t20\t0.001\t0.01\t1e-50"), NotSystemFile},
        {"negative edf", sampleWith(2, "3.0\t-1\t2.5"), NotSystemFile},
        {"edf beyond single precision", sampleWith(2, "3.0\t1e39\t2.5"), NotSystemFile},
        {"edf above the distinct ages", sampleWith(2, "3.0\t4.01\t2.5"), NotSystemFile},
        {"link 2", sampleWith(3, "-1\t0.5\t0.0\t6\t4\t4\t1\t1\t2\t3\t0\t2\t1\t1\t0\t 0.5\t 3.5\t 0\t 7"), NotSystemFile},
        {"link -1", sampleWith(3, "-1\t0.5\t0.0\t6\t4\t4\t1\t1\t2\t3\t0\t0\t-1\t1\t0\t 0.5\t 3.5\t 0\t 7"), NotSystemFile},
        {"nine counts", counts("0\t 1\t 0\t1\t1\t1\t0\t0\t0"), NotSystemFile},
        {"fifth count empty", counts("0\t 1\t 0\t1\t\t1\t0\t0\t0\t0"), NotSystemFile},
        {"more working records than records", counts("0\t 1\t 0\t1\t2\t1\t0\t0\t0\t0"), NotSystemFile},
        {"more ages than working records", counts("0\t 1\t 0\t3\t1\t2\t0\t0\t0\t0"), NotSystemFile},
        {"negative age count", counts("0\t 1\t 0\t3\t1\t-2\t0\t0\t0\t0"), NotSystemFile},
        {"weighting without weights", counts("0\t 1\t 0\t1\t1\t1\t1\t0\t0\t2"), NotSystemFile},
        {"weighting mode 3", counts("0\t 1\t 0\t1\t1\t1\t3\t0\t0\t1"), NotSystemFile},
        {"negative group count", counts("0\t 1\t 0\t1\t1\t1\t0\t0\t-1\t0"), NotSystemFile},
        {"more than the work arrays hold", counts("0\t 1\t 0\t100000\t100000\t9001\t0\t0\t0\t0"), NotSystemFile},
        {"more than 100000 records", counts("0\t 1\t 0\t100001\t0\t0\t0\t0\t0\t0"), OpenError},
        {"more than 100000 groups", counts("0\t 1\t 0\t1\t0\t0\t0\t1\t100001\t2"), OpenError},
        {"count too large to hold", counts("0\t 1\t 0\t1e30\t0\t0\t0\t0\t0\t0"), OpenError},
        {"no curve or data line", counts("0\t 1\t 0\t0\t0\t0\t0\t0\t0\t0"), EmptyFile},
        {"fewer data lines than counted", SampleSystemFile.left(SampleSystemFile.indexOf("2.00\t6.25")), Incomplete},
        {"group lines missing", SampleSystemFile.left(SampleSystemFile.indexOf("1\tboys")), Incomplete},
        {"more z-scores than working records", sampleWith(11, "2.00\t0.0004\t0.5\t*\t*"), OpenError},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.what);
        // A data set that was there before the read.
        const auto state = std::make_unique<AppState>();
        prepareForRead(*state);
        // The state has to hold real data first, because in an empty one a refused read that wiped
        // the records would go unseen.
        ASSERT_TRUE(ReadSystemFile(write(SampleSystemFile, "good.lms"), *state, m_messages));
        const QStringList before = describe(*state);

        // Drops the message of the previous case, so that the count below belongs to this read
        // alone.
        m_messages = RecordingMessages();
        const QString bad = write(c.bytes, "bad.lms");
        EXPECT_FALSE(ReadSystemFile(bad, *state, m_messages));
        ASSERT_EQ(m_messages.entries().size(), 1u);
        EXPECT_EQ(m_messages.entries()[0].text, c.message.isEmpty() ? incompleteFile(bad) : c.message);
        EXPECT_EQ(m_messages.entries()[0].title, QStringLiteral("LMStavoli"));
        // The error flag is the one thing a refusal is meant to change, and describe leaves it out
        // for that reason.
        EXPECT_EQ(state->Data.DataLoadError, 1);
        EXPECT_EQ(describe(*state), before);
        EXPECT_EQ(state->Set.SetRecentCount, 1);  // only the good file was added
    }
}

// A copy or download that stopped: a written file cut by N bytes from its end. The
// writer ends every line with CR LF, so only the last LF can go without the file losing
// anything; every longer cut is refused and leaves the data read before. A cut inside
// the last data line once read 143.1 as 14 or 1.0055 as 1 and opened without a word.
TEST_F(SystemFileTest, FileCutShortIsRefusedOrReadWhole)
{
    const auto written = std::make_unique<AppState>();
    fillSampleDataSet(*written);
    // Both numbers keep making sense when their last digits are missing, as 143.1 does when cut to
    // 14, so only the line end can show that something was lost.
    written->Data.DataMeasure[6] = 143.1;
    written->Data.DataAge[6] = 3.0055;
    // Reads bytes over the data set of the sample, as a second File > Open does.
    const auto readOverSample = [&](const QByteArray& bytes, bool& read) {
        const auto state = std::make_unique<AppState>();
        prepareForRead(*state);
        EXPECT_TRUE(ReadSystemFile(write(SampleSystemFile, "before.lms"), *state, m_messages));
        // Messages from reading the sample or from the previous cut must not count towards this
        // read.
        m_messages = RecordingMessages();
        read = ReadSystemFile(write(bytes, "cut.lms"), *state, m_messages);
        return describe(*state).join(u'\n');
    };
    bool read = false;
    // An empty file is refused, so the text returned is that of the sample data set as it was
    // before.
    const QString before = readOverSample("", read);
    ASSERT_FALSE(read);

    // With the group filter the group lines end the file; without it a data line does.
    for (const std::int16_t groupFilter : {1, 0}) {
        written->Data.DataGroupFilter = groupFilter;
        ASSERT_TRUE(WriteSystemFile(path("whole.lms"), *written, m_messages));
        const QByteArray whole = filetest::readBytes(path("whole.lms"));
        // Makes sure each round ends in the kind of line it is meant to cut, a group line first
        // and a data line second.
        ASSERT_TRUE(whole.endsWith(groupFilter == 1 ? "1\tgirls\r\n" : "3.0055\t143.10\t-0.25\t1.00\tboys\r\n"));
        const QString complete = readOverSample(whole, read);
        ASSERT_TRUE(read);
        // If the whole file gave the same state as the sample, the comparisons below could not
        // tell a read from a refusal.
        ASSERT_NE(complete, before);

        // The last data line is 31 bytes long with its CR LF, so 30 cuts go through it byte by
        // byte until just its first digit is left. With groups they run back through the group
        // lines into that data line.
        for (int n = 1; n <= 30; ++n) {
            SCOPED_TRACE(testing::Message() << "group filter " << groupFilter << ", cut by " << n);
            const QString after = readOverSample(whole.chopped(n), read);
            EXPECT_EQ(read, n == 1);
            if (read) {
                EXPECT_TRUE(m_messages.entries().empty());
                EXPECT_EQ(after, complete);
            } else {
                EXPECT_EQ(m_messages.texts(), std::vector<QString>{incompleteFile(path("cut.lms"))});
                EXPECT_EQ(after, before);
            }
        }
    }
}

TEST_F(SystemFileTest, LimitsEdfsAndLinksAtTheEdgesOfTheirRanges)
{
    const struct {
        const char* what;
        // The index of the line to replace, counted as sampleWith counts: 1 for the limits, 2 for
        // the edfs, 3 for the counts.
        int line;
        QByteArray replacement;
    } cases[] = {
        {"cycles 2 and 9999, tolerances just inside", 1, "2\t9999\t0.00011\t0.099\t0.0999"},
        // What the limits dialog may store opens again, though "limits" would not take it.
        {"one cycle, tolerances 0.00001, 0.1 and 0.5", 1, "1\t1\t0.00001\t0.1\t0.5"},
        {"edfs 0 and the number of distinct ages", 2, "0\t4\t0.5"},
        {"identity links", 3, "-1\t0.5\t0.0\t6\t4\t4\t1\t1\t2\t3\t0\t0\t0\t1\t0\t 0.5\t 3.5\t 0\t 7"},
    };
    // These rows are the counterpart of the refused ones: 9999 outer cycles pass where 10000 fail,
    // and an edf of 4 passes where 4.01 fails. A range check that is one step too strict shows up
    // here.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool ok = false;
        readInto(write(sampleWith(c.line, c.replacement)), &ok);
        EXPECT_TRUE(ok);
    }
}

TEST_F(SystemFileTest, AnEdfBetweenTheWholeNumbersOfItsClassIsTakenAsTheModelDialogTakesIt)
{
    // The model dialog makes 0 of a typed edf between 0 and 1 and 1 of one between 1 and
    // 2; the fitting library holds a curve only at exactly 0. An M of 1e-320 from a file
    // once fitted M with no smoothing at all, and 0.5 did so and then emptied the box.
    const struct {
        QByteArray edfLine;
        double edfL, edfM;
    } cases[] = {
        {"3.02\t1e-320\t2.5", 3.02, 0.0},
        {"3.02\t0.5\t2.5", 3.02, 0.0},
        {"3.02\t1.5\t2.5", 3.02, 1.0},
        {"0.25\t2.00000001\t2.5", 0.0, 2.00000001},
    };
    // An edf of 2 or more is kept as it stands, even 2.00000001, while 0.25 and 0.5 become 0 and
    // 1.5 becomes 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edfLine.toStdString());
        bool ok = false;
        const auto state = readInto(write(sampleWith(2, c.edfLine)), &ok);
        ASSERT_TRUE(ok);
        EXPECT_TRUE(m_messages.entries().empty());
        const FitState& fit = state->Fit;
        EXPECT_EQ(fit.FitEdf[L], c.edfL);
        EXPECT_EQ(fit.FitEdf[M], c.edfM);
        EXPECT_EQ(fit.FitEdf[S], 2.5);
        // The edf aimed at has to be the value taken, not the one in the file, or the two would
        // disagree after opening.
        EXPECT_EQ(fit.FitEdfAimed, fit.FitEdf);
        // A curve taken as held keeps its stored value at the first distinct age.
        SetFixedValuesFromCurves(state->Fit);
        // 3.2 is the first M of the sample's curve. An M that is fitted gets 0, as in the row
        // where 1.5 became 1.
        EXPECT_EQ(fit.FitFixed[M], c.edfM == 0.0 ? 3.2 : 0.0);
    }
}

TEST_F(SystemFileTest, ATransformedAgesPowerAndOffsetComeBackToEveryDigit)
{
    // Written "##0.0#" before: 0.33 and 0.13, and the model reopened at them.
    const auto state = std::make_unique<AppState>();
    fillSampleDataSet(*state);
    // Two decimals would not hold either value, so a writer that rounded them would be caught.
    state->Fit.FitAgePower = 0.333;
    state->Fit.FitAgeOffset = 0.125;
    const struct {
        const char* locale;
        // The leading CR LF ties the match to the start of the counts line, and the 6 after the
        // offset is the record count.
        QByteArray counts;
    } cases[] = {
        {"C", "\r\n-1\t0.333\t0.125\t6\t"},
        {"de_DE", "\r\n-1\t0,333\t0,125\t6\t"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        {
            // The locale applies to the save alone; the file is read back under the "C" locale in
            // both rounds.
            const ScopedDefaultLocale locale(QString::fromLatin1(c.locale));
            ASSERT_TRUE(WriteSystemFile(path("power.lms"), *state, m_messages));
        }
        EXPECT_TRUE(filetest::readBytes(path("power.lms")).contains(c.counts));
        bool ok = false;
        const auto back = readInto(path("power.lms"), &ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(back->Fit.FitAgeScale, -1.0);
        EXPECT_EQ(back->Fit.FitAgePower, 0.333);
        EXPECT_EQ(back->Fit.FitAgeOffset, 0.125);
    }
}

TEST_F(SystemFileTest, MissingFileIsAnOpenError)
{
    // ok starts as true, so the false expected below can come only from the read.
    bool ok = true;
    readInto(path("none.lms"), &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(m_messages.texts(), std::vector<QString>{OpenError});
}

// A save into a folder that is not there, onto a read-only file system or a full disk
// said only "Error occurred in closing file.", which leaves the user guessing what to
// mend. The sentence stays and the system's reason follows; the old file stays too.
TEST_F(SystemFileTest, ASaveIntoAMissingFolderNamesIt)
{
    const auto state = std::make_unique<AppState>();
    fillSampleDataSet(*state);
    EXPECT_FALSE(WriteSystemFile(path("gone/data.lms"), *state, m_messages));
    EXPECT_EQ(m_messages.texts(),
              std::vector<QString>{ClosingError + QStringLiteral("\n\nThe folder ") + path("gone")
                                   + QStringLiteral(" does not exist.")});
    // The save must not create the missing folder to make itself succeed.
    EXPECT_FALSE(QDir(path("gone")).exists());
}

TEST_F(SystemFileTest, ASaveOntoAReadOnlyOrFullFileSystemSaysSo)
{
    const auto state = std::make_unique<AppState>();
    fillSampleDataSet(*state);
    const QString own = path("own");
    ASSERT_TRUE(QDir().mkpath(own));
    const QString file = QDir(own).filePath(QStringLiteral("data.lms"));
    const struct {
        const char* name;
        bool readOnly;
        std::errc reason;
    } cases[] = {
        {"read-only file system", true, std::errc::read_only_file_system},
        {"full disk", false, std::errc::no_space_on_device},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // What the save showed, then the file's bytes after it.
        const std::optional<std::string> outcome = filetest::inOwnFileSystem(own, 64, [&] {
            // The old file must be in place before the file system becomes read-only or full,
            // since this write would then fail as well.
            filetest::writeBytes(file, "the old file");
            // Read-only counts as not staged when the remount fails. The full-disk branch calls
            // fillUp for its effect alone and the comma makes the result false, so it always goes
            // on to the save.
            if (c.readOnly ? !filetest::remountReadOnly(own) : (filetest::fillUp(QDir(own).filePath("filler")), false))
                return std::string("not staged");
            RecordingMessages messages;
            const bool written = WriteSystemFile(file, *state, messages);
            // The outcome is one string: "written" if the save claimed success, the first message
            // if there is one, a newline and the bytes now in the file. A wrong success, a wrong
            // reason and a damaged old file thus each make the comparison fail.
            return std::string(written ? "written" : "") + (messages.texts().empty() ? QString() : messages.texts()[0]).toStdString()
                   + '\n' + filetest::readBytes(file).toStdString();
        });
        // No value means that the file system could not be set up, for instance for want of
        // rights. That says nothing about the writer, so the test is skipped and not failed.
        if (!outcome)
            GTEST_SKIP() << "no file system of the test's own can be mounted here";
        EXPECT_EQ(*outcome, filetest::writeFailedBecause(c.reason).toStdString() + "\nthe old file");
    }
}

TEST_F(SystemFileTest, FailedWriteKeepsTheOldFileAndReportsIt)
{
    const auto state = std::make_unique<AppState>();
    fillSampleDataSet(*state);
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("ro")));
    const QString old = path("ro/data.lms");
    filetest::writeBytes(old, "the old file");
    // Without the write bit on the folder no file can be created, renamed or removed in it. The
    // old file itself keeps its own mode.
    filetest::setMode(path("ro"), 0555);
    {
        // Root is not bound by mode bits and would save without trouble, so the rights are put
        // aside for this one call.
        const filetest::WithoutRootRights unprivileged;
        EXPECT_FALSE(WriteSystemFile(old, *state, m_messages));
    }
    // The write bit has to come back, or QTemporaryDir could not delete the file inside the folder
    // when the test ends.
    filetest::setMode(path("ro"), 0755);
    EXPECT_EQ(filetest::readBytes(old), QByteArray("the old file"));
    EXPECT_EQ(m_messages.texts(), std::vector<QString>{filetest::writeFailedBecause(std::errc::permission_denied)});
    EXPECT_EQ(m_messages.entries()[0].icon, Messages::Icon::Exclamation);

    // A fitted array shorter than its count: nothing is written.
    m_messages = RecordingMessages();
    // Four working records need five elements with the unused first one; three are too few. The
    // writer has to notice this before it creates the file.
    state->Fit.FitZ.resize(3);
    EXPECT_FALSE(WriteSystemFile(path("short.lms"), *state, m_messages));
    EXPECT_FALSE(QFile::exists(path("short.lms")));
    // The system reported no error here, so the sentence stands alone without a reason after it.
    EXPECT_EQ(m_messages.texts(), std::vector<QString>{ClosingError});
}

TEST(SetFixedValuesFromCurves, OnlyExactlyZeroTakesTheStoredValue)
{
    // A curve with edf 0 takes its first stored value, so L gets 0.75 in the first row. Otherwise
    // L gets 1 and M and S get 0. In the second row 0.5 is not exactly 0, and L therefore gets 1
    // and not 0.75.
    const struct {
        std::array<double, 4> edf;
        std::array<double, 4> want;
    } cases[] = {
        {{0, 0, 5, 3}, {0, 0.75, 0, 0}},
        {{0, 0.5, 5, 3}, {0, 1, 0, 0}},
        {{0, 3, 0, 0}, {0, 1, 12.5, 0.08}},
    };
    for (const auto& c : cases) {
        FitState fit;
        fit.FitL = oneBased({0.75, 0.5});
        fit.FitM = oneBased({12.5, 13.0});
        fit.FitS = oneBased({0.08, 0.09});
        // The nines are leftovers that must go: all three values have to be set anew, also for
        // curves that are not held.
        fit.FitFixed = {0, 9, 9, 9};
        fit.FitEdf = c.edf;
        SetFixedValuesFromCurves(fit);
        EXPECT_EQ(fit.FitFixed, c.want);
    }
    FitState empty;  // no curve lines were read
    // Each edf is 0, yet there is no first age to take a value from. The result then falls back to
    // 1 for L and 0 for M and S, without reading past the end of the empty curves.
    empty.FitEdf = {0, 0, 0, 0};
    SetFixedValuesFromCurves(empty);
    EXPECT_EQ(empty.FitFixed, (std::array<double, 4>{0, 1, 0, 0}));
}

}  // namespace
