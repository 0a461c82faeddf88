// Fuzz target of the text scanners and number parsers: the input as Latin-1 text and
// as UTF-8 text goes through the line and field scanners, the field getters, the
// number parsers of the program's files and of the user's numbers, and the separator
// detection. Every piece a scanner finds lies inside the text, every scan moves on,
// and the parsers agree with each other.

#include "data/locale_numbers.h"
#include "data/number_format.h"
#include "data/text_reader.h"
#include "data/text_scan.h"
#include "fuzz_support.h"

#include <cmath>

namespace {

// Past its end a scan finds empty pieces beyond the text; any other piece lies in it.
void checkPiece(const QString& text, std::int32_t start, std::int32_t len)
{
    fuzz::require(start >= 0 && len >= 0 && (len == 0 || static_cast<qsizetype>(start) + len <= text.size()),
                  "a scanned piece outside the text");
}

void scanLines(const QString& text)
{
    std::int32_t start = 0, pos = 0, len = 0;
    const std::int32_t trimmed = TrimmedLength(text);
    while (pos < trimmed) {
        const std::int32_t before = pos;
        NextLine(start, pos, len, text);
        checkPiece(text, start, len);
        fuzz::require(pos > before, "a line scan that does not move on");
    }
}

template <class Scanner>
void scanFields(const QString& line, Scanner scan)
{
    std::int32_t start = 0, pos = 0, len = 0;
    const std::int32_t trimmed = TrimmedLength(line);
    // Past the last field every call gives an empty field and moves one on.
    for (std::int32_t calls = 0; calls <= trimmed + 2; ++calls) {
        const std::int32_t before = pos;
        scan(start, pos, len, line);
        checkPiece(line, start, len);
        fuzz::require(pos > before, "a field scan that does not move on");
    }
}

void parseNumbers(const QString& text)
{
    for (const bool comma : {false, true}) {
        const double value = ParseDouble(text, comma);
        fuzz::require(!std::isnan(value), "ParseDouble gave no number");
        fuzz::require(!std::isnan(ParseSingle(text, comma)), "ParseSingle gave no number");
        if (const auto number = FileNumber(text, comma)) {
            fuzz::require(std::isfinite(*number), "FileNumber took a value that is not finite");
            fuzz::require(*number == value, "FileNumber and ParseDouble disagree");
            if (const auto whole = FileWhole32(text, comma))
                fuzz::require(std::fabs(*whole - *number) <= 0.5, "FileWhole32 is not the nearest whole number");
        } else {
            fuzz::require(!FileWhole32(text, comma) && !FileWhole16(text, comma), "a whole number that is no number");
        }
    }
    if (const auto user = parseUserNumber(text))
        fuzz::require(std::isfinite(*user), "a user's number that is not finite");
}

void checkText(const QString& text)
{
    scanLines(text);
    scanFields(text, NextFieldSpace);
    scanFields(text, NextFieldTab);
    scanFields(text, NextFieldComma);
    scanFields(text, NextFieldSemicolon);
    for (const std::int32_t n : {0, 1, 2, 30})
        for (const QString& field : {GetFieldSpace(text, n), GetFieldTab(text, n), GetFieldComma(text, n),
                                     GetFieldSemicolon(text, n)})
            fuzz::require(field.size() <= text.size(), "a field longer than its line");
    parseNumbers(text);
    const QString trimmed = TrimBlanks(text);
    fuzz::require(trimmed.size() <= text.size(), "trimming made the text longer");
    fuzz::require(PadLeft(12, text).size() >= trimmed.size(), "PadLeft cut the text");
    std::int16_t separator = -1;
    DetectSeparator(fuzz::state().Data, text, separator);
    fuzz::require(separator >= SeparatorNone && separator <= SeparatorSemicolon, "no separator code");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto* const chars = reinterpret_cast<const char*>(data);
    const auto length = static_cast<qsizetype>(size);
    checkText(QString::fromLatin1(chars, length));
    checkText(QString::fromUtf8(chars, length));
    return 0;
}
