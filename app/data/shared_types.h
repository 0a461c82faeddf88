#pragma once
// Index types, sentinels and limits shared by every module of the program.
// Read everywhere; nothing here holds state.

#include <lms/worklayout.h>

#include <cstddef>
#include <cstdint>

// Index of every per-curve triple (FitEdf, FitAlpha, FitFixed, FitLink, the library
// arguments EDF, ALPHA, START, ILINK); element 0 of a triple is unused.
enum Curve : int { L = 1, M = 2, S = 3 };

// The ten result charts. A kind indexes the graph settings, the window registry and,
// less one, the Graph menu items.
enum GraphKind : int {
    KindDataPlot = 1,
    KindZScores = 2,
    KindDetrendedQQ = 3,
    KindQTests = 4,
    KindLCurve = 5,
    KindMCurve = 6,
    KindSCurve = 7,
    KindCentiles = 8,
    KindMVelocity = 9,
    KindMAcceleration = 10,
};
inline constexpr int GraphKindCount = 10;

// Order of the shown flags and of the lines of "\winuse": 0 the data window,
// 1..10 the chart of that GraphKind, 11 the monitor, 12 the model dialog.
enum WinCode : int {
    CodeDataWindow = 0,
    CodeMonitor = 11,
    CodeModelDialog = 12,
};

// Order of the saved window rectangles: 0 the data window, 1 the model dialog,
// 2 the monitor, 3..12 the chart of GraphKind slot - 2.
enum WinSlot : int {
    SlotDataWindow = 0,
    SlotModelDialog = 1,
    SlotMonitor = 2,
};
inline constexpr int WinCount = 13;  // codes and slots both run 0..12

constexpr WinCode winCodeOf(GraphKind kind) { return static_cast<WinCode>(static_cast<int>(kind)); }
constexpr WinSlot winSlotOf(GraphKind kind) { return static_cast<WinSlot>(static_cast<int>(kind) + 2); }
// The saved rectangle of the window of any WinCode.
constexpr WinSlot slotOfWinCode(int code)
{
    switch (code) {
    case CodeDataWindow: return SlotDataWindow;
    case CodeMonitor: return SlotMonitor;
    case CodeModelDialog: return SlotModelDialog;
    default: return winSlotOf(static_cast<GraphKind>(code));
    }
}

// A missing number in memory ("*" in the program's own files), and the value of a
// centile that cannot be computed.
inline constexpr double MissingValue = -999.0;

// Only the exact value -999 is missing: -999.5 or -998 are values.
constexpr bool isMissing(double value) { return value == MissingValue; }

// An empty row of the centile list.
inline constexpr float EmptyCentileSlot = -99.0f;

// The 16-bit flags that are tested as True/False (CentUnavailable and the like) hold -1
// for True and 0 for False.
inline constexpr std::int16_t FlagTrue = -1;
inline constexpr std::int16_t FlagFalse = 0;

// Records a data set may hold; the record columns and the working data set are
// allocated for indexes 0..MaxRecords.
inline constexpr std::int32_t MaxRecords = work::MaxRecords;
inline constexpr std::size_t RecordSlots = MaxRecords + 1;
