#include "data/number_format.h"

#include "data/text_scan.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

// A decimal number 0.d1 d2 d3 ... x 10^exponent with its sign; digits holds d1 d2 ...
// (empty for zero).
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

// The digits and exponent of a finite value in to_chars' scientific form ("-1.25e+03").
Decimal fromScientific(const char* first, const char* last)
{
    Decimal d;
    const std::string text(first, last);
    std::size_t i = 0;
    if (text[i] == '-') {
        d.negative = true;
        ++i;
    }
    const auto e = text.find('e');
    for (; i < e; ++i)
        if (text[i] != '.')
            d.digits += text[i];
    d.exponent = std::stoi(text.substr(e + 1)) + 1;
    // Leading zeros only come from a zero value. Zero has no digit before the point
    // either, so a mask without a required integer digit shows none ("####.0" gives
    // ".0", as it does for 0.04).
    const auto firstNonZero = d.digits.find_first_not_of('0');
    if (firstNonZero == std::string::npos) {
        d.digits.clear();
        d.exponent = 0;
    }
    const auto lastNonZero = d.digits.find_last_not_of('0');
    if (lastNonZero != std::string::npos)
        d.digits.erase(lastNonZero + 1);
    return d;
}

// A double with 15 significant digits.
Decimal decimal15(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::scientific, 14);
    return fromScientific(buffer, result.ptr);
}

// Keep the first `keep` digits, rounding the rest away half away from zero.
void roundToDigits(Decimal& d, int keep)
{
    if (keep >= static_cast<int>(d.digits.size()))
        return;
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.erase(static_cast<std::size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
            d.digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++d.digits[static_cast<std::size_t>(i)];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        }
    }
    const auto lastNonZero = d.digits.find_last_not_of('0');
    d.digits.erase(lastNonZero == std::string::npos ? 0 : lastNonZero + 1);
}

// Digit at decimal position p (1 = the first digit after the point, 0 the units,
// -1 the tens ...).
char digitAt(const Decimal& d, int p)
{
    const int index = d.exponent + p - 1;
    return index >= 0 && index < static_cast<int>(d.digits.size())
               ? d.digits[static_cast<std::size_t>(index)]
               : '0';
}

// What a value that is no finite number prints as; the computations report such a
// value as an error before it reaches a text, so this only keeps a slip readable.
QString nonFiniteText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    return value < 0 ? QStringLiteral("-Inf") : QStringLiteral("Inf");
}

}  // namespace

QChar UserDecimalPoint()
{
    const QString point = QLocale().decimalPoint();
    return point == QStringLiteral(",") ? QChar(u',') : QChar(u'.');
}

QString FormatMask(double value, QStringView mask, QChar decimalPoint)
{
    if (!std::isfinite(value))
        return nonFiniteText(value);
    const auto pointAt = mask.indexOf(u'.');
    const QStringView integerMask = pointAt < 0 ? mask : mask.left(pointAt);
    const QStringView fractionMask = pointAt < 0 ? QStringView() : mask.mid(pointAt + 1);
    const auto firstZero = integerMask.indexOf(u'0');
    const int minInteger = firstZero < 0 ? 0 : static_cast<int>(integerMask.size() - firstZero);
    const int maxDecimals = static_cast<int>(fractionMask.size());
    const int minDecimals = static_cast<int>(fractionMask.lastIndexOf(u'0') + 1);

    Decimal d = decimal15(value);
    roundToDigits(d, d.exponent + maxDecimals);

    QString text;
    if (d.negative && !d.digits.empty())
        text += u'-';
    const int integerDigits = std::max(d.exponent, minInteger);
    for (int p = 1 - integerDigits; p <= 0; ++p)
        text += QChar(u'0' + (digitAt(d, p) - '0'));
    if (pointAt >= 0) {
        text += decimalPoint;
        int decimals = maxDecimals;
        while (decimals > minDecimals && digitAt(d, decimals) == '0')
            --decimals;
        for (int p = 1; p <= decimals; ++p)
            text += QChar(u'0' + (digitAt(d, p) - '0'));
    }
    return text;
}

QString FormatMask(double value, QStringView mask)
{
    return FormatMask(value, mask, UserDecimalPoint());
}

QString FormatGeneral(double value, int maxDigits, QChar point)
{
    // Exponent form below this decimal order (1E-4).
    constexpr int SmallestFixedOrder = -4;
    if (!std::isfinite(value))
        return nonFiniteText(value);
    Decimal d = decimal15(value);
    roundToDigits(d, maxDigits);
    if (d.digits.empty())
        return QStringLiteral("0");
    const auto digits = [&](std::size_t from, std::size_t count = std::string::npos) {
        return QString::fromLatin1(d.digits.substr(from, count));
    };
    const int order = d.exponent - 1;  // decimal order of the first digit
    const auto count = static_cast<int>(d.digits.size());
    QString text = d.negative ? QStringLiteral("-") : QString();
    if (order < SmallestFixedOrder || order >= maxDigits) {
        text += digits(0, 1);
        if (count > 1)
            text += point + digits(1);
        const int magnitude = std::abs(order);
        text += QStringLiteral("E") + (order < 0 ? u'-' : u'+')
                + (magnitude < 10 ? QStringLiteral("0") : QString()) + QString::number(magnitude);
    } else if (order >= 0) {
        text += digits(0, static_cast<std::size_t>(order) + 1);
        if (count <= order)
            text += QString(order + 1 - count, u'0');
        if (count > order + 1)
            text += point + digits(static_cast<std::size_t>(order) + 1);
    } else {
        text += QStringLiteral("0") + point + QString(-order - 1, u'0') + digits(0);
    }
    return text;
}

QString FormatPrintSingle(double value, QChar point)
{
    const double single = static_cast<float>(value);
    return (single < 0 ? QStringLiteral("-") : QStringLiteral(" "))
           + FormatGeneral(std::fabs(single), 7, point);
}

QString FormatPlainDecimal(double value)
{
    return (value < 0 ? QStringLiteral("-") : QStringLiteral(" "))
           + FormatGeneral(std::fabs(value), 15, u'.');
}

QString FormatExact(double value, int minDecimals, QChar point)
{
    if (!std::isfinite(value))
        return nonFiniteText(value);
    // The shortest fixed form that reads back as the same double: at most 309 digits
    // before the point and 327 after it.
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
    auto dot = text.indexOf(u'.');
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

QString FormatShortest(double value, QChar point)
{
    if (!std::isfinite(value))
        return nonFiniteText(value);
    // The shortest round-trip form has at most 17 digits, a sign, a point and a
    // five-character exponent.
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    QString text = QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
    // The exponent as the program prints it elsewhere: "E" and at least two digits.
    if (const auto e = text.indexOf(u'e'); e >= 0)
        text[e] = u'E';
    if (const auto dot = text.indexOf(u'.'); dot >= 0)
        text[dot] = point;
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
    if (digits == 0)
        return std::nullopt;
    if (i < last && (field[i] == u'e' || field[i] == u'E')) {
        ++i;
        if (i < last && (field[i] == u'+' || field[i] == u'-'))
            ++i;
        const qsizetype exponentStart = i;
        while (i < last && isDigit(field[i]))
            ++i;
        if (i == exponentStart)
            return std::nullopt;
    }
    if (i != last)
        return std::nullopt;
    const double value = ParseDouble(field.mid(first, last - first), decimalComma);
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

bool FileNumber(const QString& field, QChar point, double& value)
{
    // A separator that is neither (U+066B of the Arabic locales) stands for the point.
    const bool otherPoint = point != u'.' && point != u',';
    const auto number = otherPoint ? FileNumber(QString(field).replace(point, u'.'), false)
                                   : FileNumber(field, point == u',');
    if (number)
        value = *number;
    return number.has_value();
}

namespace {

template <class Whole>
std::optional<Whole> fileWhole(const QString& field, bool decimalComma)
{
    const auto value = FileNumber(field, decimalComma);
    if (!value)
        return std::nullopt;
    const double rounded = std::nearbyint(*value);  // halves to even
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
