#pragma once
// Line and field scanners and the number parsers of the program's own files.
// Every text the program parses itself (text data records, System File and settings
// lines, pasted text) is cut by these; positions count from 1 as in the text.
// A scan keeps start (the position just before the piece found), pos (the separator
// or line end that closed it) and len (the piece's length); a fresh scan has pos = 0.

#include <QString>

#include <cstdint>

// Field separator of a text data file or a pasted text.
enum SeparatorCode : std::int16_t {
    SeparatorNone = 0,
    SeparatorBlank = 1,
    SeparatorTab = 2,
    SeparatorComma = 3,
    SeparatorSemicolon = 4,
};

// Length of the text without its trailing blanks (a TAB is not a blank).
std::int32_t TrimmedLength(const QString& text);

// The next line of text, including its line end: CR, CR LF, CR CR (one line end), or
// a bare LF, which ends lines in files and clipboard text written on this platform.
// The last line ends at the trimmed length; callers scan while pos < TrimmedLength.
void NextLine(std::int32_t& start, std::int32_t& pos, std::int32_t& len, const QString& text);

// The next field of a line. Blank-separated scanning skips runs of blanks; for TAB,
// comma and semicolon two separators side by side enclose an empty field. Past the
// last field every call returns an empty field and advances pos by one.
void NextFieldSpace(std::int32_t& start, std::int32_t& pos, std::int32_t& len, const QString& line);
void NextFieldTab(std::int32_t& start, std::int32_t& pos, std::int32_t& len, const QString& line);
void NextFieldComma(std::int32_t& start, std::int32_t& pos, std::int32_t& len, const QString& line);
void NextFieldSemicolon(std::int32_t& start, std::int32_t& pos, std::int32_t& len, const QString& line);

// NextFieldSpace for codes 0 and 1, Tab for 2, Comma for 3, Semicolon for 4;
// any other code leaves the scan as it is.
void NextField(std::int32_t& start, std::int32_t& pos, std::int32_t& len, const QString& line,
               std::int16_t separator);

// Field n (1-based; 0 counts as 1) of a line; empty past the last field.
QString GetFieldSpace(const QString& line, std::int32_t n);
QString GetFieldTab(const QString& line, std::int32_t n);
QString GetFieldComma(const QString& line, std::int32_t n);
QString GetFieldSemicolon(const QString& line, std::int32_t n);

// The piece a scan found: the len characters after position start.
inline QString ScannedPiece(const QString& text, std::int32_t start, std::int32_t len)
{
    return text.mid(start, len);
}

// The leading number of a text, with "." as the only decimal point whatever the
// user's locale; with decimalComma every "," counts as "." first. Leading blanks and
// TABs are skipped; a text without a leading number gives 0. A magnitude too large
// for a double gives an infinity, which callers that need a finite value refuse.
double ParseDouble(const QString& text, bool decimalComma);

// ParseDouble rounded to single precision.
float ParseSingle(const QString& text, bool decimalComma);

// The text without its leading and trailing blanks. Only the blank counts: a TAB or a
// line end is kept, as the program's own files and group labels expect.
QString TrimBlanks(const QString& text);

// The text without surrounding blanks, right-aligned in width characters; a text as
// long as width or longer is returned whole.
QString PadLeft(std::int32_t width, const QString& text);
