#include "data/locale_numbers.h"

#include <QLocale>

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
