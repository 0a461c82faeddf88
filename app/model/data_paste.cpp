#include "model/data_paste.h"

#include "data/data_columns.h"
#include "data/locale_numbers.h"
#include "data/text_reader.h"
#include "data/text_scan.h"
#include "model/fit_data.h"

#include <algorithm>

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

double numberOrMissing(const QString& field)
{
    if (field.isEmpty())
        return MissingValue;
    return parseUserNumber(field).value_or(MissingValue);
}

// One line into record k: its fields from the left into the target's columns; a line
// with fewer fields gives empty ones, hence missing values, for the rest.
void pasteRow(DataStore& data, const QString& line, std::int32_t k, std::int16_t separator,
              const RowTarget& target)
{
    std::int32_t start = 0, pos = 0, len = 0;
    for (int f = 0; f < target.fields; ++f) {
        NextField(start, pos, len, line, separator);
        const QString field = ScannedPiece(line, start, len);
        switch (target.firstColumn + f) {
        case ColumnAge: data.DataAge[k] = numberOrMissing(field); break;
        case ColumnMeasure: data.DataMeasure[k] = numberOrMissing(field); break;
        case ColumnWeight: data.DataWeight[k] = numberOrMissing(field); break;
        case ColumnSelector: data.DataSelector[k] = field; break;
        default: break;
        }
    }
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
    const std::optional<QString> clip = clipboard.text();
    if (!clip) {
        messages.show(NoClipboardText, ProgramTitle);
        return false;
    }
    DataStore& data = app.Data;
    std::int16_t hasWeight = 0;
    std::int16_t hasSelector = 0;
    GetWeightGroupFlags(data, hasWeight, hasSelector);
    const QString& text = *clip;
    const int column = grid.col();
    std::int32_t k = RecordOfRow(data.DataPage, grid.row()) - 1;
    const PasteLayout layout = DetectPasteLayout(data, text);
    const RowTarget target = rowTarget(column, layout.fieldCount);
    const int lastColumn = target.firstColumn + target.fields - 1;
    const bool fillsWeight = target.fields > 0 && target.firstColumn <= ColumnWeight
                             && lastColumn >= ColumnWeight;
    const bool fillsSelector = target.fields > 0 && lastColumn >= ColumnSelector;

    const std::int32_t trimmed = TrimmedLength(text);
    std::int32_t pos = 0;
    QString line;
    while (pos < trimmed) {
        nextPasteLine(pos, trimmed, text, line);
        if (k + 1 > MaxRecords) {
            messages.show(PasteIncomplete, ProgramTitle);
            break;
        }
        ++k;
        pasteRow(data, line, k, layout.separator, target);
        if (fillsWeight)
            hasWeight = 1;
        if (fillsSelector)
            hasSelector = 1;
    }
    // A paste that starts past the last record slot stores nothing and never counts
    // records beyond it.
    data.DataRowCount = std::max(data.DataRowCount, std::min(k, MaxRecords));

    FillDataPage(data, grid);
    WarnRefitAfterEdit(app.Fit, messages);
    SetWeightGroupMode(data, app.Work, hasWeight, hasSelector);
    host.DisableSaveItems();
    PrepareFitData(app, hasSelector == 1 ? 1 : 0);
    host.RefreshAfterDataChange();
    data.DataSaved = 0;
    return true;
}
