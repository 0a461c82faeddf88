#pragma once
// Numbers as the user writes and reads them: in the user's locale, never with digit
// grouping. Used by every dialog box that takes a number, the text data file reader and
// every writer that prints a number through a format mask.

#include <QString>
#include <QStringView>

#include <optional>

// The value of a number typed by the user or read from a text data file, in the user's
// locale (its decimal separator; signs and exponents as the locale writes them); white
// space around the number is ignored. No value for a text that is not a number, holds a
// digit-group separator ("1,500" in English, "1.500" in German), names an infinity or
// not-a-number, or lies beyond the range of a double: none of these may enter the data.
std::optional<double> parseUserNumber(const QString& text);

// value in the user's locale without digit grouping, rounded to maxDecimals (halves away
// from zero), written with at least minDecimals and at least minIntegerDigits digits
// before the decimal separator (0: a zero integer part is left out, as in ",5"). A value
// that rounds to zero is written without sign.
QString formatUserNumber(double value, int minDecimals, int maxDecimals, int minIntegerDigits = 1);

// formatUserNumber before it is spelled in the user's locale: ASCII digits, "-" and "."
// (the form of the program's own files, which say their decimal separator themselves).
QString formatPlainNumber(double value, int minDecimals, int maxDecimals, int minIntegerDigits = 1);

// value formatted by a mask such as "###0.00#": "0" a digit always written, "#" a digit
// written only when needed, "." the place of the user's decimal separator. So "###0.00#"
// gives 2 or 3 decimals, "##0.0#" 1 or 2, "#####0" a whole number and "####.0" one
// decimal with no zero before the separator.
QString formatMask(double value, QStringView mask);

// formatMask in plain digits with "-" and ".", as formatPlainNumber.
QString formatPlainMask(double value, QStringView mask);
