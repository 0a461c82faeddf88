#include "data/locale_numbers.h"

#include "data/messages.h"
#include "data/number_format.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

std::optional<double> parseUserNumber(const QString& text)
{
    // The user's locale with digit grouping rejected: the toolkit's conversion would
    // otherwise read "1,500" in English as 1500.
    QLocale locale;
    locale.setNumberOptions(QLocale::RejectGroupSeparator | QLocale::OmitGroupSeparator);
    bool ok = false;
    const double value = locale.toDouble(text, &ok);
    // The toolkit accepts "inf" and "nan" as numbers; an overflow it reports itself.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QChar LocaleDecimalPoint()
{
    // One character in every locale the toolkit knows.
    const QString point = QLocale().decimalPoint();
    return point.size() == 1 ? point.front() : QChar(u'.');
}

std::optional<double> parseUserWhole(const QString& text)
{
    const std::optional<double> value = parseUserNumber(text);
    if (!value)
        return std::nullopt;
    return std::nearbyint(*value);  // the default rounding: to nearest, halves to even
}

QString WholeNumberShown(const QString& typed)
{
    const std::optional<double> whole = parseUserWhole(typed);
    return whole ? ShownMask(*whole, u"0") : typed;
}

QString ShownMask(double value, QStringView mask) { return FormatMask(value, mask, LocaleDecimalPoint()); }

QString ShownGeneral(double value, int maxDigits) { return FormatGeneral(value, maxDigits, LocaleDecimalPoint()); }

QChar OtherDecimalPoint() { return LocaleDecimalPoint() == u'.' ? QChar(u',') : QChar(u'.'); }

UserNumberField ReadUserNumberField(QStringView field)
{
    if (std::all_of(field.begin(), field.end(), [](QChar c) { return c == u' ' || c == u'\t'; }))
        return {std::nullopt, FieldReading::Empty};
    QString text = field.toString();
    if (const auto value = parseUserNumber(text))
        return {value, FieldReading::Number};
    if (std::none_of(field.begin(), field.end(), [](QChar c) { return c.isDigit(); }))
        return {std::nullopt, FieldReading::Words};
    // Written for the other separator when it reads with the two swapped: "3.5" in a
    // comma locale or an Arabic one, "3,5" in a point locale. "1,234.5" swaps to a
    // grouped number, which is refused as any grouped number is.
    const QChar point = LocaleDecimalPoint();
    const QChar other = OtherDecimalPoint();
    for (QChar& c : text) {
        if (c == other)
            c = point;
        else if (c == point)
            c = other;
    }
    return {std::nullopt, parseUserNumber(text) ? FieldReading::OtherSeparator : FieldReading::NotANumber};
}

QString TypedNumberRefused(const QString& text)
{
    return QStringLiteral("\"%1\" is not a number: type numbers with the decimal separator \"%2\" "
                          "that your settings expect, without digit grouping. The cell keeps its value.")
        .arg(QuotedText(text), LocaleDecimalPoint());
}
