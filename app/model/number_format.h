#pragma once
// Numbers as the model history, the comparison table and the export values print them:
// format masks ("####0.0", "0.##" ...) and the plain text of a single-precision value,
// with the user's decimal separator. Read back by the history's own parsers below.

#include <QChar>
#include <QString>
#include <QStringView>

// The decimal separator of the user's locale (the default QLocale).
QChar LocaleDecimalPoint();

// value printed by a format mask: "0" a required digit, "#" an optional one, "." the
// decimal separator given. The integer part shows every digit it needs and at least as
// many as the mask has from its first "0" on ("####0" at least one, "####" none, so
// 0.5 in "####.0" is ".5"); the fraction shows as many decimals as the mask has
// placeholders, less the trailing zeros that fall on "#" ("###0.00#": 2 or 3). A mask
// with a point always prints it, also without decimals ("0.##" prints 1 as "1.").
// The value is rounded at the last placeholder from its 15 significant decimal digits
// (all a double holds reliably), halves away from zero: 0.25 in "0.#" is 0.3 and 0.15
// is 0.2, where printf would round the binary value to even and give 0.2 and 0.1.
// No digit grouping; "-" for a value that is negative after rounding.
QString FormatMask(double value, QStringView mask, QChar decimalPoint);
QString FormatMask(double value, QStringView mask);  // in the user's locale

// The plain text of a single-precision value: at most 7 significant digits (halves away
// from zero), no trailing zeros, no leading blank; exponent form ("1.5E-05",
// "1.234568E+07") when the decimal exponent is below -4 or above 6.
QString FormatSingle(float value, QChar decimalPoint);
QString FormatSingle(float value);  // in the user's locale

// A number as FormatMask or the fitting library writes it: blanks around it, an
// optional sign, digits with at most one decimalPoint, at least one digit. Anything
// else (an empty field, "  Model fail", "*****") is no number: false.
bool ParseFieldNumber(const QString& text, QChar decimalPoint, double& value);
