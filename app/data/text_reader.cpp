#include "data/text_reader.h"

#include "data/locale_numbers.h"
#include "data/text_scan.h"

#include <QFile>
#include <QStringDecoder>

#include <cmath>

namespace {

const QString OpenError = QStringLiteral("Error encountered in opening file.");
const QString NotComplete = QStringLiteral(" Files not loaded completely.");
const QString NoRecord = QStringLiteral("No record could be read from the file.");

// The file's text. Files written on this platform are UTF-8; a file that is not valid
// UTF-8 is taken as 8-bit Latin-1 text, so that every byte still reads as a character.
bool readText(const QString& path, QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8);
    text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    return true;
}

// Walks the lines of a text: CR LF, CR and a bare LF each end one line.
class LineReader {
public:
    explicit LineReader(const QString& text) : m_text(text) {}

    bool next(QStringView& line)
    {
        const qsizetype n = m_text.size();
        if (m_pos >= n)
            return false;
        const QChar* const chars = m_text.constData();
        qsizetype end = m_pos;
        while (end < n && chars[end] != u'\r' && chars[end] != u'\n')
            ++end;
        line = QStringView(chars + m_pos, end - m_pos);
        m_pos = end;
        if (m_pos < n && chars[m_pos] == u'\r')
            ++m_pos;
        if (m_pos < n && chars[m_pos] == u'\n' && (m_pos == end || chars[m_pos - 1] == u'\r'))
            ++m_pos;
        return true;
    }

private:
    const QString& m_text;
    qsizetype m_pos = 0;
};

// The file's text, or its message under the given title and DataLoadError := 1.
bool readOrReport(DataStore& data, const QString& path, Messages& messages, const QString& title,
                  QString& text)
{
    if (readText(path, text))
        return true;
    messages.show(OpenError, title);
    data.DataLoadError = 1;
    return false;
}

bool holdsMoreThanBlanks(QStringView line)
{
    for (const QChar c : line)
        if (c != u' ')
            return true;
    return false;
}

// A numeric field's value, or the missing value.
double numberOrMissing(QStringView field)
{
    if (field.isEmpty())
        return MissingValue;
    return parseUserNumber(field.toString()).value_or(MissingValue);
}

// A fixed-format number: a field with "." stands as written, any other is scaled by
// the variable's implied decimals.
double fixedNumberOrMissing(QStringView field, std::int32_t decimals)
{
    const double value = numberOrMissing(field);
    if (isMissing(value) || field.contains(u'.'))
        return value;
    return value / std::pow(10.0, decimals);
}

// Columns first..last (1-based, inclusive) of a line; columns past its end give a
// shorter or empty field.
QStringView columns(QStringView line, std::int32_t first, std::int32_t last)
{
    if (first < 1 || last < first || first > line.size())
        return {};
    return line.mid(first - 1, last - first + 1);
}

// Keeps record i when it has an age or a measurement. A dropped line gives its slot
// back with the weight and label a cleared store holds, so that nothing of it is left
// for a record typed or read into that slot later.
void keepOrDrop(DataStore& data, std::int32_t& i)
{
    if (isMissing(data.DataAge[i]) && isMissing(data.DataMeasure[i])) {
        data.DataWeight[i] = 1.0;
        data.DataSelector[i].clear();
        --i;
    } else {
        data.DataRowNo[i] = i;
    }
}

template <class GetField>
void readRecordFree(DataStore& data, const QString& line, std::int32_t& i, GetField getField)
{
    data.DataAge[i] = numberOrMissing(getField(line, data.DataFieldAge));
    data.DataMeasure[i] = numberOrMissing(getField(line, data.DataFieldMeasure));
    if (data.DataFieldWeight > 0)
        data.DataWeight[i] = numberOrMissing(getField(line, data.DataFieldWeight));
    if (data.DataFieldSelector > 0)
        data.DataSelector[i] = getField(line, data.DataFieldSelector);
    keepOrDrop(data, i);
}

using RecordReader = void (*)(DataStore&, const QString&, std::int32_t&);

RecordReader recordReaderOf(const DataStore& data)
{
    if (data.DataFormat == 2)
        return ReadRecordFixed;
    if (data.DataFormat != 1)
        return nullptr;
    switch (data.DataSeparator) {
    case SeparatorBlank: return ReadRecordSpace;
    case SeparatorTab: return ReadRecordTab;
    case SeparatorComma: return ReadRecordComma;
    case SeparatorSemicolon: return ReadRecordSemicolon;
    default: return nullptr;
    }
}

}  // namespace

void ReadTextPreview(DataStore& data, const QString& path, Messages& messages)
{
    data.DataLoadError = 0;
    data.DataSeparator = SeparatorNone;
    data.DataFormat = 0;
    data.DataPreviewCount = 0;
    QString text;
    if (!readOrReport(data, path, messages, TextEditorTitle, text))
        return;
    LineReader lines(text);
    QStringView line;
    QString last;
    std::int32_t n = 0;
    while (lines.next(line)) {
        ++n;
        // A line of data after the preview still decides the separator.
        if (holdsMoreThanBlanks(line))
            last = line.toString();
        if (n > MaxPreviewLines)
            break;
        data.DataPreview[n] = line.toString();
        data.DataPreviewCount = n;
    }
    std::int16_t separator = SeparatorNone;
    DetectSeparator(data, last, separator);
    data.DataSeparator = separator;
}

void DetectSeparator(DataStore& data, const QString& line, std::int16_t& separator)
{
    separator = SeparatorNone;
    const auto usable = [&line](QChar c) {
        const auto first = line.indexOf(c) + 1;  // 1-based, 0 when absent
        return first > 0 && first < line.size();
    };
    if (usable(u' '))
        separator = SeparatorBlank;
    if (usable(u';'))
        separator = SeparatorSemicolon;
    if (usable(u'\t'))
        separator = SeparatorTab;
    if (usable(u',') && separator == SeparatorNone)
        separator = SeparatorComma;
    if (usable(u'.'))
        data.DataDecimalComma = 0;
    else
        data.DataDecimalComma = line.contains(u',') && separator != SeparatorComma ? 1 : 0;
}

void ReadTextDataFile(DataStore& data, const QString& path, Messages& messages)
{
    data.DataLoadError = 0;
    data.DataMissingCount = 0;
    data.DataNonPositiveCount = 0;
    data.DataRowCount = 0;
    QString text;
    if (!readOrReport(data, path, messages, ProgramTitle, text))
        return;
    std::int32_t count = 0;
    if (const RecordReader read = recordReaderOf(data)) {
        LineReader lines(text);
        QStringView view;
        while (lines.next(view)) {
            if (view.isEmpty())
                continue;
            ++count;
            if (count > MaxRecords) {
                messages.show(NotComplete, ProgramTitle);
                count = MaxRecords;
                break;
            }
            read(data, view.toString(), count);
        }
    }
    if (count == 0) {
        messages.show(NoRecord, ProgramTitle);
        data.DataLoadError = 1;
        return;
    }
    data.DataRowCount = count;
    data.DataPath = data.DataOpenPath;
}

void ReadRecordSpace(DataStore& data, const QString& line, std::int32_t& i)
{
    readRecordFree(data, line, i, GetFieldSpace);
}

void ReadRecordTab(DataStore& data, const QString& line, std::int32_t& i)
{
    readRecordFree(data, line, i, GetFieldTab);
}

void ReadRecordComma(DataStore& data, const QString& line, std::int32_t& i)
{
    readRecordFree(data, line, i, GetFieldComma);
}

void ReadRecordSemicolon(DataStore& data, const QString& line, std::int32_t& i)
{
    readRecordFree(data, line, i, GetFieldSemicolon);
}

void ReadRecordFixed(DataStore& data, const QString& line, std::int32_t& i)
{
    data.DataAge[i] = fixedNumberOrMissing(
        columns(line, data.DataFixAgeStart, data.DataFixAgeEnd), data.DataFixAgeDecimals);
    data.DataMeasure[i] = fixedNumberOrMissing(
        columns(line, data.DataFixMeasureStart, data.DataFixMeasureEnd),
        data.DataFixMeasureDecimals);
    if (data.DataFixWeightStart > 0 && data.DataFixWeightEnd > 0)
        data.DataWeight[i] = fixedNumberOrMissing(
            columns(line, data.DataFixWeightStart, data.DataFixWeightEnd),
            data.DataFixWeightDecimals);
    if (data.DataFixSelectorStart > 0 && data.DataFixSelectorEnd > 0)
        data.DataSelector[i] =
            columns(line, data.DataFixSelectorStart, data.DataFixSelectorEnd).toString();
    keepOrDrop(data, i);
}
