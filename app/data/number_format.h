#pragma once
// Numbers as the program prints them and reads its own fields back: format masks
// ("###0.00#", "####0.0", "0.##" ...), the general print form of single-precision and
// double values, the exact form of stored data, and the test whether a field of one of
// the program's files (or of a history line) is a number.
//
// The program's files print their numbers with the user's decimal separator, "," where
// the user's locale has a comma and "." everywhere else (the program's readers know only
// these two). Readers never ask the reading machine's locale: a file says itself whether
// it uses a comma. What a person reads or types back (dialog boxes, captions, tables,
// messages, the data window and Copy) prints with the locale's own separator instead,
// which may be neither (ShownMask and ShownGeneral, locale_numbers.h).

#include <QChar>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

// The decimal separator of the numbers the program prints in its files: "," or ".".
QChar UserDecimalPoint();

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
QString FormatMask(double value, QStringView mask);  // with UserDecimalPoint()

// The shortest text of the value with at most maxDigits significant digits (7 for a
// single-precision value, 15 for a double), halves away from zero, with a leading
// zero before the point; exponent form ("1.5E-07") below 1E-4 and from 10^maxDigits on.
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

// The shortest text that reads back as the same double, with the decimal point given:
// 72.63536 stays 72.63536, 0.1 is 0.1, 1e-7 is 1E-07 and 1.5e20 is 1.5E+20 (the
// exponent form only where it is shorter than the plain one). The user's number reader
// takes both forms in every locale the program supports.
QString FormatShortest(double value, QChar point);

// A field is a number when, blanks and TABs around it aside, it is an optional sign,
// digits with at most one decimal point (with a digit before or after it) and an
// optional exponent, and its value is finite. The decimal point is "." and, where the
// text uses a decimal comma, also ",". "*", "  Model fail" and an empty field are not
// numbers.
std::optional<double> FileNumber(const QString& field, bool decimalComma);

// The same for texts printed with the decimal point given (a history line with the
// locale's own separator, which may be neither "." nor ",", a fitting-library record
// with "."): true and the value when the field is a number.
bool FileNumber(const QString& field, QChar point, double& value);

// A field as a whole number: a number (above) rounded to the nearest whole number,
// halves to even, that fits the type; nothing when it is not a number or too large.
std::optional<std::int32_t> FileWhole32(const QString& field, bool decimalComma);
std::optional<std::int16_t> FileWhole16(const QString& field, bool decimalComma);
