#include "model/number_format.h"

#include "data/text_scan.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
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
    // Leading zeros only come from a zero value.
    const auto firstNonZero = d.digits.find_first_not_of('0');
    if (firstNonZero == std::string::npos)
        d.digits.clear();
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

// A float by the shortest text that reads back as the same float.
Decimal decimalShortest(float value)
{
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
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

QChar LocaleDecimalPoint()
{
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? QChar(u'.') : point.front();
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
    return FormatMask(value, mask, LocaleDecimalPoint());
}

QString FormatSingle(float value, QChar decimalPoint)
{
    constexpr int SingleDigits = 7;  // significant digits a single-precision value shows
    if (!std::isfinite(value))
        return nonFiniteText(value);
    Decimal d = decimalShortest(value);
    roundToDigits(d, SingleDigits);
    if (d.digits.empty())
        return QStringLiteral("0");
    QString text;
    if (d.negative)
        text += u'-';
    const int scientificExponent = d.exponent - 1;
    if (scientificExponent < -4 || scientificExponent > 6) {
        text += QChar(u'0' + (d.digits[0] - '0'));
        if (d.digits.size() > 1) {
            text += decimalPoint;
            for (std::size_t i = 1; i < d.digits.size(); ++i)
                text += QChar(u'0' + (d.digits[i] - '0'));
        }
        text += scientificExponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+");
        text += QStringLiteral("%1").arg(std::abs(scientificExponent), 2, 10, QChar(u'0'));
        return text;
    }
    const int integerDigits = std::max(d.exponent, 1);
    for (int p = 1 - integerDigits; p <= 0; ++p)
        text += QChar(u'0' + (digitAt(d, p) - '0'));
    const int decimals = static_cast<int>(d.digits.size()) - d.exponent;
    if (decimals > 0) {
        text += decimalPoint;
        for (int p = 1; p <= decimals; ++p)
            text += QChar(u'0' + (digitAt(d, p) - '0'));
    }
    return text;
}

QString FormatSingle(float value)
{
    return FormatSingle(value, LocaleDecimalPoint());
}

bool ParseFieldNumber(const QString& text, QChar decimalPoint, double& value)
{
    const QString t = PadLeft(0, text);  // without the blanks around it
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        if (t[i] >= u'0' && t[i] <= u'9') {
            ++digits;
        } else if (t[i] == decimalPoint && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (digits == 0)
        return false;
    QString plain = t;
    plain.replace(decimalPoint, u'.');
    value = ParseDouble(plain, false);
    return true;
}
