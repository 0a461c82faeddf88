#pragma once
// The data selection dialog's logic: which records enter the working set, by an age
// window, a measurement window and, with a selector column, a choice of groups.
// The dialog "Select Data " shows what LoadDataSelection gives and hands its boxes
// and marks to ApplyDataSelection on OK.

#include "data/app_state.h"
#include "model/data_edit.h"

#include <QString>

#include <vector>

inline const QString OutOfAgeRange = QStringLiteral("Out of age range");
inline const QString OutOfMeasureRange = QStringLiteral("Out of measurement range");
inline const QString NoGroupsSelected = QStringLiteral("No groups selected.");
inline const QString AgeLimitsNotNumbers = QStringLiteral("The age limits must be numbers.");
inline const QString MeasureLimitsNotNumbers =
    QStringLiteral("The measurement limits must be numbers.");

// The four limit boxes: lower and upper age, lower and upper measurement.
struct SelectionLimits {
    QString ageLow;
    QString ageHigh;
    QString measureLow;
    QString measureHigh;
};

struct SelectionView {
    bool groupTab = false;           // a selector column: the Group tab is enabled
    std::vector<QString> labels;     // DataGroups 1..DataGroupCount, in order, as shown
    std::vector<bool> marked;        // DataGroupChosen of each
    SelectionLimits limits;               // the active limits
};

// Records without a label are a group of their own, as the System File's group lines
// keep it (an empty label field). Lists show it under this text rather than as an
// empty line that looks like no entry at all.
inline const QString NoLabelGroupText = QStringLiteral("(no label)");
QString GroupLabelText(const QString& label);

// A limit as its box shows it: the locale's general number form, at most 15
// significant digits, read back with the locale's number conversion.
QString LimitText(double value);

// What the dialog shows when it opens, and again for the group tab's "Reset".
SelectionView LoadDataSelection(const AppState& app);
// The range tab's "Reset" (the active limits) and "Select All" (the full ranges).
SelectionLimits ActiveLimitTexts(const WorkState& work);
SelectionLimits FullRangeTexts(const DataStore& data);

// The group tab's count label and the enabled states of "Select All" and "Clear All".
struct GroupCounts {
    QString selectedText;  // " " and the count
    bool selectAllEnabled = false;
    bool clearAllEnabled = false;
};
GroupCounts CountMarkedGroups(const std::vector<bool>& marked);

enum class SelectionOutcome {
    Unchanged,  // no box or mark differs from what is stored: nothing done
    Refused,    // message says why; nothing of the state changed
    Applied,    // limits and groups stored, the working set rebuilt
};

struct SelectionResult {
    SelectionOutcome outcome = SelectionOutcome::Unchanged;
    QString message;  // for Refused
};

// OK: every part is checked first (the limits read as numbers and lie within the full
// ranges, some group is marked, and the new limits with the group choice leave at least
// 20 records, counted on a trial copy), and only then stored. An applied selection
// rebuilds the working set, makes the starting curves stale, and tells the main window
// (save items off, model dialog and result windows closed, Data Plot redrawn).
SelectionResult ApplyDataSelection(AppState& app, const SelectionLimits& limits,
                                   const std::vector<bool>& marked, DataChangeHost& host);
