#pragma once
// Numbers as the user types them and as text data files hold them: in the user's
// locale, never with digit grouping. Used by every dialog box that takes a number, by
// the text data file reader, the paste and the data window's cells. Printing goes
// through the format masks of number_format.h.

#include <QChar>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

// The value of a number typed by the user or read from a text data file, in the user's
// locale (its decimal separator; signs and exponents as the locale writes them); white
// space around the number is ignored. No value for a text that is not a number, holds a
// digit-group separator ("1,500" in English, "1.500" in German), names an infinity or
// not-a-number, or lies beyond the range of a double: none of these may enter the data.
std::optional<double> parseUserNumber(const QString& text);

// A number typed into a box that takes a whole number (a count): the nearest whole
// number, halves to even (2.5 is 2, 3.5 is 4, 12.5 is 12, 0.4 is 0), as the box's check
// takes it. No value for a text that is not a number.
std::optional<double> parseUserWhole(const QString& text);

// What such a box shows once OK or Apply has taken it: a number as the whole number it
// was taken as ("1.7" shows "2"), so that the count used is the count the user sees; any
// other text as typed, for the user to correct.
QString WholeNumberShown(const QString& typed);

// How a field that ought to hold a number read. Empty fields and words without a digit
// (names, "NA", a line of column names) are missing values as they always were; a field
// with a digit that is no number was meant as one, and the user is told.
enum class FieldReading {
    Number,          // read in the user's locale
    Empty,           // nothing but blanks
    Words,           // no digit in it
    OtherSeparator,  // a number written with the other decimal separator ("3.5" where "," is expected)
    NotANumber,      // a digit, but no number either way ("12 kg", "1.234,5")
};

struct UserNumberField {
    std::optional<double> value;  // only for FieldReading::Number
    FieldReading reading = FieldReading::Empty;
};

UserNumberField ReadUserNumberField(QStringView field);

// Whether a reading is one the user must hear of: a digit that did not read.
constexpr bool IsUnreadNumber(FieldReading reading)
{
    return reading == FieldReading::OtherSeparator || reading == FieldReading::NotANumber;
}

// The decimal separator of the user's locale, whatever character it is: "." or ",", and
// U+066B in Arabic and Persian locales. The data window shows its numbers with it and Copy
// writes it, so that they read back through parseUserNumber in every locale; the
// program's own files keep to "." and "," (UserDecimalPoint, number_format.h).
QChar LocaleDecimalPoint();

// A number for a person to read and perhaps type back (dialog boxes, captions, tables,
// messages), with the locale's own decimal separator (LocaleDecimalPoint), so that
// parseUserNumber reads it back in every locale: a format mask (FormatMask) or the
// general form with at most maxDigits significant digits (FormatGeneral). The
// program's own files keep UserDecimalPoint.
QString ShownMask(double value, QStringView mask);
QString ShownGeneral(double value, int maxDigits);

// The decimal separator that numbers written for another locale most likely carry: ","
// where the user's locale writes ".", else ".".
QChar OtherDecimalPoint();

// Fields with a digit that did not read, by cause.
struct UnreadNumberCounts {
    std::int32_t otherSeparator = 0;
    std::int32_t notANumber = 0;

    std::int32_t total() const { return otherSeparator + notANumber; }
    void count(FieldReading reading)
    {
        if (reading == FieldReading::OtherSeparator)
            ++otherSeparator;
        else if (reading == FieldReading::NotANumber)
            ++notANumber;
    }
};

// The message for a value typed into a numeric cell that holds a digit but is no
// number: it names the value and the decimal separator expected; the cell keeps its
// value.
QString TypedNumberRefused(const QString& text);
