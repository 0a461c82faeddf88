#pragma once
// Number forms of the program's own files: how the writers print numbers and how the
// readers decide that a field is a number. Used by the System File, settings, Z-score
// and export files.
//
// The writers print in the user's locale: the decimal point is "," where the user's
// locale uses a comma and "." everywhere else (the readers know only these two).
// The readers never ask the reading machine's locale: a file says itself whether its
// numbers carry a decimal comma, so a file reads the same on every machine.

#include <QChar>
#include <QString>

#include <cstdint>
#include <optional>

// The decimal point of numbers written in the user's locale: "," or ".".
QChar UserDecimalPoint();

// The value through a format mask such as "###0.00#" (formatMask of the user's
// numbers), in ASCII digits with the decimal point given: "0" a required digit, "#" an
// optional one, no digit grouping, halves rounded away from zero. "####.0" prints 0.5
// as ".5".
QString FormatFileMask(double value, const QString& mask, QChar point);

// The shortest text of the value with at most maxDigits significant digits (7 for a
// single-precision value, 15 for a double), with a leading zero before the point;
// exponent form ("1.5E-07") below 1E-4 and from 10^maxDigits on.
QString FormatGeneral(double value, int maxDigits, QChar point);

// A single-precision value as a print statement writes it: a blank for a value that is
// not negative, else "-", then FormatGeneral with 7 digits.
QString FormatPrintSingle(double value, QChar point);

// A double with a blank or "-" first, then FormatGeneral with 15 digits and "." as the
// decimal point whatever the locale.
QString FormatPlainDecimal(double value);

// The value with every digit needed to read it back exactly, and at least minDecimals
// decimals: 5 gives 5.00, 1.0027 gives 1.0027, 0.0004 gives 0.0004 (minDecimals 2).
// Never an exponent.
QString FormatExact(double value, int minDecimals, QChar point);

// A field of a file is a number when, blanks and TABs around it aside, it is an
// optional sign, digits with at most one decimal point (with a digit before or after
// it) and an optional exponent, and its value is finite. The decimal point is "."
// and, where the file uses a decimal comma, also ",". "*" and an empty field are not
// numbers.
std::optional<double> FileNumber(const QString& field, bool decimalComma);

// A field as a whole number: a number (above) rounded to the nearest whole number,
// halves to even, that fits the type; nothing when it is not a number or too large.
std::optional<std::int32_t> FileWhole32(const QString& field, bool decimalComma);
std::optional<std::int16_t> FileWhole16(const QString& field, bool decimalComma);
