#pragma once
// The System File (".lms"): the whole state of the work in one text file, with the
// description block that also heads the export file. Written by File > Save and
// Save As; read by File > Open and the recent-file items, after which the main window
// rebuilds the working data set and refits the stored model.

#include <QString>

#include <functional>

#include <cstdint>
#include <vector>

struct AppState;
struct DataStore;
struct FitState;
struct WorkState;
class Messages;

// Modes of the description block: the seven lines of a System File, or those seven
// followed by the count and edf lines that head an export file.
inline constexpr std::int16_t DescriptionSystemFile = 1;
inline constexpr std::int16_t DescriptionExport = 2;

// The description block: title, data file, format and the four variable lines,
// separated by a bare CR; in any mode but DescriptionSystemFile also the count of
// working records and the three edfs, each line ended by CR. A data set without a
// known text layout (DataFormat 0) is described as free format with the fields 1, 2,
// 3 and 4 (0 without group filtering), and those field numbers stay set.
QString BuildDescription(AppState& state, std::int16_t mode);

// A selector label stands as the last field of its line, where "*" means "no label"
// and blanks at the end of the line are no part of a field. A label that would read
// back otherwise ("*" itself, or one ending in a blank) is followed by this mark in one
// more field: the field before it is the label exactly as written. Files without the
// mark read as they always did.
inline const QString SysLiteralLabelMark = QStringLiteral("*");

// Writes the current data set, model and fit to path. The old file is replaced only
// once the new one is complete; on any failure "Error occurred in closing file." is
// shown, the old file stays and the result is false, so the caller does not count
// the data as saved. Nothing of the program's data or model changes (but see
// BuildDescription). Ages, measurements, weights and the tolerances are written with
// every digit they need to read back exactly. The edf line holds the edfs the fit aimed
// at (FitEdfAimed: the ones typed, not the ones reached), and the counts line the age
// power and offset, with every digit they need and at least one decimal, so that the
// file reopens at the model fitted and does not move at each save and open; earlier
// readers take such a number as they take "##0.0#".
bool WriteSystemFile(const QString& path, AppState& state, Messages& messages);

// Reads a System File of any layout the program has written. Its edf line gives FitEdf
// and FitEdfAimed, the edfs the next fit aims at: in a file of an earlier version they
// are the edfs its fit reached, to one, two or all their decimals, and are taken so.
// The whole file is read and checked before anything of the program's state changes;
// on success the records, names, text layout, fitting limits, model, counts, weighting,
// groups, limits, stored curves and z-scores are those of the file, DataPath is path,
// DataLoadError is 0 and the file is first in the recent-file list. A refused file
// leaves everything as it was except DataLoadError = 1, after "File is not a system
// file.", "Error encountered in opening file.", "The File is Empty." or, for a file
// that ends before all it announces (an empty one included), that it is incomplete.
// beforeApply runs only once the whole file has been read and checked, right before
// its contents replace the program's: the caller clears the old data set there, so a
// refused file leaves the data set that was loaded before as it was.
bool ReadSystemFile(const QString& path, AppState& state, Messages& messages,
                    const std::function<void()>& beforeApply = {});

// After a System File is read: a curve held at edf exactly 0 takes its stored value at
// the first distinct age as its fixed value; every other curve its default (L 1,
// M 0, S 0).
void SetFixedValuesFromCurves(FitState& fit);

// The counts of the data set, the working set and the fit agree with the sizes of the
// arrays that hold them, so a writer can take every index the counts name. True after
// a successful fit; false when an array is shorter than its count says.
bool FitArraysHoldCounts(const AppState& state);

// The fit results belong to the working set as it stands: nothing rebuilt it and no
// weighting changed since they were copied out of the fit. The writers of fit results
// refuse older ones with StaleFitMessage.
bool FitMatchesWorkingSet(const AppState& state);

// Whether the fit results can be written, for the System File and Z-score writers,
// which write a z-score on every working record and a curve line at every distinct age:
// results of an earlier working set show StaleFitMessage, arrays shorter than their
// counts WriteFailedMessage, and either gives false before any file is touched.
bool FitReadyToWrite(const AppState& state, Messages& messages);

// The working record of every record 1..DataRowCount ([0] unused; 0 = the record is not
// in the working data set). The working records are the used records in record order,
// so one pass pairs them: a record takes the next working record when that one carries
// its record number. The System File and the Z-score file write z-scores by it.
std::vector<std::int32_t> WorkingRecordOfEachRecord(const DataStore& data, const WorkState& work);

// An age, measurement or weight of a record as the program's files write it: "*" when
// missing, else every digit needed to read the value back as the one held, and at least
// the two decimals of the "###0.00#" form that earlier versions wrote, so that their
// readers take it as before. The System File's data lines and the Z-score file use it.
QString RecordValueText(double value, QChar point);
