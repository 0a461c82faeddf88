#include "data/locale_numbers.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

// The user's locale as the program reads and writes numbers: the default locale (the
// system's, unless the program chose another) with digit grouping rejected on input and
// left out on output. The toolkit's conversion would otherwise read "1,500" in English
// as 1500 and print 1500 as "1,500".
QLocale userLocale()
{
    QLocale locale;
    locale.setNumberOptions(QLocale::RejectGroupSeparator | QLocale::OmitGroupSeparator);
    return locale;
}

struct MaskShape {
    int minIntegerDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
};

MaskShape shapeOf(QStringView mask)
{
    MaskShape shape;
    bool decimals = false;
    for (const QChar c : mask) {
        if (c == u'.') {
            decimals = true;
        } else if (decimals) {
            shape.maxDecimals += c == u'0' || c == u'#' ? 1 : 0;
            shape.minDecimals += c == u'0' ? 1 : 0;
        } else {
            shape.minIntegerDigits += c == u'0' ? 1 : 0;
        }
    }
    return shape;
}

}  // namespace

std::optional<double> parseUserNumber(const QString& text)
{
    bool ok = false;
    const double value = userLocale().toDouble(text, &ok);
    // The toolkit accepts "inf" and "nan" as numbers; an overflow it reports itself.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString formatPlainNumber(double value, int minDecimals, int maxDecimals, int minIntegerDigits)
{
    // The C locale's fixed form rounds halves away from zero.
    QString text = QLocale::c().toString(value, 'f', maxDecimals);
    if (!std::isfinite(value))
        return text;
    const bool negative = text.startsWith(u'-');
    if (negative)
        text.remove(0, 1);
    qsizetype point = text.indexOf(u'.');
    if (point >= 0) {
        qsizetype keep = text.size();
        while (keep - point - 1 > minDecimals && text[keep - 1] == u'0')
            --keep;
        text.truncate(keep - point - 1 == 0 ? point : keep);
    }
    point = text.indexOf(u'.');
    qsizetype integerDigits = point < 0 ? text.size() : point;
    if (minIntegerDigits == 0 && integerDigits == 1 && text[0] == u'0' && point >= 0) {
        text.remove(0, 1);
        integerDigits = 0;
    }
    if (integerDigits < minIntegerDigits)
        text.prepend(QString(minIntegerDigits - integerDigits, u'0'));

    const bool zero = std::all_of(text.begin(), text.end(),
                                  [](QChar c) { return c == u'0' || c == u'.'; });
    if (negative && !zero)
        text.prepend(u'-');
    return text;
}

QString formatUserNumber(double value, int minDecimals, int maxDecimals, int minIntegerDigits)
{
    // Built in plain digits, "-" and "." first, then spelled in the user's locale.
    const QString text = formatPlainNumber(value, minDecimals, maxDecimals, minIntegerDigits);
    if (!std::isfinite(value))
        return text;
    const QLocale locale = userLocale();
    const QString zeroDigit = locale.zeroDigit();
    QString spelled;
    for (const QChar c : text) {
        if (c == u'-')
            spelled += locale.negativeSign();
        else if (c == u'.')
            spelled += locale.decimalPoint();
        else if (zeroDigit == u"0")
            spelled += c;
        else
            spelled += locale.toString(c.digitValue());
    }
    return spelled;
}

QString formatMask(double value, QStringView mask)
{
    const MaskShape shape = shapeOf(mask);
    return formatUserNumber(value, shape.minDecimals, shape.maxDecimals, shape.minIntegerDigits);
}

QString formatPlainMask(double value, QStringView mask)
{
    const MaskShape shape = shapeOf(mask);
    return formatPlainNumber(value, shape.minDecimals, shape.maxDecimals, shape.minIntegerDigits);
}
