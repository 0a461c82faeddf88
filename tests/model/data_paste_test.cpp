// The paste into the records on a grid in memory: the layout from the first line,
// the line ends of every platform, the columns a line fills from the current cell,
// the stop at the last record slot, and Copy's text read back in every locale.

#include "model/data_paste.h"
#include "data/text_scan.h"

#include "support/record_store.h"
#include "support/recording_host.h"
#include "support/recording_messages.h"
#include "support/scoped_locale.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

namespace {

using testing::ElementsAre;

TEST(DetectPasteLayout, FieldsOfTheFirstLine)
{
    const struct {
        const char* name;
        QString text;
        std::int16_t fields, separator;
    } cases[] = {
        {"tab", QStringLiteral("1.5\t10.2\r\n2.5\t11\r\n"), 2, SeparatorTab},
        {"blank runs are one", QStringLiteral("  1.5    10.2  7\r\n"), 3, SeparatorBlank},
        {"blank before the line end", QStringLiteral("1.5 10.2 \r\n"), 2, SeparatorBlank},
        {"blank before a bare CR", QStringLiteral("1.5\t10.2 \r"), 2, SeparatorTab},
        {"empty field counts", QStringLiteral("a,,3\r\n"), 3, SeparatorComma},
        {"semicolons", QStringLiteral("1;2;3;4;5\n"), 5, SeparatorSemicolon},
        {"LF only", QStringLiteral("1 2\n3 4\n"), 2, SeparatorBlank},
        {"no line end", QStringLiteral("1.5\t10.2"), 2, SeparatorTab},
        {"one field", QStringLiteral("12\r\n"), 1, SeparatorNone},
        {"empty first line", QStringLiteral("   \r\n1 2\r\n"), 0, SeparatorNone},
        // A separator that ends the line is followed by an empty field.
        {"trailing TAB", QStringLiteral("1.5\t\n2.5\t3\n"), 2, SeparatorTab},
        {"trailing TAB then blanks", QStringLiteral("1.5\t  \r\n"), 2, SeparatorTab},
        {"trailing comma", QStringLiteral("1.5,\r\n"), 2, SeparatorComma},
        {"trailing semicolon", QStringLiteral("1.5;\r"), 2, SeparatorSemicolon},
        {"trailing TAB without a line end", QStringLiteral("a\t\tb\t"), 4, SeparatorTab},
        {"nothing", QString(), 0, SeparatorNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataStore data;
        const PasteLayout layout = DetectPasteLayout(data, c.text);
        EXPECT_EQ(layout.fieldCount, c.fields);
        EXPECT_EQ(layout.separator, c.separator);
    }
}

TEST(DetectPasteLayout, ManyFieldsCountedInFull)
{
    // Past 32,767 fields a 16-bit count wrapped, and the paste stored nothing.
    for (const std::int32_t fields : {32767, 32768, 40000, 65537}) {
        SCOPED_TRACE(fields);
        DataStore data;
        const PasteLayout layout = DetectPasteLayout(data, QStringLiteral("1\t").repeated(fields - 1) + "1\r\n");
        EXPECT_EQ(layout.fieldCount, fields);
        EXPECT_EQ(layout.separator, SeparatorTab);
    }
}

class Paste : public testing::Test {
protected:
    void load(int n)
    {
        for (int i = 1; i <= n; ++i)
            addRecord(app->Data, i, 100 + i, 1.0);
        app->Data.DataPage = 1;
        FillDataPage(app->Data, grid);
    }

    // Pastes text with the current cell at row r, column c of page p.
    bool paste(const QString& text, int page, int r, int c)
    {
        app->Data.DataPage = page;
        FillDataPage(app->Data, grid);
        grid.setCurrentCell(r, c);
        clipboard.setText(text);
        return EditPasteData(*app, grid, clipboard, messages, host);
    }

    const DataStore& d() const { return app->Data; }

    ScopedDefaultLocale locale{QStringLiteral("C")};
    std::unique_ptr<AppState> app = emptyDataSet();
    MemoryGrid grid{DataGridRows, DataGridCols};
    MemoryClipboard clipboard;
    RecordingMessages messages;
    RecordingHost host;
};

TEST_F(Paste, TwoFieldsFromRowThreeOfPageTwo)
{
    load(40);
    ASSERT_TRUE(paste(QStringLiteral("1.5\t10.2\r\n2.5\t11.0\r\n"), 2, 3, 1));
    EXPECT_EQ(d().DataAge[23], 1.5);
    EXPECT_EQ(d().DataMeasure[23], 10.2);
    EXPECT_EQ(d().DataAge[24], 2.5);
    EXPECT_EQ(d().DataMeasure[24], 11.0);
    EXPECT_EQ(d().DataWeight[23], 1.0);  // weight and selector untouched
    EXPECT_EQ(d().DataAge[25], 25.0);
    EXPECT_EQ(d().DataRowCount, 40);
    EXPECT_EQ(d().DataColumnSet, 0);
    EXPECT_EQ(grid.text(3, 1), QStringLiteral("1.50"));  // the page is redrawn
    EXPECT_EQ(grid.row(), 3);  // the paste's first cell stays current
    EXPECT_EQ(grid.col(), 1);
    EXPECT_THAT(host.calls, ElementsAre("DisableSaveItems", "RefreshAfterDataChange"));
    EXPECT_EQ(d().DataState, 1);

    // From row 1 of page 2: records 21 and 22.
    ASSERT_TRUE(paste(QStringLiteral("1.5\t10.2\r\n2.5\t11.0\r\n"), 2, 1, 1));
    EXPECT_EQ(d().DataAge[20], 20.0);
    EXPECT_EQ(d().DataAge[21], 1.5);
    EXPECT_EQ(d().DataMeasure[22], 11.0);
    EXPECT_EQ(grid.text(1, 0), QStringLiteral("21"));
}

TEST_F(Paste, FromTheWeightColumnTheSecondFieldIsTheLabel)
{
    load(40);
    paste(QStringLiteral("1.5\t10.2\r\n2.5\t11.0\r\n"), 2, 3, 3);
    EXPECT_EQ(d().DataWeight[23], 1.5);
    EXPECT_EQ(d().DataSelector[23], QStringLiteral("10.2"));
    EXPECT_EQ(d().DataSelector[24], QStringLiteral("11.0"));
    EXPECT_EQ(d().DataAge[23], 23.0);
    EXPECT_EQ(d().DataColumnSet, 3);  // weight and selector columns now exist
    EXPECT_EQ(d().DataGroupCount, 3);  // the list was rebuilt: "", "10.2", "11.0"
}

TEST_F(Paste, TableOfTexts)
{
    using V = std::vector<double>;
    const double m = MissingValue;
    const struct {
        const char* name;
        QString text;
        int column;
        V age, measure, weight;  // records 1, 2, 3 after the paste at record 1
        std::int32_t rowCount;
    } cases[] = {
        {"five fields: four stored", QStringLiteral("1\t2\t3\tx\t5\r\n"), 1, {1, 2, 3}, {2, 102, 103},
         {3, 1, 1}, 3},
        {"blank runs", QStringLiteral("1   2\r\n3 4\r\n5  \r\n"), 1, {1, 3, 5}, {2, 4, m}, {1, 1, 1}, 3},
        {"letter, empty, number", QStringLiteral("a,,3\r\n"), 1, {m, 2, 3}, {m, 102, 103}, {3, 1, 1}, 3},
        {"no line end is one line", QStringLiteral("7.5 70"), 1, {7.5, 2, 3}, {70, 102, 103}, {1, 1, 1}, 3},
        {"blank before the line end", QStringLiteral("7 70 \r\n8 80 \r\n"), 1, {7, 8, 3},
         {70, 80, 103}, {1, 1, 1}, 3},
        {"LF line ends", QStringLiteral("7 70\n8 80\n9 90\n"), 1, {7, 8, 9}, {70, 80, 90}, {1, 1, 1}, 3},
        {"bare CR line ends", QStringLiteral("7\t70\r8\t80\r"), 1, {7, 8, 3}, {70, 80, 103}, {1, 1, 1}, 3},
        {"blanks after the last line end", QStringLiteral("7 70\r\n   "), 1, {7, 2, 3}, {70, 102, 103},
         {1, 1, 1}, 3},
        {"empty line between CR LF ends", QStringLiteral("7 70\r\n\r\n9 90\r\n"), 1, {7, m, 9},
         {70, m, 90}, {1, 1, 1}, 3},
        {"measurement column", QStringLiteral("70 2\r\n"), 2, {1, 2, 3}, {70, 102, 103}, {2, 1, 1}, 3},
        {"past the data", QStringLiteral("1\r\n2\r\n3\r\n4\r\n5\r\n"), 1, {1, 2, 3}, {101, 102, 103},
         {1, 1, 1}, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app = emptyDataSet();
        load(3);
        ASSERT_TRUE(paste(c.text, 1, 1, c.column));
        for (int k = 1; k <= 3; ++k) {
            EXPECT_EQ(d().DataAge[k], c.age[k - 1]) << k;
            EXPECT_EQ(d().DataMeasure[k], c.measure[k - 1]) << k;
            EXPECT_EQ(d().DataWeight[k], c.weight[k - 1]) << k;
        }
        EXPECT_EQ(d().DataRowCount, c.rowCount);
    }
    EXPECT_TRUE(messages.texts().empty());
}

TEST_F(Paste, AFirstLineEndingInItsSeparator)
{
    // A spreadsheet row whose last cell is empty: the first line ends in its separator.
    // Before, the line end was cut off before the separator was looked for, so the
    // first line seemed to hold one field (or, with a decimal comma, two: 1 and 5) and
    // the second line lost its measurement.
    const double m = MissingValue;
    const struct {
        const char* locale;
        QString text;
        double age1, measure1, age2, measure2;
    } cases[] = {
        {"C", QStringLiteral("1.5\t\n2.5\t3\n"), 1.5, m, 2.5, 3},
        {"C", QStringLiteral("1.5\t\r\n2.5\t3\r\n"), 1.5, m, 2.5, 3},
        {"C", QStringLiteral("1.5,\n2.5,3\n"), 1.5, m, 2.5, 3},
        {"C", QStringLiteral("1.5;\n2.5;3\n"), 1.5, m, 2.5, 3},
        {"de_DE", QStringLiteral("1,5\t\n2,5\t3\n"), 1.5, m, 2.5, 3},
        {"de_DE", QStringLiteral("2,\n3,4\n"), 2, m, 3, 4},  // a comma separates: whole numbers
        {"de_DE", QStringLiteral("1,5;\n2,5;3\n"), 1.5, m, 2.5, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.text.toStdString());
        const ScopedDefaultLocale locale{QString::fromLatin1(c.locale)};
        app = emptyDataSet();
        load(3);
        ASSERT_TRUE(paste(c.text, 1, 1, 1));
        EXPECT_EQ(d().DataAge[1], c.age1);
        EXPECT_EQ(d().DataMeasure[1], c.measure1);
        EXPECT_EQ(d().DataAge[2], c.age2);
        EXPECT_EQ(d().DataMeasure[2], c.measure2);
        EXPECT_EQ(d().DataWeight[2], 1.0);  // two fields: the weight stays
        EXPECT_EQ(d().DataAge[3], 3.0);
    }
    EXPECT_TRUE(messages.texts().empty());
}

TEST_F(Paste, ALineOfFortyThousandFieldsPastesWhatFits)
{
    // From the age column a line fills four columns; the other fields are left out.
    load(3);
    QString text = QStringLiteral("7.5\t70\t2\tboys");
    for (int f = 5; f <= 40000; ++f)
        text += QStringLiteral("\t%1").arg(f);
    ASSERT_TRUE(paste(text + "\r\n8.5\t80\r\n", 1, 1, 1));
    EXPECT_EQ(d().DataAge[1], 7.5);
    EXPECT_EQ(d().DataMeasure[1], 70.0);
    EXPECT_EQ(d().DataWeight[1], 2.0);
    EXPECT_EQ(d().DataSelector[1], QStringLiteral("boys"));
    EXPECT_EQ(d().DataAge[2], 8.5);
    EXPECT_EQ(d().DataMeasure[2], 80.0);
    EXPECT_EQ(d().DataWeight[2], MissingValue);
    EXPECT_EQ(d().DataRowCount, 3);
    EXPECT_TRUE(messages.texts().empty());
}

TEST_F(Paste, StopsAtTheLastRecordSlot)
{
    load(20);
    QString text;
    for (int i = 1; i <= 30; ++i)
        text += QStringLiteral("%1 %2\r\n").arg(i).arg(50 + i);
    // The message comes once the page shows the records pasted and the main window
    // has been told.
    const int row = RowOfRecord(99990, PageOfRecord(99990));
    bool shownOverThePaste = false;
    messages.whileShown = [&] {
        shownOverThePaste = grid.text(row, 1) == QStringLiteral("1.00")
                            && grid.text(20, 1) == QStringLiteral("11.00") && host.calls.size() == 2;
    };
    paste(text, PageOfRecord(99990), row, 1);
    messages.whileShown = nullptr;
    EXPECT_TRUE(shownOverThePaste);
    EXPECT_THAT(messages.texts(), ElementsAre(PasteIncomplete));
    EXPECT_EQ(d().DataRowCount, MaxRecords);
    EXPECT_EQ(d().DataAge[99990], 1.0);
    EXPECT_EQ(d().DataAge[MaxRecords], 11.0);
    EXPECT_EQ(d().DataMeasure[MaxRecords], 61.0);
    EXPECT_EQ(d().DataAge[21], MissingValue);  // the records between stay missing
    EXPECT_EQ(app->Work.WorkCount, 20 + 11);

    // A paste on the page after a full data set stores nothing and counts no record
    // beyond the last slot.
    paste(QStringLiteral("1 2\r\n"), PageOfRecord(MaxRecords) + 1, 5, 1);
    EXPECT_EQ(d().DataRowCount, MaxRecords);
    EXPECT_EQ(messages.texts().size(), 2u);
}

// A paste that leaves every record as it was changes nothing: no refit warning after a
// fit, nothing saved anew, no chart out of date, no new working set. An empty text (a
// copied empty cell) is no text: it says so. An empty text once warned of the refit,
// turned Save off and marked the charts out of date, and "There is no text on the
// Clipboard" came only with nothing on the clipboard at all.
TEST_F(Paste, APasteThatStoresNothingChangesNothing)
{
    const struct {
        const char* name;
        std::optional<QString> text;
        int row, col;  // the current cell on page 1
        std::vector<QString> said;
    } cases[] = {
        {"no text", std::nullopt, 1, 1, {NoClipboardText}},
        {"an empty text", QString(), 1, 1, {NoClipboardText}},
        {"blanks only", QStringLiteral("   "), 1, 1, {NoClipboardText}},
        {"an empty line", QStringLiteral("\n"), 30, 1, {NoClipboardText}},
        {"blank lines", QStringLiteral("  \r\n\r\n \r"), 30, 4, {NoClipboardText}},
        {"the values the records hold", QStringLiteral("2\t102\r\n3\t103\r\n"), 2, 1, {}},
        // Without a weight or selector column the grid shows the weight 1 and an empty
        // selector: pasted back, they change nothing, nor add a column.
        {"a weight cell as shown", QStringLiteral("1.00\r\n"), 5, 3, {}},
        {"whole records as shown", QStringLiteral("2\t102\t1.00\t\r\n3\t103\t1\t\r\n"), 2, 1, {}},
        {"weights and selectors as shown", QStringLiteral("1\t\r\n1\t\r\n"), 7, 3, {}},
        {"one of them, without a line end", QStringLiteral("104"), 4, 2, {}},
        {"an empty first line: no fields", QStringLiteral("\r\n7\t8\r\n"), 3, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app = emptyDataSet();
        load(25);
        app->Fit.FitDone = 1;
        app->Data.DataSaved = 1;
        app->Data.DataState = 0;
        host.calls.clear();
        messages.clear();
        grid.setCurrentCell(c.row, c.col);
        if (c.text)
            clipboard.setText(*c.text);
        else
            clipboard.clear();
        EXPECT_FALSE(EditPasteData(*app, grid, clipboard, messages, host));
        EXPECT_EQ(messages.texts(), c.said);
        EXPECT_TRUE(host.calls.empty());
        EXPECT_EQ(app->Fit.FitDone, 1);
        EXPECT_EQ(d().DataSaved, 1);
        EXPECT_EQ(d().DataState, 0);
        EXPECT_EQ(d().DataRowCount, 25);
        EXPECT_EQ(d().DataColumnSet, 0);
        for (int i = 1; i <= 25; ++i) {
            EXPECT_EQ(d().DataAge[i], i) << i;
            EXPECT_EQ(d().DataMeasure[i], 100 + i) << i;
        }
    }
    // A value that differs is a change, warned of before it is stored: a measurement,
    // or a weight alone, with or without a weight column before.
    const struct {
        const char* name;
        QString text;
        int row, col;
        bool weightColumn;         // the data set has one before the paste
        std::int16_t columnSet;    // after it
        int record;
        double measure, weight;
    } changes[] = {
        {"a measurement", QStringLiteral("2\t102\r\n3\t103.5\r\n"), 2, 1, false, 0, 3, 103.5, 1},
        {"a weight, no weight column before", QStringLiteral("1\r\n2.5\r\n"), 4, 3, false, 1, 5, 105, 2.5},
        {"a weight of a weight column", QStringLiteral("1\r\n2.5\r\n"), 4, 3, true, 1, 5, 105, 2.5},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        app = emptyDataSet();
        load(25);
        if (c.weightColumn)
            app->Data.DataColumnSet = 1;
        app->Fit.FitDone = 1;
        host.calls.clear();
        messages.clear();
        clipboard.setText(c.text);
        grid.setCurrentCell(c.row, c.col);
        EXPECT_TRUE(EditPasteData(*app, grid, clipboard, messages, host));
        EXPECT_EQ(messages.texts(), std::vector<QString>{RefitWarning});
        EXPECT_THAT(host.calls, ElementsAre("DisableSaveItems", "RefreshAfterDataChange"));
        EXPECT_EQ(d().DataMeasure[c.record], c.measure);
        EXPECT_EQ(d().DataWeight[c.record], c.weight);
        EXPECT_EQ(d().DataColumnSet, c.columnSet);
        EXPECT_EQ(d().DataSaved, 0);
    }
}

TEST_F(Paste, OwnCopyOfWholeColumnsPastesBackElsewhere)
{
    load(25);
    app->Data.DataSelector[2] = QStringLiteral("boys");
    const QString copied = BuildSelectionText(app->Data, 1, 4);
    paste(copied, 2, 6, 1);  // from record 26 on
    EXPECT_EQ(d().DataRowCount, 50);
    for (int i = 1; i <= 25; ++i) {
        EXPECT_EQ(d().DataAge[25 + i], d().DataAge[i]) << i;
        EXPECT_EQ(d().DataMeasure[25 + i], d().DataMeasure[i]) << i;
        EXPECT_EQ(d().DataSelector[25 + i], d().DataSelector[i]) << i;
    }
    EXPECT_EQ(d().DataSelector[27], QStringLiteral("boys"));
}

// Copy's text reads back to the same doubles through the paste and through typing, in
// every locale the toolkit knows, each with its own decimal separator ("." "," or the
// Arabic one), digit grouping and minus sign: age, measurement and weight copied
// together and each column alone (a lone column of decimal commas is no list of fields).
TEST_F(Paste, CopyReadsBackThroughPasteAndTypingInEveryLocale)
{
    const std::vector<double> values = {72.63536, -0.0005, 1234567.125, 3e-7, -4.5e20, 0.1, 100.0, 2.0 / 3.0};
    const auto n = static_cast<std::int32_t>(values.size());
    const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    // Records 1..n hold the values, rotated from column to column.
    const auto original = [&](std::int32_t k, int column) {
        return values[static_cast<std::size_t>((k - 1 + 3 * (column - ColumnAge)) % n)];
    };
    const auto value = [&](std::int32_t k, int column) {
        return column == ColumnAge ? d().DataAge[k] : column == ColumnMeasure ? d().DataMeasure[k] : d().DataWeight[k];
    };
    const QList<QLocale> locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    ASSERT_GT(locales.size(), 300);
    for (const QLocale& locale : locales) {
        SCOPED_TRACE((locale.bcp47Name() + QStringLiteral(" point ") + locale.decimalPoint()).toStdString());
        const ScopedDefaultLocale user{locale};
        ClearData(app->Data, app->Work);
        for (std::int32_t k = 1; k <= n; ++k)
            addRecord(app->Data, original(k, ColumnAge), original(k, ColumnMeasure), original(k, ColumnWeight));
        // Copy after a press on the header of the first column, stretched to the last;
        // the paste below the data, from that column on.
        std::int32_t below = n;
        const auto copyAndPaste = [&](int first, int last) {
            app->Data.DataPage = 1;
            FillDataPage(app->Data, grid);
            grid.setSelection(1, first, DataGridRows - 1, last);
            NoteGridSelection(app->Data, grid, true, false);
            EditCopyData(app->Data, grid, clipboard, app->Data.DataSelRow, app->Data.DataSelCol);
            const std::int32_t to = below + 1;
            ASSERT_TRUE(paste(*clipboard.text(), PageOfRecord(to), RowOfRecord(to, PageOfRecord(to)), first));
            for (std::int32_t k = 1; k <= n; ++k)
                for (int column = first; column <= last; ++column)
                    ASSERT_EQ(bits(value(to - 1 + k, column)), bits(original(k, column)))
                        << "record " << k << " column " << column << ": " << clipboard.text()->toStdString();
            below += n;
        };
        copyAndPaste(ColumnAge, ColumnWeight);
        for (int column = ColumnAge; column <= ColumnWeight; ++column)
            copyAndPaste(column, column);
        // Each field as Copy writes it, typed over a cell.
        for (std::int32_t k = 1; k <= n; ++k)
            for (int column = ColumnAge; column <= ColumnWeight; ++column) {
                const QString text = DataFieldExactText(app->Data, k, column);
                ASSERT_EQ(StoreTypedValue(app->Data, below + 1, column, text), TypedValue::Stored) << text.toStdString();
                ASSERT_EQ(bits(value(below + 1, column)), bits(original(k, column))) << text.toStdString();
            }
        ASSERT_TRUE(messages.entries().empty());
    }
}

// In a comma locale, fields with a digit that are no number (a decimal point, digit
// grouping) are counted and the question is asked before any record changes: Cancel
// leaves every record and the refit mark as they were; OK stores them as missing, as
// the file road does. Empty fields and words keep their old rule: missing, no question.
TEST_F(Paste, FieldsWithDigitsThatDoNotReadAreAskedAboutFirst)
{
    const ScopedDefaultLocale comma{QStringLiteral("de_DE")};
    const double m = MissingValue;
    const QString separator = QStringLiteral(
        "Some numbers on the Clipboard could not be read with the decimal separator \",\" that your "
        "settings expect.\n\n");
    const QString notNumbers =
        QStringLiteral("Some values on the Clipboard that should be numbers are not numbers.\n\n");
    const QString ending = QStringLiteral(
        " could not be read and would be missing.\n\nOK pastes them as missing values; Cancel "
        "leaves the data as they are.");
    const struct {
        QString text;
        QString question;  // empty: none
        double age1, measure1, age2;  // after the paste (OK)
    } cases[] = {
        {QStringLiteral("3.5\t99,5\r\n"), separator + "1 of 2 values with digits" + ending, m, 99.5, 2},
        {QStringLiteral("3,5\t99,5\r\n"), QString(), 3.5, 99.5, 2},
        {QStringLiteral("1.234,5\t99,5\r\n"), notNumbers + "1 of 2 values with digits" + ending, m, 99.5, 2},
        {QStringLiteral("abc\t99,5\r\n"), QString(), m, 99.5, 2},
        {QStringLiteral("\t99,5\r\n"), QString(), m, 99.5, 2},
        // Lines from R output or a web table.
        {QStringLiteral("3.5\t99.1\r\n4\t100.2\r\n"), separator + "3 of 4 values with digits" + ending, m, m, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        for (const Messages::Answer answer : {Messages::Answer::Cancel, Messages::Answer::Ok}) {
            app = emptyDataSet();
            load(3);
            app->Fit.FitDone = 1;
            messages.clear();
            host.calls.clear();
            const bool asked = !c.question.isEmpty();
            if (asked)
                messages.script({answer});
            else if (answer == Messages::Answer::Cancel)
                continue;  // nothing to cancel
            const bool written = paste(c.text, 1, 1, 1);
            std::vector<QString> want;
            if (asked)
                want.push_back(c.question);
            if (answer == Messages::Answer::Ok)
                want.push_back(RefitWarning);
            EXPECT_EQ(messages.texts(), want);
            if (answer == Messages::Answer::Cancel) {
                EXPECT_FALSE(written);
                EXPECT_EQ(d().DataAge[1], 1.0);
                EXPECT_EQ(d().DataMeasure[1], 101.0);
                EXPECT_EQ(d().DataAge[2], 2.0);
                EXPECT_EQ(d().DataMeasure[2], 102.0);
                EXPECT_EQ(app->Fit.FitDone, 1);
                EXPECT_TRUE(host.calls.empty());
            } else {
                EXPECT_TRUE(written);
                EXPECT_EQ(d().DataAge[1], c.age1);
                EXPECT_EQ(d().DataMeasure[1], c.measure1);
                EXPECT_EQ(d().DataAge[2], c.age2);
                EXPECT_EQ(d().DataRowCount, 3);
            }
        }
    }
}

}  // namespace
