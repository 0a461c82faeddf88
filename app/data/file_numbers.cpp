/*
 * Turns doubles into the text of the program's files and reads fields back. Writing splits into
 * two paths: FormatGeneral and the two functions that prefix its result with a blank or "-" work
 * on rounded decimal digits, while FormatExact keeps the shortest digits that restore the same
 * double. Reading runs through FileNumber, which checks the whole form of a field before
 * converting it, and the whole-number readers add rounding and a range check. No state is kept
 * between calls.
 */
#include "data/file_numbers.h"

#include "data/locale_numbers.h"
#include "data/text_scan.h"

#include <QLocale>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

// Exponent form below this decimal order (1E-4).
constexpr int SmallestFixedOrder = -4;

// The decimal digits and the order of the first one (value = d.ddd × 10^order) of a
// finite, non-negative value, to `digits` significant digits.
struct Decimal {
    // First digit before the point, the rest after it, with the point itself left out.
    std::string digits;
    int order = 0;
};

// 1234.5 to 7 digits is printed as "1.234500e+03", which gives digits "1234500" and order 3. The
// precision is digits - 1 because one digit stands before the point.
Decimal decimalDigits(double magnitude, int digits)
{
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                      std::chars_format::scientific, digits - 1);
    // to_chars writes no terminating null, so the text is copied into a string before atoi reads
    // the exponent from it.
    const std::string text(buffer.data(), result.ptr);
    Decimal d;
    const auto e = text.find('e');
    for (std::size_t i = 0; i < e; ++i) {
        if (text[i] != '.')
            d.digits += text[i];
    }
    d.order = std::atoi(text.c_str() + e + 1);
    return d;
}

// Gives "inf", "-inf" or "nan", which FileNumber does not accept as numbers.
QString nonFinite(double value) { return QString::number(value); }

}  // namespace

QChar UserDecimalPoint()
{
    const QString point = QLocale().decimalPoint();
    return point == QStringLiteral(",") ? QChar(u',') : QChar(u'.');
}

// The mask is applied with "." and the point exchanged afterwards; the text of a non-finite value
// is passed on unchanged.
QString FormatFileMask(double value, const QString& mask, QChar point)
{
    QString text = formatPlainMask(value, mask);
    return std::isfinite(value) ? text.replace(u'.', point) : text;
}

QString FormatGeneral(double value, int maxDigits, QChar point)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    if (value == 0.0)
        return QStringLiteral("0");
    Decimal d = decimalDigits(std::fabs(value), maxDigits);
    // Trailing zeros go, but one digit always stays for the code below to index.
    while (d.digits.size() > 1 && d.digits.back() == '0')
        d.digits.pop_back();
    const auto count = static_cast<int>(d.digits.size());

    QString text = value < 0 ? QStringLiteral("-") : QString();
    // The order is taken after rounding, so 9999999.6 with 7 digits has become 1.000000e+07 and is
    // printed as "1E+07", not as eight digits.
    if (d.order < SmallestFixedOrder || d.order >= maxDigits) {
        text += QChar::fromLatin1(d.digits[0]);
        if (count > 1)
            text += point + QString::fromLatin1(d.digits.substr(1));
        const int magnitude = std::abs(d.order);
        // The exponent has at least two digits: 7 becomes "07", 100 stays "100".
        text += QStringLiteral("E") + (d.order < 0 ? u'-' : u'+')
                + (magnitude < 10 ? QStringLiteral("0") : QString()) + QString::number(magnitude);
    } else if (d.order >= 0) {
        // Zeros removed above may belong to the integer part and are put back: 1200 has digits
        // "12" and order 3, so two zeros are appended.
        std::string integer = d.digits.substr(0, std::min<std::size_t>(d.order + 1, d.digits.size()));
        integer.append(static_cast<std::size_t>(d.order + 1) - integer.size(), '0');
        text += QString::fromLatin1(integer);
        if (count > d.order + 1)
            text += point + QString::fromLatin1(d.digits.substr(static_cast<std::size_t>(d.order) + 1));
    } else {
        // 0.00015 has order -4 and digits "15": three zeros follow the point before them.
        text += QStringLiteral("0") + point
                + QString(-d.order - 1, u'0') + QString::fromLatin1(d.digits);
    }
    return text;
}

QString FormatPrintSingle(double value, QChar point)
{
    // Narrowed first, so that the digits and the sign are those of the single-precision value.
    const double single = static_cast<float>(value);
    return (single < 0 ? QStringLiteral("-") : QStringLiteral(" "))
           + FormatGeneral(std::fabs(single), 7, point);
}

// Fifteen digits need not restore the same double: 0.1 + 0.2 gives " 0.3". FormatExact is the form
// that does.
QString FormatPlainDecimal(double value)
{
    return (value < 0 ? QStringLiteral("-") : QStringLiteral(" "))
           + FormatGeneral(std::fabs(value), 15, u'.');
}

QString FormatExact(double value, int minDecimals, QChar point)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    // The shortest fixed form that reads back as the same double: at most 309 digits
    // before the point and 327 after it.
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
    auto dot = text.indexOf(u'.');
    // A whole number comes without a point; one is added only when decimals are required, so 5
    // stays "5" with minDecimals 0.
    if (dot < 0 && minDecimals > 0) {
        dot = text.size();
        text += u'.';
    }
    if (dot >= 0) {
        const auto decimals = text.size() - dot - 1;
        if (decimals < minDecimals)
            text += QString(minDecimals - decimals, u'0');
        text[dot] = point;
    }
    return text;
}

std::optional<double> FileNumber(const QString& field, bool decimalComma)
{
    qsizetype first = 0;
    qsizetype last = field.size();
    const auto isSpace = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (first < last && isSpace(field[first]))
        ++first;
    while (last > first && isSpace(field[last - 1]))
        --last;
    const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    const auto isPoint = [&](QChar c) { return c == u'.' || (decimalComma && c == u','); };

    qsizetype i = first;
    if (i < last && (field[i] == u'+' || field[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    while (i < last && isDigit(field[i])) {
        ++i;
        ++digits;
    }
    if (i < last && isPoint(field[i])) {
        ++i;
        while (i < last && isDigit(field[i])) {
            ++i;
            ++digits;
        }
    }
    // Refuses "", "-", "." and "*", while ".5" and "5." pass.
    if (digits == 0)
        return std::nullopt;
    if (i < last && (field[i] == u'e' || field[i] == u'E')) {
        ++i;
        if (i < last && (field[i] == u'+' || field[i] == u'-'))
            ++i;
        const qsizetype exponentStart = i;
        while (i < last && isDigit(field[i]))
            ++i;
        // An exponent mark needs at least one digit after it: "1E" and "1E+" are refused.
        if (i == exponentStart)
            return std::nullopt;
    }
    // Anything left over makes the field no number, such as "1.5.2", "12 3", or "1,5" without a
    // decimal comma.
    if (i != last)
        return std::nullopt;
    const double value = ParseDouble(field.mid(first, last - first), decimalComma);
    // A field of valid form can still lie beyond the range of a double.
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

namespace {

template <class Whole>
std::optional<Whole> fileWhole(const QString& field, bool decimalComma)
{
    const auto value = FileNumber(field, decimalComma);
    if (!value)
        return std::nullopt;
    const double rounded = std::nearbyint(*value);  // halves to even
    // Checked after rounding and before the cast, which is undefined for a value outside the type.
    // For 16 bits 32767.4 gives 32767, but 32767.5 rounds to 32768 and gives nothing.
    if (rounded < std::numeric_limits<Whole>::min() || rounded > std::numeric_limits<Whole>::max())
        return std::nullopt;
    return static_cast<Whole>(rounded);
}

}  // namespace

std::optional<std::int32_t> FileWhole32(const QString& field, bool decimalComma)
{
    return fileWhole<std::int32_t>(field, decimalComma);
}

std::optional<std::int16_t> FileWhole16(const QString& field, bool decimalComma)
{
    return fileWhole<std::int16_t>(field, decimalComma);
}
