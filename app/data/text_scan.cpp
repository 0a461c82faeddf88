#include "data/text_scan.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

constexpr QChar Blank = u' ';
constexpr QChar Cr = u'\r';
constexpr QChar Lf = u'\n';

// Character at 1-based position p, or NUL past the end.
QChar at(const QString& text, std::int32_t p)
{
    return p >= 1 && p <= text.size() ? text[p - 1] : QChar();
}

// 1-based position of the first c at or after position from, 0 when there is none.
std::int32_t findFrom(const QString& text, QChar c, std::int32_t from)
{
    if (from < 1)
        from = 1;
    const auto found = text.indexOf(c, from - 1);
    return found < 0 ? 0 : static_cast<std::int32_t>(found) + 1;
}

enum class FieldRule { Blank, Other, IgnoreBeyondTrimmed };

void nextField(std::int32_t& start, std::int32_t& pos, std::int32_t& len, const QString& line,
               QChar separator, FieldRule rule)
{
    const std::int32_t trimmed = TrimmedLength(line);
    for (;;) {
        start = pos;
        if (start > trimmed) {
            pos = start + 1;
            len = 0;
            return;
        }
        pos = findFrom(line, separator, start + 1);
        if (pos != 0 && rule == FieldRule::IgnoreBeyondTrimmed && pos > trimmed)
            pos = 0;
        if (pos == 0) {
            pos = trimmed + 1;
            break;
        }
        if (rule == FieldRule::Blank && pos == start + 1)
            continue;  // a run of blanks makes no field
        break;
    }
    len = pos - start - 1;
}

template <class Scanner>
QString getField(const QString& line, std::int32_t n, Scanner scan)
{
    std::int32_t start = 0, pos = 0, len = 0;
    for (std::int32_t i = 1; i < n; ++i)
        scan(start, pos, len, line);
    scan(start, pos, len, line);
    return ScannedPiece(line, start, len);
}

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Bound of a decimal exponent while the order of a number is worked out. A mantissa
// has fewer digits than a string can hold (below 2^62 on any machine), so once it is
// added an order beyond this bound still tells on which side of the limits the value
// lies.
constexpr long long SaturatedExponent = 1LL << 62;

// The value of a well-formed number that a double cannot hold: an infinity when its
// decimal order is large, a signed zero when it is small.
double outOfRange(const std::string& number)
{
    const bool negative = number.front() == '-';
    const auto e = number.find('e');
    const std::string mantissa = number.substr(0, e);
    long long order = 0;  // decimal exponent of the first significant digit, plus one
    const auto point = mantissa.find('.');
    const auto firstSignificant = mantissa.find_first_of("123456789");
    const auto integerEnd = point == std::string::npos ? mantissa.size() : point;
    if (firstSignificant < integerEnd)
        order = static_cast<long long>(integerEnd - firstSignificant);
    else
        order = -static_cast<long long>(firstSignificant - point - 1);
    if (e != std::string::npos) {
        // The exponent is held saturated: any exponent beyond a bound that the digits of
        // the mantissa can never make up for lies past either limit anyway, and the
        // sum below stays far from the range of a 64-bit integer.
        const std::string digits = number.substr(e + 1);
        long long exponent = 0;
        const auto [end, error] = std::from_chars(
            digits.data() + (digits[0] == '+' ? 1 : 0), digits.data() + digits.size(), exponent);
        const bool negativeExponent = digits[0] == '-';
        if (error == std::errc::result_out_of_range || exponent > SaturatedExponent
            || exponent < -SaturatedExponent)
            exponent = negativeExponent ? -SaturatedExponent : SaturatedExponent;
        order += exponent;
    }
    if (order > 0)
        return negative ? -std::numeric_limits<double>::infinity()
                        : std::numeric_limits<double>::infinity();
    return negative ? -0.0 : 0.0;
}

}  // namespace

std::int32_t TrimmedLength(const QString& text)
{
    auto n = text.size();
    while (n > 0 && text[n - 1] == Blank)
        --n;
    return static_cast<std::int32_t>(n);
}

void NextLine(std::int32_t& start, std::int32_t& pos, std::int32_t& len, const QString& text)
{
    start = pos;
    const std::int32_t cr = findFrom(text, Cr, start + 1);
    const std::int32_t lf = findFrom(text, Lf, start + 1);
    if (cr != 0 && (lf == 0 || cr < lf)) {
        pos = cr;
        const QChar next = at(text, cr + 1);
        if (next == Lf || next == Cr)
            pos = cr + 1;
    } else if (lf != 0) {
        pos = lf;
    } else {
        pos = TrimmedLength(text);
    }
    len = pos - start;
}

void NextFieldSpace(std::int32_t& start, std::int32_t& pos, std::int32_t& len, const QString& line)
{
    nextField(start, pos, len, line, Blank, FieldRule::Blank);
}

void NextFieldTab(std::int32_t& start, std::int32_t& pos, std::int32_t& len, const QString& line)
{
    nextField(start, pos, len, line, u'\t', FieldRule::IgnoreBeyondTrimmed);
}

void NextFieldComma(std::int32_t& start, std::int32_t& pos, std::int32_t& len, const QString& line)
{
    nextField(start, pos, len, line, u',', FieldRule::Other);
}

void NextFieldSemicolon(std::int32_t& start, std::int32_t& pos, std::int32_t& len, const QString& line)
{
    nextField(start, pos, len, line, u';', FieldRule::IgnoreBeyondTrimmed);
}

void NextField(std::int32_t& start, std::int32_t& pos, std::int32_t& len, const QString& line,
               std::int16_t separator)
{
    switch (separator) {
    case SeparatorNone:
    case SeparatorBlank: NextFieldSpace(start, pos, len, line); break;
    case SeparatorTab: NextFieldTab(start, pos, len, line); break;
    case SeparatorComma: NextFieldComma(start, pos, len, line); break;
    case SeparatorSemicolon: NextFieldSemicolon(start, pos, len, line); break;
    default: break;
    }
}

QString GetFieldSpace(const QString& line, std::int32_t n) { return getField(line, n, NextFieldSpace); }
QString GetFieldTab(const QString& line, std::int32_t n) { return getField(line, n, NextFieldTab); }
QString GetFieldComma(const QString& line, std::int32_t n) { return getField(line, n, NextFieldComma); }
QString GetFieldSemicolon(const QString& line, std::int32_t n) { return getField(line, n, NextFieldSemicolon); }

double ParseDouble(const QString& text, bool decimalComma)
{
    // Cut the longest leading piece that reads as a number, then convert it without
    // any locale: sign, digits, decimal part, exponent.
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == Blank || text[i] == u'\t'))
        ++i;
    std::string number;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        if (text[i] == u'-')
            number += '-';
        ++i;
    }
    const auto isPoint = [&](QChar c) { return c == u'.' || (decimalComma && c == u','); };
    qsizetype digits = 0;
    while (i < n && isDigit(text[i])) {
        number += static_cast<char>(text[i].unicode());
        ++i;
        ++digits;
    }
    if (i < n && isPoint(text[i])) {
        number += '.';
        ++i;
        while (i < n && isDigit(text[i])) {
            number += static_cast<char>(text[i].unicode());
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return 0.0;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        std::string exponent = "e";
        if (j < n && (text[j] == u'+' || text[j] == u'-'))
            exponent += static_cast<char>(text[j++].unicode());
        const qsizetype firstDigit = j;
        while (j < n && isDigit(text[j]))
            exponent += static_cast<char>(text[j++].unicode());
        if (j > firstDigit)
            number += exponent;  // an exponent without digits is not part of the number
    }
    double value = 0.0;
    const char* const first = number.data();
    const char* const last = first + number.size();
    const auto [end, error] = std::from_chars(first, last, value);
    if (error == std::errc::result_out_of_range)
        return outOfRange(number);
    return value;
}

float ParseSingle(const QString& text, bool decimalComma)
{
    return static_cast<float>(ParseDouble(text, decimalComma));
}

QString TrimBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == Blank)
        ++first;
    while (last > first && text[last - 1] == Blank)
        --last;
    return first == 0 && last == text.size() ? text : text.mid(first, last - first);
}

QString PadLeft(std::int32_t width, const QString& text)
{
    const QString t = TrimBlanks(text);
    const auto pad = width - t.size();
    return pad > 0 ? QString(pad, Blank) + t : t;
}
