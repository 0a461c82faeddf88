#pragma once
// Numbers as the user types them and as text data files hold them: in the user's
// locale, never with digit grouping. Used by every dialog box that takes a number and
// by the text data file reader. Printing goes through the format masks of
// number_format.h.

#include <QString>

#include <optional>

// The value of a number typed by the user or read from a text data file, in the user's
// locale (its decimal separator; signs and exponents as the locale writes them); white
// space around the number is ignored. No value for a text that is not a number, holds a
// digit-group separator ("1,500" in English, "1.500" in German), names an infinity or
// not-a-number, or lies beyond the range of a double: none of these may enter the data.
std::optional<double> parseUserNumber(const QString& text);
