#include "model/data_paste.h"

#include "data/data_columns.h"
#include "data/locale_numbers.h"
#include "data/number_format.h"
#include "data/text_reader.h"
#include "data/text_scan.h"
#include "model/fit_data.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr QChar Cr = u'\r';
constexpr QChar Lf = u'\n';
constexpr QChar Blank = u' ';

QChar separatorChar(std::int16_t separator)
{
    switch (separator) {
    case SeparatorTab: return u'\t';
    case SeparatorComma: return u',';
    case SeparatorSemicolon: return u';';
    default: return u' ';
    }
}

// The next line of the text as NextLine finds it (CR, CR LF, CR CR or LF end one
// line; the last line ends at the trimmed length), found in one pass so that a long
// text with CR or LF line ends only is read in linear time. line gets the line
// without its line end.
void nextPasteLine(std::int32_t& pos, std::int32_t trimmed, const QString& text, QString& line)
{
    const std::int32_t start = pos;
    const auto size = static_cast<std::int32_t>(text.size());
    for (std::int32_t i = start; i < size; ++i) {
        const QChar c = text[i];
        if (c == Lf || c == Cr) {
            line = text.mid(start, i - start);
            pos = i + 1;
            if (c == Cr && pos < size && (text[pos] == Lf || text[pos] == Cr))
                ++pos;
            return;
        }
    }
    pos = std::max(trimmed, start);
    line = text.mid(start, pos - start);
}

// A number with a decimal comma in the user's locale ("72,6", "-4,5E+20"): its one
// comma stands between two digits.
bool isDecimalCommaNumber(const QString& text)
{
    const auto comma = text.indexOf(u',');
    return comma > 0 && comma + 1 < text.size() && text.indexOf(u',', comma + 1) < 0 && text[comma - 1].isDigit()
           && text[comma + 1].isDigit() && parseUserNumber(text).has_value();
}

// Column sets that one line fills: from the current column, so many fields.
struct RowTarget {
    int firstColumn = ColumnAge;
    int fields = 0;
};

RowTarget rowTarget(int column, std::int32_t fieldCount)
{
    switch (column) {
    case ColumnAge: return {ColumnAge, std::min<int>(fieldCount, 4)};
    case ColumnMeasure: return {ColumnMeasure, std::min<int>(fieldCount, 3)};
    case ColumnWeight: return {ColumnWeight, std::min<int>(fieldCount, 2)};
    case ColumnSelector: return {ColumnSelector, 1};  // every line, whatever the count
    default: return {column, 0};
    }
}

// One line of the paste as read, before anything is stored: the numbers of the
// target's numeric columns (age, measurement, weight in order; missing where a field
// did not read) and the selector's text.
struct PastedRow {
    std::array<double, 3> numbers{MissingValue, MissingValue, MissingValue};
    QString selector;
};

// One line read for the target's columns: its fields from the left; a line with fewer
// fields gives empty ones, hence missing values, for the rest. Fields with a digit that
// did not read are counted.
PastedRow readRow(const QString& line, std::int16_t separator, const RowTarget& target,
                  UnreadNumberCounts& unread, std::int32_t& numbersRead)
{
    PastedRow row;
    std::int32_t start = 0, pos = 0, len = 0;
    for (int f = 0; f < target.fields; ++f) {
        NextField(start, pos, len, line, separator);
        const QString field = ScannedPiece(line, start, len);
        const int column = target.firstColumn + f;
        if (column == ColumnSelector) {
            row.selector = field;
        } else if (column >= ColumnAge && column <= ColumnWeight) {
            const UserNumberField read = ReadUserNumberField(field);
            unread.count(read.reading);
            numbersRead += read.value ? 1 : 0;
            row.numbers[static_cast<std::size_t>(column - ColumnAge)] = read.value.value_or(MissingValue);
        }
    }
    return row;
}

// Record k gets the row's values in the target's columns; the others keep theirs.
void storeRow(DataStore& data, const PastedRow& row, std::int32_t k, const RowTarget& target)
{
    for (int f = 0; f < target.fields; ++f) {
        switch (target.firstColumn + f) {
        case ColumnAge: data.DataAge[k] = row.numbers[0]; break;
        case ColumnMeasure: data.DataMeasure[k] = row.numbers[1]; break;
        case ColumnWeight: data.DataWeight[k] = row.numbers[2]; break;
        case ColumnSelector: data.DataSelector[k] = row.selector; break;
        default: break;
        }
    }
}

// Whether storing the row into record k would change a value the record holds.
bool rowChanges(const DataStore& data, const PastedRow& row, std::int32_t k, const RowTarget& target)
{
    for (int f = 0; f < target.fields; ++f) {
        bool differs = false;
        switch (target.firstColumn + f) {
        case ColumnAge: differs = data.DataAge[k] != row.numbers[0]; break;
        case ColumnMeasure: differs = data.DataMeasure[k] != row.numbers[1]; break;
        case ColumnWeight: differs = data.DataWeight[k] != row.numbers[2]; break;
        case ColumnSelector: differs = data.DataSelector[k] != row.selector; break;
        default: break;
        }
        if (differs)
            return true;
    }
    return false;
}

}  // namespace

PasteLayout DetectPasteLayout(DataStore& data, const QString& text)
{
    PasteLayout layout;
    qsizetype end = 0;
    while (end < text.size() && text[end] != Cr && text[end] != Lf)
        ++end;
    const QString content = TrimBlanks(text.left(end));
    if (content.isEmpty())
        return layout;
    // The line keeps a line end after its content (a text without one gets it too), so
    // a separator that ends the content is followed by something and counts: a row
    // whose last cell is empty has as many fields as the rows below it.
    const QString line = content + Cr;
    DetectSeparator(data, line, layout.separator);
    // Where the user writes a decimal comma, a column of numbers copied alone ("72,6")
    // is one field a line, not two whole numbers.
    if (layout.separator == SeparatorComma && LocaleDecimalPoint() == u',' && isDecimalCommaNumber(content))
        layout.separator = SeparatorNone;
    const QChar separator = separatorChar(layout.separator);
    // One pass: after each separator the blanks that follow it belong to it (a run of
    // blanks is one separator), and the search goes on from there.
    qsizetype from = 0;
    for (;;) {
        ++layout.fieldCount;
        const qsizetype found = line.indexOf(separator, from);
        if (found < 0)
            break;
        from = found + 1;
        while (from < line.size() && line[from] == Blank)
            ++from;
    }
    return layout;
}

bool EditPasteData(AppState& app, DataGrid& grid, const Clipboard& clipboard, Messages& messages,
                   DataChangeHost& host)
{
    // An empty text (a copied empty cell), or one of blanks and line ends only, is no
    // text to paste either.
    const std::optional<QString> clip = clipboard.text();
    if (!clip || std::all_of(clip->cbegin(), clip->cend(), [](QChar c) { return c == Blank || c == Cr || c == Lf; })) {
        messages.show(NoClipboardText, ProgramTitle);
        return false;
    }
    DataStore& data = app.Data;
    std::int16_t hasWeight = 0;
    std::int16_t hasSelector = 0;
    GetWeightGroupFlags(data, hasWeight, hasSelector);
    const QString& text = *clip;
    const int row = grid.row();
    const int column = grid.col();
    std::int32_t k = RecordOfRow(data.DataPage, row) - 1;
    const PasteLayout layout = DetectPasteLayout(data, text);
    const RowTarget target = rowTarget(column, layout.fieldCount);
    const int lastColumn = target.firstColumn + target.fields - 1;
    const bool fillsWeight = target.fields > 0 && target.firstColumn <= ColumnWeight
                             && lastColumn >= ColumnWeight;
    const bool fillsSelector = target.fields > 0 && lastColumn >= ColumnSelector;

    // Every line is read before any record changes, so that the question on values
    // that did not read comes while Cancel can still leave the data as they were.
    const std::int32_t first = k + 1;
    std::vector<PastedRow> rows;
    UnreadNumberCounts unread;
    std::int32_t numbersRead = 0;
    bool incomplete = false;
    const std::int32_t trimmed = TrimmedLength(text);
    std::int32_t pos = 0;
    QString line;
    while (pos < trimmed) {
        nextPasteLine(pos, trimmed, text, line);
        if (k + 1 > MaxRecords) {
            incomplete = true;
            break;
        }
        ++k;
        rows.push_back(readRow(line, layout.separator, target, unread, numbersRead));
    }
    if (const QString question = UnreadPasteQuestion(unread, numbersRead + unread.total());
        !question.isEmpty()
        && messages.ask(question, Messages::Buttons::OkCancel, ProgramTitle) != Messages::Answer::Ok)
        return false;

    // A paste that starts past the last record slot stores nothing and never counts
    // records beyond it.
    const std::int32_t rowCount = std::max(data.DataRowCount, std::min(k, MaxRecords));
    const bool newWeight = !rows.empty() && fillsWeight && hasWeight == 0;
    const bool newSelector = !rows.empty() && fillsSelector && hasSelector == 0;
    // Without a weight (selector) column the records hold the weight 1 (an empty
    // selector) the grid shows, so pasting those values back changes nothing either;
    // the new column counts only with a record that changes.
    bool changes = rowCount != data.DataRowCount;
    for (std::size_t i = 0; i < rows.size() && !changes; ++i)
        changes = rowChanges(data, rows[i], first + static_cast<std::int32_t>(i), target);
    // A paste that leaves every record as it was changes nothing else either: no refit
    // warning, no chart out of date, nothing to save.
    if (!changes) {
        if (incomplete)
            messages.show(PasteIncomplete, ProgramTitle);
        return false;
    }

    // The refit warning comes before the data change.
    WarnRefitAfterEdit(app.Fit, messages);
    for (std::size_t i = 0; i < rows.size(); ++i)
        storeRow(data, rows[i], first + static_cast<std::int32_t>(i), target);
    if (newWeight)
        hasWeight = 1;
    if (newSelector)
        hasSelector = 1;
    data.DataRowCount = rowCount;

    FillDataPage(data, grid);
    // The paste's first cell stays current, where the user put it.
    grid.setCurrentCell(row, column);
    NoteGridSelection(data, grid);
    SetWeightGroupMode(data, app.Work, hasWeight, hasSelector);
    host.DisableSaveItems();
    PrepareFitData(app, hasSelector == 1 ? 1 : 0);
    host.RefreshAfterDataChange();
    data.DataSaved = 0;
    // Said once the grid shows the records pasted.
    if (incomplete)
        messages.show(PasteIncomplete, ProgramTitle);
    return true;
}

QString UnreadPasteQuestion(const UnreadNumberCounts& unread, std::int32_t digitFields)
{
    if (unread.total() == 0)
        return {};
    const QString cause =
        unread.otherSeparator > 0
            ? QStringLiteral("Some numbers on the Clipboard could not be read with the decimal "
                             "separator \"%1\" that your settings expect.")
                  .arg(LocaleDecimalPoint())
            : QStringLiteral("Some values on the Clipboard that should be numbers are not numbers.");
    return cause
           + QStringLiteral("\n\n%1 of %2 values with digits could not be read and would be missing.\n\n"
                            "OK pastes them as missing values; Cancel leaves the data as they are.")
                 .arg(unread.total())
                 .arg(digitFields);
}
