#pragma once
// Edit > Paste on the data window: text copied from this program, a spreadsheet or a
// text editor written into the records, one line a record, from the record and column
// of the grid's current cell on. The separator (blank, TAB, comma or semicolon) and
// the number of fields come from the first line.

#include "data/app_state.h"
#include "data/clipboard.h"
#include "data/data_grid.h"
#include "data/locale_numbers.h"
#include "data/messages.h"
#include "model/data_edit.h"

#include <QString>

#include <cstdint>

inline const QString NoClipboardText = QStringLiteral("There is no text on the Clipboard");
inline const QString PasteIncomplete = QStringLiteral("Data not copied completely.");

struct PasteLayout {
    std::int32_t fieldCount = 0;  // fields of the first line; 0 = no layout found
    std::int16_t separator = 0;   // SeparatorCode
};

// The layout of the first line: the text up to its first line end (CR, CR LF or LF),
// or the whole text when it has none, without blanks around it. Runs of blanks are one
// separator; two TABs, commas or semicolons side by side enclose an empty field, and a
// separator at the end of the line is followed by an empty one. In a locale with a
// decimal comma, a first line that is one number with its comma between two digits
// ("72,6", a column of numbers copied alone) is one field. Also sets DataDecimalComma
// from the line, as the separator detection of a text file does. Time linear in the
// line's length, whatever its number of fields.
PasteLayout DetectPasteLayout(DataStore& data, const QString& text);

// The whole paste: records overwritten in place from the current cell's record on,
// never past record MaxRecords (the rest left out, and "Data not copied completely."
// once the page shows the records pasted); numbers in the user's locale, empty fields
// and words without a digit missing. Every line is read before a record changes: when
// fields with a digit did not read as numbers, UnreadPasteQuestion is asked, and Cancel
// leaves every record as it was (OK stores those fields as missing, as the file road
// does). Then the refit warning, the records stored, the page redrawn, the optional
// columns noted, the working set rebuilt and the main window told; the paste's first
// cell stays the current cell. Nothing changes without text on the clipboard, or with
// a text of nothing but blanks and line ends ("There is no text on the Clipboard"), nor
// when the paste would leave every record and the record count as the grid shows them
// (where the data set has no weight or selector column, the weight 1 and the empty
// selector it shows): then no refit warning, nothing out of date or unsaved.
// Returns whether the records were written.
bool EditPasteData(AppState& app, DataGrid& grid, const Clipboard& clipboard, Messages& messages,
                   DataChangeHost& host);

// The OK/Cancel question of a paste whose fields with a digit did not all read: it names
// the decimal separator expected when some of them read with the other one (else it
// speaks of values that are not numbers), and how many of the digitFields values with a
// digit would be missing. Empty when every such field read.
QString UnreadPasteQuestion(const UnreadNumberCounts& unread, std::int32_t digitFields);
