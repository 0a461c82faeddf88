#pragma once
// Cursor moves and the overlay cell editor shared by the grid windows (the data
// window and the centile dialog): they work on whatever grid and editor box they get.

#include <QString>

#include <cstdint>

class QLineEdit;
namespace platform { class Grid; }

// Enter and Down move one row down unless on the last row, Up one row up from row 2
// on, Left one column left from column 2 on, Right one column right unless on the
// last; the cursor never enters the header row or column, never wraps. Tab moves to
// the next column, from the last one to the first column of the next row; Backtab
// (Shift+Tab) to the previous column, from the first one to the last column of the
// row above; in the last (first) cell of the grid they stay, as Enter does in the last
// row. Returns whether the key was one of these seven.
bool MoveGridCursor(platform::Grid& grid, int key);

// The selection becomes exactly the current cell.
void SelectCurrentCell(platform::Grid& grid);

// Opens the editor over the grid's current cell, recording that cell in row and col:
// emptied, laid exactly over the cell, shown in front with the focus; a character
// other than Enter is passed to it at once as a key stroke, so it becomes its first
// character, before any key typed after it.
void BeginCellEdit(platform::Grid& grid, QLineEdit& editor, std::int16_t& row, std::int16_t& col,
                   QChar character);

// Writes the editor's text into cell (row, col), hides the editor, and leaves the
// grid's current cell and its selection as they were.
void EndCellEdit(platform::Grid& grid, QLineEdit& editor, std::int16_t row, std::int16_t col);
