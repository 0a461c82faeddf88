#pragma once
// The Z-score file: every record's age, measurement and the z-score that the current
// fit gives it, for use in other programs. Written by File > Save As; never read. Ages
// and measurements are written as the System File writes them (RecordValueText), so that
// each line can be matched back to its record by age; the z-scores in "##0.00#".

#include <QString>

struct AppState;
class Messages;

// Writes the file; the old file is replaced only once the new one is complete. On any
// failure "Error occurred in closing file." is shown, the old file stays and the result
// is false. Offered only after a successful fit, so FitZ holds the working records'
// z-scores.
bool WriteZScoreFile(const QString& path, const AppState& state, Messages& messages);
