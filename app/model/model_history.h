#pragma once
// The model history: one fixed-column line per fit built from the fitting library's
// "monitor" record, the deviance criteria of a line, the monitor's rows (sorted or not)
// and the resets of the history and of the fit flags. Written after every fit (the Fit
// button, the edf loop); read by the monitor, the comparison table and the deviance plot.

#include "data/curve_state.h"
#include "data/fit_state.h"
#include "data/mon_state.h"
#include "data/win_state.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// Criterion value of a line without deviances: it shows no criterion and sorts last.
inline constexpr double NoCriterionValue = 999999.0;

// The file the fitting library writes its one record into, in the given folder.
QString MonitorFilePath(const QString& folder);

// The first line of the monitor file in folder; none when it cannot be opened or read.
std::optional<QString> ReadMonitorRecord(const QString& folder);

// The penalised deviance of a monitor record; none for a record that shows M or S not
// positive, or that cannot be read.
std::optional<double> RecordPenalisedDeviance(const QString& record);

// Removes the record an earlier fit left, so that a fit that writes none is never read
// as that earlier fit. The fit run calls it before every call of the fitting library.
void RemoveMonitorRecord(const QString& folder);

// What the model dialog's status label shows after a fit.
struct FitStatus {
    QString caption;         // " ", "Not converged" or "Failed to fit"
    bool visible = false;
    std::int16_t notConverged = 0;  // 1 = more outer cycles than the limit
};

// Appends the line of the fit just made to MonLines (dropping the oldest beyond 1000).
// done nonzero: the line is built from the first record of the "monitor" file in folder;
// done zero, or a record that is missing or unreadable: a failed fit's line ("  Model
// fail") from the edfs in FitEdf and the outer-cycle limit. workCount is the number of
// working records the fit was made on, kept with the line for its criteria.
FitStatus AddModelHistoryRow(const QString& folder, MonState& mon, const FitState& fit,
                             std::int32_t workCount, std::int16_t done);

// The criterion of a line as the monitor shows it (right-aligned in 12, or empty for a
// line without deviances) with its value and the penalised and global deviances
// (NoCriterionValue each for such a line); n is the number of records of the line's fit.
// An empty line gives an empty text and leaves the numbers as they were.
void FormatMonitorRow(const QString& line, std::int32_t n, std::int16_t criterion,
                      QString& text, double& value, double& pDev, double& gDev);

// The monitor's header for a criterion 0..4; empty for any other value.
QString SetMonitorHeader(std::int16_t criterion);

// The monitor grid's column 0: element 0 the header (grid row 1), element i the row
// shown in grid row i + 1; a line without deviances shows its own text ("  Model fail",
// "  M or S (-)") where the others show their criterion. Rebuilds MonSortText,
// MonSortValue and MonSortTag and sorts them by the criterion when MonSorted is 1.
QStringList FillMonitorGrid(MonState& mon);

// Sorts the work lists ascending by criterion value, lines without a criterion last.
void SortMonitorRows(MonState& mon);

// Empties the history and the two lines of the comparison table; an open model dialog
// then empties its comparison label.
void ClearModelHistory(MonState& mon);
// Empties the history; the comparison table keeps its two lines.
void ClearMonitorHistory(MonState& mon);
// Both of the above, and the last loop's deviance chart no longer offered; the caller
// closes the result windows.
void ResetModelResults(MonState& mon);

// The next fit builds new starting curves and counts as the first of the model.
void SetFirstFitFlags(FitState& fit);
// Clears the given-alpha, edit and recheck flags, and the result windows' toggles.
void ResetModelInputFlags(FitState& fit, WinState& win, CurveState& curve);
// Clears the toggles of the result windows and the validity of the previous fit's
// curves; the previous-fit arrays keep their contents.
void ResetGraphToggles(WinState& win, CurveState& curve);

// A listed model as the monitor's refit reads it back from its history line (numbers in
// the user's locale, as the line was written).
struct ListedModel {
    QString scale;                   // "O", "R", "T", or another text (a failed fit's line)
    QString power;                   // box texts for the transformed age, "T" lines only
    QString offset;
    std::array<QString, 4> edf;      // box texts of the edfs, [L], [M], [S]
    std::array<QString, 4> fixed;    // box texts of the fixed values of curves at edf 0;
                                     // empty where the line holds none
    std::array<bool, 4> held{};      // the curve's edf is 0
};
ListedModel ReadHistoryLine(const QString& line);

// A line of the history as the monitor's refit takes it: its text read back, with the
// edfs its fit aimed at in place of the reached ones it shows, and the power, offset
// and fixed values to every digit in place of their two or one decimals.
ListedModel ReadListedModel(const MonLine& line);

// A number as the refit writes it into a box: a whole number as plain digits, any other
// by the mask.
QString RefitBoxText(double value, QStringView mask);

// The monitor's rows as printed: four lines of two blanks, the two header rows and up
// to 60 models on the first page; four blank lines and up to 60 models on every later one.
inline constexpr int MonitorRowsPerPage = 60;
std::vector<QStringList> MonitorPrintPages(const QStringList& headerRows,
                                           const QStringList& modelRows);
