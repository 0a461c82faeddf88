#include "data/text_reader.h"

#include "data/file_text.h"
#include "data/locale_numbers.h"
#include "data/number_format.h"
#include "data/text_scan.h"

#include <QByteArrayView>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

const QString NotComplete = QStringLiteral(" Files not loaded completely.");
const QString NoRecord = QStringLiteral("No record could be read from the file.");

// Text data files written on this platform are UTF-8; a file that is not valid UTF-8
// is taken as 8-bit Latin-1 text, so that every byte still reads as a character. The
// file is read a line at a time: at no point is more of it in memory than one line and
// one chunk of the file (the preview holds its own lines).
constexpr char Utf8ByteOrderMark[] = "\xEF\xBB\xBF";

enum class Encoding { Utf8, Latin1 };

// One line's bytes as text; the byte order mark that may open a UTF-8 file is dropped.
QString decodeLine(const QByteArray& bytes, Encoding encoding, bool firstLine)
{
    if (encoding == Encoding::Latin1)
        return QString::fromLatin1(bytes);
    if (firstLine && bytes.startsWith(Utf8ByteOrderMark))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    return QString::fromUtf8(bytes);
}

bool validUtf8(const QByteArray& bytes) { return QByteArrayView(bytes).isValidUtf8(); }

// No record read: when numbers were written with the other decimal separator, the
// message says so, since the fields given were right and only the settings disagree.
QString noRecordMessage(const DataStore& data)
{
    if (data.DataOtherSeparatorCount == 0)
        return NoRecord;
    return NoRecord
           + QStringLiteral("\n\nIts numbers are written with the decimal separator \"%1\", and your "
                            "settings expect \"%2\". Change the regional settings or the file so "
                            "that the two agree, and open the file again.")
                 .arg(OtherDecimalPoint(), LocaleDecimalPoint());
}

// A free-format file none of whose lines holds a separator cannot be cut into fields:
// the message says so and shows the first line of data, so that the user sees why.
QString noSeparatorMessage(const DataStore& data)
{
    for (std::int32_t n = 1; n <= data.DataPreviewCount; ++n) {
        const QString& line = data.DataPreview[n];
        if (line.trimmed().isEmpty())
            continue;
        return NoRecord
               + QStringLiteral("\n\nNo line of the file holds a blank, TAB, comma or semicolon between two "
                                "values, so none can be cut into fields: line %1 reads \"%2\".")
                     .arg(n)
                     .arg(QuotedText(line));
    }
    return NoRecord;
}

// Text saved as UTF-16 or UTF-32 holds two or four bytes per character, all but one of
// them zero for every character of plain text: read as 8-bit text its numbers never
// read. It is refused with its name, with a byte-order mark or without.
enum class WideText { No, Utf16LittleEndian, Utf16BigEndian, Utf32LittleEndian, Utf32BigEndian };

QString wideTextName(WideText text)
{
    switch (text) {
    case WideText::Utf16LittleEndian: return QStringLiteral("UTF-16 LE");
    case WideText::Utf16BigEndian: return QStringLiteral("UTF-16 BE");
    case WideText::Utf32LittleEndian: return QStringLiteral("UTF-32 LE");
    case WideText::Utf32BigEndian: return QStringLiteral("UTF-32 BE");
    case WideText::No: break;
    }
    return {};
}

// Bytes of the file's start that decide whether it is UTF-16 or UTF-32.
constexpr qint64 WideTextSampleBytes = 4096;

// Which of the units of `unit` bytes hold a character of plain text with every other
// byte zero: the character's byte first (little-endian) or last (big-endian). When more
// than half of them do, the text is of that width and order.
WideText detectUnits(const QByteArray& head, qsizetype unit, WideText little, WideText big)
{
    const qsizetype units = head.size() / unit;
    if (units < 2)
        return WideText::No;
    qsizetype littleCount = 0;
    qsizetype bigCount = 0;
    for (qsizetype i = 0; i < units; ++i) {
        const QByteArrayView bytes(head.constData() + i * unit, unit);
        const auto zeroBetween = [&](qsizetype from, qsizetype to) {
            return std::all_of(bytes.begin() + from, bytes.begin() + to, [](char b) { return b == 0; });
        };
        littleCount += bytes.front() != 0 && zeroBetween(1, unit) ? 1 : 0;
        bigCount += bytes.back() != 0 && zeroBetween(0, unit - 1) ? 1 : 0;
    }
    if (2 * littleCount > units)
        return little;
    if (2 * bigCount > units)
        return big;
    return WideText::No;
}

WideText detectWideText(const QString& path)
{
    QFile file;
    if (OpenPlainFile(file, path) != OpenedFile::Opened)
        return WideText::No;
    const QByteArray head = file.read(WideTextSampleBytes);
    // The UTF-32 marks first: the little-endian one begins with UTF-16's.
    if (head.startsWith(QByteArrayView("\xFF\xFE\0\0", 4)))
        return WideText::Utf32LittleEndian;
    if (head.startsWith(QByteArrayView("\0\0\xFE\xFF", 4)))
        return WideText::Utf32BigEndian;
    if (head.startsWith("\xFF\xFE"))
        return WideText::Utf16LittleEndian;
    if (head.startsWith("\xFE\xFF"))
        return WideText::Utf16BigEndian;
    // Without a mark, by the zero bytes; 8-bit text holds none at all.
    if (const WideText utf32 = detectUnits(head, 4, WideText::Utf32LittleEndian, WideText::Utf32BigEndian);
        utf32 != WideText::No)
        return utf32;
    return detectUnits(head, 2, WideText::Utf16LittleEndian, WideText::Utf16BigEndian);
}

// A UTF-16 or UTF-32 file named with its encoding and refused; DataLoadError := 1.
bool refuseWideText(DataStore& data, const QString& path, Messages& messages)
{
    const WideText wide = detectWideText(path);
    if (wide == WideText::No)
        return false;
    messages.show(WideTextRefused(wideTextName(wide)), ProgramTitle);
    data.DataLoadError = 1;
    return true;
}

// The message of a file that cannot be read, under the given title; DataLoadError := 1.
void reportOpenError(DataStore& data, Messages& messages, const QString& title)
{
    messages.show(ReadFailedMessage, title);
    data.DataLoadError = 1;
}

// A file that did not open, told as every reader of a chosen file tells it.
void reportNotOpened(DataStore& data, const QString& path, Messages& messages, const QString& title)
{
    messages.show(FileFailureMessage(path, FileUse::Read), title);
    data.DataLoadError = 1;
}

// The record slots a first pass filled, as a cleared store holds them, before the file
// is read again in another encoding.
void clearRecords(DataStore& data, std::int32_t count)
{
    for (std::int32_t i = 1; i <= count; ++i) {
        data.DataAge[i] = MissingValue;
        data.DataMeasure[i] = MissingValue;
        data.DataWeight[i] = 1.0;
        data.DataSelector[i].clear();
    }
}

bool holdsMoreThanBlanks(QStringView line)
{
    for (const QChar c : line)
        if (c != u' ')
            return true;
    return false;
}

// A numeric field's value, or the missing value. A field that holds a digit and still
// is no number in the user's locale is counted: it was meant as a number, most often
// with the other decimal separator. Names, "NA" and other codes without a digit are
// not counted.
double readNumber(DataStore& data, QStringView field)
{
    const UserNumberField read = ReadUserNumberField(field);
    if (IsUnreadNumber(read.reading))
        ++data.DataUnreadNumberCount;
    if (read.reading == FieldReading::OtherSeparator)
        ++data.DataOtherSeparatorCount;
    return read.value.value_or(MissingValue);
}

// A fixed-format number: a field with "." stands as written, any other is scaled by
// the variable's implied decimals. Decimals outside their range, or a value that the
// scaling takes out of the doubles, give the missing value.
double fixedNumberOrMissing(DataStore& data, QStringView field, std::int32_t decimals)
{
    const double value = readNumber(data, field);
    if (isMissing(value) || field.contains(u'.'))
        return value;
    if (!ImpliedDecimalsAccepted(decimals))
        return MissingValue;
    const double scaled = value / std::pow(10.0, decimals);
    return std::isfinite(scaled) ? scaled : MissingValue;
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
        ++data.DataSkippedLineCount;
        --i;
    } else {
        data.DataRowNo[i] = i;
    }
}

template <class GetField>
void readRecordFree(DataStore& data, const QString& line, std::int32_t& i, GetField getField)
{
    data.DataAge[i] = readNumber(data, getField(line, data.DataFieldAge));
    data.DataMeasure[i] = readNumber(data, getField(line, data.DataFieldMeasure));
    if (data.DataFieldWeight > 0)
        data.DataWeight[i] = readNumber(data, getField(line, data.DataFieldWeight));
    if (data.DataFieldSelector > 0)
        data.DataSelector[i] = getField(line, data.DataFieldSelector);
    keepOrDrop(data, i);
}

// The separator of a file is the one most of its lines share. One line alone does not
// decide it: a last line cut short by a copy that stopped ("8.6"), a closing word or a
// header holds no separator or another one, and would leave the whole file unread. Lines
// without a separator have no say; between separators that as many lines share, the one
// of the later line wins, as the last line once decided alone.
class SeparatorVote {
public:
    void add(DataStore& data, const QString& line)
    {
        if (!holdsMoreThanBlanks(line))
            return;
        std::int16_t separator = SeparatorNone;
        DetectSeparator(data, line, separator);
        if (separator <= SeparatorNone || separator > SeparatorSemicolon)
            return;
        Tally& tally = m_tallies[static_cast<std::size_t>(separator)];
        ++tally.lines;
        tally.lastLine = line;
        tally.order = ++m_seen;
    }

    // A line of the separator most lines share, the last such line, which also decides
    // the decimal comma; an empty line when no line holds a separator.
    QString decidingLine() const
    {
        const Tally* best = nullptr;
        for (const Tally& tally : m_tallies) {
            if (tally.lines == 0)
                continue;
            if (best == nullptr || tally.lines > best->lines
                || (tally.lines == best->lines && tally.order > best->order))
                best = &tally;
        }
        return best != nullptr ? best->lastLine : QString();
    }

private:
    struct Tally {
        std::int32_t lines = 0;
        QString lastLine;
        std::int32_t order = 0;  // when its last line came
    };
    std::array<Tally, SeparatorSemicolon + 1> m_tallies{};
    std::int32_t m_seen = 0;
};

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
    FileLines file;
    if (!file.open(path))
        return reportNotOpened(data, path, messages, TextEditorTitle);
    // Refused before the data-type dialog, whose preview would show the text as 8-bit
    // characters with gaps.
    if (refuseWideText(data, path, messages))
        return;
    // The preview's lines and the line after them, cut to what a preview can show; the
    // encoding is decided on them once they are all read.
    std::vector<QByteArray> lines;
    bool utf8 = true;
    QByteArray bytes;
    FileLines::Result r = FileLines::Result::End;
    while (lines.size() <= static_cast<std::size_t>(MaxPreviewLines)
           && (r = file.nextBytes(bytes)) == FileLines::Result::Line) {
        utf8 = utf8 && validUtf8(bytes);
        if (bytes.size() > MaxPreviewLineBytes)
            bytes.truncate(MaxPreviewLineBytes);
        lines.push_back(bytes);
    }
    if (lines.size() <= static_cast<std::size_t>(MaxPreviewLines) && r == FileLines::Result::Failed)
        return reportOpenError(data, messages, TextEditorTitle);
    const Encoding encoding = utf8 ? Encoding::Utf8 : Encoding::Latin1;
    SeparatorVote vote;
    std::int32_t n = 0;
    for (const QByteArray& kept : lines) {
        ++n;
        const QString line = decodeLine(kept, encoding, n == 1);
        // A line of data after the preview still has its say on the separator.
        vote.add(data, line);
        if (n > MaxPreviewLines)
            break;
        data.DataPreview[n] = line;
        data.DataPreviewCount = n;
    }
    std::int16_t separator = SeparatorNone;
    DetectSeparator(data, vote.decidingLine(), separator);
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
    const RecordReader read = recordReaderOf(data);
    if (refuseWideText(data, path, messages))
        return;
    std::int32_t count = 0;
    // Read as UTF-8 first; at the first line that is not, the file is read once more
    // from its start as Latin-1.
    for (const Encoding encoding : {Encoding::Utf8, Encoding::Latin1}) {
        FileLines file;
        if (!file.open(path))
            return reportNotOpened(data, path, messages, ProgramTitle);
        clearRecords(data, count);
        count = 0;
        data.DataUnreadNumberCount = 0;
        data.DataSkippedLineCount = 0;
        data.DataOtherSeparatorCount = 0;
        if (!read)
            break;
        bool firstLine = true;
        bool otherEncoding = false;
        QByteArray bytes;
        FileLines::Result r = FileLines::Result::End;
        while ((r = file.nextBytes(bytes)) == FileLines::Result::Line) {
            if (encoding == Encoding::Utf8 && !validUtf8(bytes)) {
                otherEncoding = true;
                break;
            }
            const QString line = decodeLine(bytes, encoding, firstLine);
            firstLine = false;
            if (line.isEmpty())
                continue;
            ++count;
            if (count > MaxRecords) {
                messages.show(NotComplete, ProgramTitle);
                count = MaxRecords;
                break;
            }
            read(data, line, count);
        }
        if (r == FileLines::Result::Failed)
            return reportOpenError(data, messages, ProgramTitle);
        if (!otherEncoding)
            break;
    }
    if (count == 0) {
        const bool noSeparator = data.DataFormat == 1 && data.DataSeparator == SeparatorNone;
        messages.show(noSeparator ? noSeparatorMessage(data) : noRecordMessage(data), ProgramTitle);
        data.DataLoadError = 1;
        return;
    }
    data.DataRowCount = count;
    data.DataPath = data.DataOpenPath;
}

QString UnreadNumbersQuestion(const DataStore& data)
{
    if (data.DataUnreadNumberCount == 0)
        return {};
    const bool weights = data.DataFormat == 2 ? data.DataFixWeightStart > 0 && data.DataFixWeightEnd > 0
                                              : data.DataFieldWeight > 0;
    std::int32_t missing = 0;
    for (std::int32_t i = 1; i <= data.DataRowCount; ++i)
        missing += (isMissing(data.DataAge[i]) ? 1 : 0) + (isMissing(data.DataMeasure[i]) ? 1 : 0)
                   + (weights && isMissing(data.DataWeight[i]) ? 1 : 0);
    // The decimal separator is named only where it is the cause: values that read with
    // the other one.
    const QString cause =
        data.DataOtherSeparatorCount > 0
            ? QStringLiteral("Some numbers in this file could not be read with the decimal separator "
                             "\"%1\" that your settings expect.")
                  .arg(LocaleDecimalPoint())
            : QStringLiteral("Some values in this file that should be numbers are not numbers.");
    return (cause
            + QStringLiteral("\n\n%1 of %2 lines were passed over, and %3 values of the records read are "
                             "missing.\n\nOK uses the data as read; Cancel keeps the data shown."))
        .arg(data.DataSkippedLineCount)
        .arg(data.DataSkippedLineCount + data.DataRowCount)
        .arg(missing);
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
        data, columns(line, data.DataFixAgeStart, data.DataFixAgeEnd), data.DataFixAgeDecimals);
    data.DataMeasure[i] = fixedNumberOrMissing(
        data, columns(line, data.DataFixMeasureStart, data.DataFixMeasureEnd),
        data.DataFixMeasureDecimals);
    if (data.DataFixWeightStart > 0 && data.DataFixWeightEnd > 0)
        data.DataWeight[i] = fixedNumberOrMissing(
            data, columns(line, data.DataFixWeightStart, data.DataFixWeightEnd),
            data.DataFixWeightDecimals);
    if (data.DataFixSelectorStart > 0 && data.DataFixSelectorEnd > 0)
        data.DataSelector[i] =
            columns(line, data.DataFixSelectorStart, data.DataFixSelectorEnd).toString();
    keepOrDrop(data, i);
}
