// The text data reader: separator detection, the preview, every record format, the
// record limit, and what a failed or empty read leaves behind.

#include "data/app_state.h"
#include "data/data_columns.h"
#include "data/file_text.h"
#include "data/text_reader.h"
#include "data/text_scan.h"
#include "support/recording_messages.h"
#include "support/scoped_locale.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

class TextReader : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        app = std::make_unique<AppState>();
        ClearData(app->Data, app->Work);
        ResetDataLayout(app->Data, app->Work);
    }

    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Preview, then read in free format by the field numbers given.
    void readFree(const QString& path, int age, int measure, int weight = 0, int selector = 0)
    {
        DataStore& d = app->Data;
        d.DataOpenPath = path;
        ReadTextPreview(d, path, messages);
        d.DataFormat = 1;
        d.DataFieldAge = age;
        d.DataFieldMeasure = measure;
        d.DataFieldWeight = weight;
        d.DataFieldSelector = selector;
        ReadTextDataFile(d, path, messages);
    }

    // Numbers in the files below are written with a point unless a case says otherwise.
    ScopedDefaultLocale m_locale{QStringLiteral("C")};
    std::unique_ptr<AppState> app;
    RecordingMessages messages;
    QTemporaryDir m_dir;
};

TEST_F(TextReader, SeparatorAndDecimalCommaFollowTheLastLine)
{
    const struct {
        const char* line;
        std::int16_t separator;
        std::int16_t decimalComma;
    } cases[] = {
        {"1.5;2,3", SeparatorSemicolon, 0},  // its "." is not the last character
        {"1,5;2,3", SeparatorSemicolon, 1},
        {"1,5,2,3", SeparatorComma, 0},
        {"1\t2 3", SeparatorTab, 0},     // TAB wins over blank
        {"1,2,3 ", SeparatorComma, 0},   // a blank only as the last character is not usable
        {"12.5 80.1", SeparatorBlank, 0},
        {"12.5", SeparatorNone, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::int16_t separator = -1;
        app->Data.DataDecimalComma = 7;
        DetectSeparator(app->Data, QString::fromLatin1(c.line), separator);
        EXPECT_EQ(separator, c.separator);
        EXPECT_EQ(app->Data.DataDecimalComma, c.decimalComma);
    }
}

TEST_F(TextReader, PreviewTakesLineFeedsAsLineEndsAndTheLastLineWithData)
{
    // LF-only line ends, a header, then trailing empty lines: the separator comes from
    // the last line that holds data, not from an empty one.
    const QString path = write("lf.txt", "age\theight\n1.5\t80.2\n2.5\t90.1\n\n\n");
    ReadTextPreview(app->Data, path, messages);
    EXPECT_EQ(app->Data.DataLoadError, 0);
    EXPECT_EQ(app->Data.DataPreviewCount, 5);
    EXPECT_EQ(app->Data.DataPreview[2], QStringLiteral("1.5\t80.2"));
    EXPECT_EQ(app->Data.DataSeparator, SeparatorTab);
    EXPECT_EQ(app->Data.DataFormat, 0);
    EXPECT_TRUE(messages.entries().empty());
}

TEST_F(TextReader, PreviewKeepsAThousandLinesAndTheNextHasItsSay)
{
    // 500 lines with TAB, 500 with a blank (a tie, which the later blank lines would
    // win), then line 1001 with TAB: it decides although it is not shown. The blank
    // lines after it are not read.
    QByteArray bytes;
    for (int i = 1; i <= 1000; ++i)
        bytes += QByteArray::number(i) + (i <= 500 ? "\t5.5\r\n" : " 5.5\r\n");
    bytes += "1001\t5.5\r\n";
    for (int i = 1002; i <= 2000; ++i)
        bytes += QByteArray::number(i) + " 5.5\r\n";
    ReadTextPreview(app->Data, write("long.txt", bytes), messages);
    EXPECT_EQ(app->Data.DataPreviewCount, 1000);
    EXPECT_EQ(app->Data.DataPreview[1000], QStringLiteral("1000 5.5"));
    EXPECT_EQ(app->Data.DataSeparator, SeparatorTab);
}

TEST_F(TextReader, FreeFormatsReadEveryRecord)
{
    const struct {
        const char* name;
        QByteArray bytes;
        const char* locale;
    } cases[] = {
        {"blank", "Age Height Wt Sex\r\n  1.25    80.5  2 boy\r\n2.5 90 1.5 girl\r\n", "en_GB"},
        {"tab", "Age\tHeight\tWt\tSex\r\n1.25\t80.5\t2\tboy\r\n2.5\t90\t1.5\tgirl\r\n", "en_GB"},
        {"comma", "Age,Height,Wt,Sex\r\n1.25,80.5,2,boy\r\n2.5,90,1.5,girl\r\n", "en_GB"},
        {"semicolon", "Age;Height;Wt;Sex\r1.25;80.5;2;boy\r2.5;90;1.5;girl\r", "en_GB"},
        {"decimal comma", "Age;Height;Wt;Sex\r\n1,25;80,5;2;boy\r\n2,5;90;1,5;girl\r\n", "de_DE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedDefaultLocale locale(QString::fromLatin1(c.locale));
        ClearData(app->Data, app->Work);
        readFree(write(QStringLiteral("%1.txt").arg(c.name), c.bytes), 1, 2, 3, 4);
        const DataStore& d = app->Data;
        ASSERT_EQ(d.DataLoadError, 0);
        // The header line has neither age nor measurement and is no record.
        ASSERT_EQ(d.DataRowCount, 2);
        EXPECT_EQ(d.DataAge[1], 1.25);
        EXPECT_EQ(d.DataMeasure[1], 80.5);
        EXPECT_EQ(d.DataWeight[1], 2.0);
        EXPECT_EQ(d.DataSelector[1], QStringLiteral("boy"));
        EXPECT_EQ(d.DataAge[2], 2.5);
        EXPECT_EQ(d.DataMeasure[2], 90.0);
        EXPECT_EQ(d.DataWeight[2], 1.5);
        EXPECT_EQ(d.DataSelector[2], QStringLiteral("girl"));
        EXPECT_EQ(d.DataRowNo[2], 2);
        EXPECT_EQ(d.DataPath, d.DataOpenPath);
    }
}

// The help's example as a copy or download that stopped after so many bytes leaves it.
QByteArray exampleCutAt(qsizetype bytes)
{
    QFile file(QStringLiteral(LMS_SOURCE_DIR "/app/help/example.txt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.read(bytes);
}

TEST_F(TextReader, AShortLastLineNeverLosesTheFile)
{
    // The separator was taken from the last line alone: a last line of one field, cut
    // short or a closing word, gave no separator and not one record of the whole file.
    // Now the lines that hold a separator decide it; the short line reads as any line
    // of one field does (an age without measurement), and a line without age and
    // measurement is passed over and counted.
    const double M = MissingValue;
    struct Record {
        std::int32_t row;
        double age, measure;
    };
    QByteArray longFile;
    for (int i = 1; i <= 1501; ++i)
        longFile += i == 1001 ? QByteArray("5.55\n") : QByteArray::number(i) + " 2.5\n";
    const struct {
        const char* name;
        QByteArray bytes;
        std::int32_t records;
        std::int32_t passedOver;  // the example's header and any closing word
        std::vector<Record> checked;
    } cases[] = {
        // 458 whole records after the header "age weight", then the start of the next.
        {"example cut at 5000 bytes", exampleCutAt(5000), 459, 1,
         {{1, 1.35, 12.06}, {458, 7.14, 19.17}, {459, 8.6, M}}},
        {"example cut 7 bytes earlier", exampleCutAt(4993), 458, 1, {{1, 1.35, 12.06}, {458, 7.14, 19.0}}},
        {"last line of one field", "1.0 2.0\n5.0 6.0\n3.0\n", 3, 0, {{1, 1, 2}, {2, 5, 6}, {3, 3, M}}},
        {"without its line end", "1.0 2.0\n5.0 6.0\n3.0", 3, 0, {{1, 1, 2}, {2, 5, 6}, {3, 3, M}}},
        {"with a blank after it", "1.0 2.0\n5.0 6.0\n3.0 \n", 3, 0, {{1, 1, 2}, {2, 5, 6}, {3, 3, M}}},
        {"and a line of blanks", "1.0 2.0\n5.0 6.0\n3.0\n  \n", 3, 1, {{1, 1, 2}, {2, 5, 6}, {3, 3, M}}},
        {"a closing word", "1.0 2.0\n5.0 6.0\nend\n", 2, 1, {{1, 1, 2}, {2, 5, 6}}},
        {"the same line in the middle", "1.0 2.0\n3.0\n5.0 6.0\n", 3, 0, {{1, 1, 2}, {2, 3, M}, {3, 5, 6}}},
        {"line 1001 of 1501 of one field", longFile, 1501, 0,
         {{1, 1, 2.5}, {1000, 1000, 2.5}, {1001, 5.55, M}, {1501, 1501, 2.5}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.isEmpty());
        ClearData(app->Data, app->Work);
        messages.clear();
        readFree(write(QStringLiteral("cut.txt"), c.bytes), 1, 2);
        const DataStore& d = app->Data;
        EXPECT_EQ(d.DataSeparator, SeparatorBlank);
        ASSERT_EQ(d.DataLoadError, 0);
        EXPECT_TRUE(messages.entries().empty());
        EXPECT_EQ(d.DataRowCount, c.records);
        EXPECT_EQ(d.DataSkippedLineCount, c.passedOver);
        for (const Record& r : c.checked) {
            SCOPED_TRACE(r.row);
            EXPECT_EQ(d.DataAge[r.row], r.age);
            EXPECT_EQ(d.DataMeasure[r.row], r.measure);
        }
    }
}

TEST_F(TextReader, ALineWithAnotherSeparatorIsOutvoted)
{
    // A header with blanks over TAB-separated data, and the other way round: the
    // separator most lines share is taken, and with it the decimal comma of its lines.
    const struct {
        const char* name;
        QByteArray bytes;
        std::int16_t separator;
        std::int16_t decimalComma;
    } cases[] = {
        {"blank header, TAB data", "age in years\tweight\n1.5\t80.2\n2.5\t90.1\n", SeparatorTab, 0},
        {"TAB header, blank data", "age\tweight\n1,5 80,2\n2,5 90,1\n3\n", SeparatorBlank, 1},
        {"a tie goes to the later line", "1;2\n3 4\n", SeparatorBlank, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReadTextPreview(app->Data, write(QStringLiteral("vote.txt"), c.bytes), messages);
        EXPECT_EQ(app->Data.DataSeparator, c.separator);
        EXPECT_EQ(app->Data.DataDecimalComma, c.decimalComma);
    }
}

TEST_F(TextReader, MissingFieldsAreMissingAndEmptyCommaFieldsCount)
{
    // A leading comma makes an empty first field; a field that is no number is missing.
    readFree(write("gaps.csv", ",12.5,80.1\r\n3,x,7\r\n"), 2, 3);
    const DataStore& d = app->Data;
    ASSERT_EQ(d.DataRowCount, 2);
    EXPECT_EQ(d.DataAge[1], 12.5);
    EXPECT_EQ(d.DataMeasure[1], 80.1);
    EXPECT_TRUE(isMissing(d.DataAge[2]));
    EXPECT_EQ(d.DataMeasure[2], 7.0);
    EXPECT_EQ(d.DataWeight[1], 1.0);  // no weight field: the cleared value stays
}

TEST_F(TextReader, FixedFormatScalesFieldsWithoutAPoint)
{
    DataStore& d = app->Data;
    const QString path = write("fixed.txt", "1250 8010Abc\r\n12.5 801 X\r\n  1\r\n");
    d.DataOpenPath = path;
    ReadTextPreview(d, path, messages);
    d.DataFormat = 2;
    d.DataFixAgeStart = 1;
    d.DataFixAgeEnd = 4;
    d.DataFixAgeDecimals = 2;
    d.DataFixMeasureStart = 6;
    d.DataFixMeasureEnd = 9;
    d.DataFixMeasureDecimals = 1;
    d.DataFixSelectorStart = 10;
    d.DataFixSelectorEnd = 14;  // beyond the end of every line
    ReadTextDataFile(d, path, messages);
    ASSERT_EQ(d.DataRowCount, 3);
    EXPECT_EQ(d.DataAge[1], 12.5);
    EXPECT_DOUBLE_EQ(d.DataMeasure[1], 801.0);
    EXPECT_EQ(d.DataSelector[1], QStringLiteral("Abc"));
    EXPECT_EQ(d.DataAge[2], 12.5);  // written with its point: taken as it stands
    EXPECT_DOUBLE_EQ(d.DataMeasure[2], 80.1);
    EXPECT_EQ(d.DataSelector[2], QStringLiteral("X"));
    EXPECT_DOUBLE_EQ(d.DataAge[3], 0.01);
    EXPECT_TRUE(isMissing(d.DataMeasure[3]));
}

TEST_F(TextReader, UTF8UnlessAByteSaysOtherwise)
{
    // Read a line at a time, the file is still decoded as a whole: one byte that is
    // not UTF-8, after a line that is, makes every line Latin-1.
    readFree(write("latin1.txt", "1 10 \xc3\xa9\r\n2 12 \xe9\r\n"), 1, 2, 0, 3);
    const DataStore& d = app->Data;
    ASSERT_EQ(d.DataRowCount, 2);
    EXPECT_EQ(d.DataSelector[1], QString::fromLatin1("\xc3\xa9"));
    EXPECT_EQ(d.DataSelector[2], QString::fromLatin1("\xe9"));
    EXPECT_EQ(d.DataPreview[1], QString::fromLatin1("1 10 \xc3\xa9"));

    // A UTF-8 file with a byte order mark: the mark is no part of the first field.
    readFree(write("utf8.txt", "\xef\xbb\xbf" "1 10 \xc3\xa9\r\n2 12 x\r\n"), 1, 2, 0, 3);
    ASSERT_EQ(d.DataRowCount, 2);
    EXPECT_EQ(d.DataAge[1], 1.0);
    EXPECT_EQ(d.DataSelector[1], QString::fromUtf8("\xc3\xa9"));
    EXPECT_EQ(d.DataPreview[1], QString::fromUtf8("1 10 \xc3\xa9"));
}

TEST_F(TextReader, ALineLongerThanAnyRecordFailsTheRead)
{
    // Within the preview's lines the preview fails; after them the full read does.
    DataStore& d = app->Data;
    d.DataPath = QStringLiteral("/before/data.txt");
    const QByteArray garbage = QByteArray(FileLines::MaxLineLength + 1, '7') + "\r\n";
    ReadTextPreview(d, write("early.txt", "1 10\r\n" + garbage), messages);
    EXPECT_EQ(d.DataLoadError, 1);
    ASSERT_EQ(messages.entries().size(), 1u);
    EXPECT_EQ(messages.entries()[0].text, QStringLiteral("Error encountered in opening file."));
    EXPECT_EQ(messages.entries()[0].title, QStringLiteral("Text Editor"));

    QByteArray late;
    for (int i = 1; i <= 1001; ++i)
        late += "1 10\r\n";
    readFree(write("late.txt", late + garbage), 1, 2);
    EXPECT_EQ(d.DataLoadError, 1);
    EXPECT_EQ(d.DataRowCount, 0);
    EXPECT_EQ(d.DataPath, QStringLiteral("/before/data.txt"));
    ASSERT_EQ(messages.entries().size(), 2u);  // the preview of its first lines said nothing
    EXPECT_EQ(messages.entries()[1].text, QStringLiteral("Error encountered in opening file."));
    EXPECT_EQ(messages.entries()[1].title, QStringLiteral("LMStavoli"));
}

TEST_F(TextReader, ImpliedDecimalsOutsideTheirRangeGiveMissingValues)
{
    // 10^-400 is 0 and 10^400 infinite: "0" would become no number, "5" an infinity,
    // and with 400 every value 0. Fields written with "." stand as they are.
    DataStore& d = app->Data;
    const QString path = write("fixed.txt", "0  5\r\n5  0\r\n1.5 7\r\n");
    const struct {
        std::int32_t decimals;
        double age1, age2, age3;
    } cases[] = {
        {-400, MissingValue, MissingValue, 1.5},
        {400, MissingValue, MissingValue, 1.5},
        {-1, MissingValue, MissingValue, 1.5},
        {16, MissingValue, MissingValue, 1.5},
        {15, 0.0, 5e-15, 1.5},
        {0, 0.0, 5.0, 1.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.decimals);
        ClearData(d, app->Work);
        d.DataOpenPath = path;
        ReadTextPreview(d, path, messages);
        d.DataFormat = 2;
        d.DataFixAgeStart = 1;
        d.DataFixAgeEnd = 3;
        d.DataFixAgeDecimals = c.decimals;
        d.DataFixMeasureStart = 4;
        d.DataFixMeasureEnd = 4;
        d.DataFixMeasureDecimals = 0;
        ReadTextDataFile(d, path, messages);
        ASSERT_EQ(d.DataRowCount, 3);
        EXPECT_EQ(d.DataAge[1], c.age1);
        EXPECT_EQ(d.DataAge[2], c.age2);
        EXPECT_EQ(d.DataAge[3], c.age3);
        for (int i = 1; i <= 3; ++i)
            EXPECT_TRUE(std::isfinite(d.DataAge[i]));
    }
}

TEST_F(TextReader, ADroppedLineLeavesNoWeightOrLabelBehind)
{
    // The last line has no age and no measurement; its weight and label must not
    // stay in the slot where the next record would go.
    readFree(write("drop.txt", "1 10 2 A\r\nx y 9 Stale\r\n"), 1, 2, 3, 4);
    const DataStore& d = app->Data;
    ASSERT_EQ(d.DataRowCount, 1);
    EXPECT_EQ(d.DataWeight[2], 1.0);
    EXPECT_TRUE(d.DataSelector[2].isEmpty());
    EXPECT_EQ(d.DataSelector[1], QStringLiteral("A"));
}

TEST_F(TextReader, KeepsAtMostTheRecordLimit)
{
    QByteArray bytes;
    bytes.reserve(MaxRecords * 6 + 16);
    for (int i = 0; i < MaxRecords; ++i)
        bytes += "1 2\r\n";
    readFree(write("full.txt", bytes + "\r\n\r\n"), 1, 2);
    EXPECT_EQ(app->Data.DataRowCount, MaxRecords);
    EXPECT_TRUE(messages.entries().empty());

    readFree(write("over.txt", bytes + "x y\r\n"), 1, 2);
    EXPECT_EQ(app->Data.DataRowCount, MaxRecords);
    EXPECT_EQ(app->Data.DataLoadError, 0);
    ASSERT_EQ(messages.entries().size(), 1u);
    EXPECT_EQ(messages.entries()[0].text, QStringLiteral(" Files not loaded completely."));
    EXPECT_EQ(messages.entries()[0].title, QStringLiteral("LMStavoli"));
}

TEST_F(TextReader, AReadWithoutRecordsOrFileFailsWithAMessage)
{
    DataStore& d = app->Data;
    d.DataPath = QStringLiteral("/before/data.txt");
    // One column only: no separator, so no record can be cut out; the message says so
    // and shows the first line of data.
    readFree(write("one.txt", "\r\n  \r\n12.5\r\n13.5\r\n"), 1, 2);
    EXPECT_EQ(d.DataLoadError, 1);
    EXPECT_EQ(d.DataRowCount, 0);
    EXPECT_EQ(d.DataPath, QStringLiteral("/before/data.txt"));
    ASSERT_EQ(messages.entries().size(), 1u);
    EXPECT_EQ(messages.entries()[0].title, QStringLiteral("LMStavoli"));
    EXPECT_EQ(messages.entries()[0].text,
              QStringLiteral("No record could be read from the file.\n\nNo line of the file holds a blank, "
                             "TAB, comma or semicolon between two values, so none can be cut into fields: "
                             "line 3 reads \"12.5\"."));
    messages.clear();

    const QString gone = m_dir.filePath("gone.txt");
    ReadTextPreview(d, gone, messages);
    EXPECT_EQ(d.DataLoadError, 1);
    ReadTextDataFile(d, gone, messages);
    EXPECT_EQ(d.DataLoadError, 1);
    ASSERT_EQ(messages.entries().size(), 2u);
    EXPECT_EQ(messages.entries()[0].text, QStringLiteral("Error encountered in opening file."));
    EXPECT_EQ(messages.entries()[0].title, QStringLiteral("Text Editor"));
    EXPECT_EQ(messages.entries()[1].title, QStringLiteral("LMStavoli"));
    EXPECT_EQ(d.DataPath, QStringLiteral("/before/data.txt"));
}

// A file written with a decimal point read where the user's locale writes a comma: the
// fields that hold digits but read as no number are counted, and the question says
// what they cost; a file that reads cleanly, names and codes without digits included,
// asks nothing.
TEST_F(TextReader, NumbersWrittenForAnotherLocaleAreCountedForTheQuestion)
{
    const ScopedDefaultLocale comma(QStringLiteral("de_DE"));
    const struct {
        const char* name;
        QByteArray bytes;
        std::int32_t records, unread, skipped;
        const char* question;  // empty: none
    } cases[] = {
        {"comma", "Age Height\r\n1,5 80,25\r\n2 NA\r\n", 2, 0, 1, ""},
        {"point", "Age Height\r\n1.5 80.25\r\n2 85.5\r\n3.25 90\r\n", 2, 4, 2,
         "Some numbers in this file could not be read with the decimal separator \",\" that your "
         "settings expect.\n\n2 of 4 lines were passed over, and 2 values of the records read are "
         "missing.\n\nOK uses the data as read; Cancel keeps the data shown."},
        // Words are missing values without a question, as they always were.
        {"words", "Age Height\r\n1 abc\r\n2 def\r\n3 90\r\n", 3, 0, 1, ""},
        // Values with digits that no decimal separator makes numbers: the question does
        // not blame the separator.
        {"units", "1 80kg\r\n2 85kg\r\n3 90\r\n", 3, 2, 0,
         "Some values in this file that should be numbers are not numbers.\n\n0 of 3 lines were "
         "passed over, and 2 values of the records read are missing.\n\nOK uses the data as read; "
         "Cancel keeps the data shown."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        readFree(write(QStringLiteral("f.txt"), c.bytes), 1, 2);
        const DataStore& d = app->Data;
        ASSERT_EQ(d.DataLoadError, 0);
        EXPECT_EQ(d.DataRowCount, c.records);
        EXPECT_EQ(d.DataUnreadNumberCount, c.unread);
        EXPECT_EQ(d.DataSkippedLineCount, c.skipped);
        EXPECT_EQ(UnreadNumbersQuestion(d), QString::fromUtf8(c.question));
    }
}

// A file none of whose lines reads because its numbers are written for the other
// decimal separator: the message says so and names the separator expected.
TEST_F(TextReader, NoRecordForTheOtherDecimalSeparatorNamesBoth)
{
    const struct {
        const char* locale;
        QByteArray bytes;
        const char* cause;  // empty: the plain message
    } cases[] = {
        {"de_DE", "1.5 80.25\r\n2.5 85.5\r\n", "written with the decimal separator \".\", and your settings expect \",\""},
        {"C", "1,5;80,25\r\n2,5;85,5\r\n", "written with the decimal separator \",\", and your settings expect \".\""},
        {"de_DE", "abc def\r\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        const ScopedDefaultLocale user(QString::fromLatin1(c.locale));
        SetUp();
        messages.clear();
        readFree(write(QStringLiteral("f.txt"), c.bytes), 1, 2);
        EXPECT_EQ(app->Data.DataLoadError, 1);
        EXPECT_EQ(app->Data.DataRowCount, 0);
        ASSERT_EQ(messages.texts().size(), 1u);
        const QString text = messages.texts()[0];
        EXPECT_TRUE(text.startsWith(QStringLiteral("No record could be read from the file.")));
        if (*c.cause == 0)
            EXPECT_EQ(text, QStringLiteral("No record could be read from the file."));
        else
            EXPECT_TRUE(text.contains(QString::fromLatin1(c.cause))) << text.toStdString();
    }
}

// A text file saved as UTF-16 or UTF-32, with or without its byte-order mark, is
// refused by the preview (before the data-type dialog) and by the read, with its
// encoding named.
TEST_F(TextReader, WideUnicodeFilesAreRefusedWithTheirEncoding)
{
    const QString text = QStringLiteral("age height\r\n1.5 80.25\r\n2.5 85.5\r\n");
    // Each character (and the byte-order mark U+FEFF) in `width` bytes, lowest first in
    // little-endian order.
    const auto encoded = [&](int width, bool little, bool mark) {
        QByteArray bytes;
        const auto put = [&](char32_t code) {
            QByteArray unit;
            for (int i = 0; i < width; ++i)
                unit += static_cast<char>((code >> (8 * i)) & 0xFF);
            if (!little)
                std::reverse(unit.begin(), unit.end());
            bytes += unit;
        };
        if (mark)
            put(0xFEFF);
        for (const QChar c : text)
            put(c.unicode());
        return bytes;
    };
    const struct {
        const char* name;
        int width;
        bool little, mark;
        const char* encoding;
    } cases[] = {
        {"16 LE with mark", 2, true, true, "UTF-16 LE"},
        {"16 LE without mark", 2, true, false, "UTF-16 LE"},
        {"16 BE with mark", 2, false, true, "UTF-16 BE"},
        {"16 BE without mark", 2, false, false, "UTF-16 BE"},
        {"32 LE with mark", 4, true, true, "UTF-32 LE"},
        {"32 LE without mark", 4, true, false, "UTF-32 LE"},
        {"32 BE with mark", 4, false, true, "UTF-32 BE"},
        {"32 BE without mark", 4, false, false, "UTF-32 BE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        messages.clear();
        const QString path = write(QStringLiteral("u.txt"), encoded(c.width, c.little, c.mark));
        DataStore& d = app->Data;
        ReadTextPreview(d, path, messages);
        EXPECT_EQ(d.DataLoadError, 1);
        EXPECT_EQ(d.DataPreviewCount, 0);
        d.DataFormat = 1;
        d.DataSeparator = SeparatorBlank;
        d.DataFieldAge = 1;
        d.DataFieldMeasure = 2;
        ReadTextDataFile(d, path, messages);
        EXPECT_EQ(d.DataLoadError, 1);
        EXPECT_EQ(d.DataRowCount, 0);
        const QString refused = WideTextRefused(QString::fromLatin1(c.encoding));
        EXPECT_TRUE(refused.contains(QString::fromLatin1(c.encoding)));
        EXPECT_TRUE(refused.contains(QStringLiteral("Save it as UTF-8 or as plain text")));
        EXPECT_EQ(messages.texts(), (std::vector<QString>{refused, refused}));
    }
}

}  // namespace
