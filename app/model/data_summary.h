#pragma once
// The data summary dialog's logic: what the program knows of the records as read and
// of the working set a fit uses, as the dialog "Summary" shows it on its two tabs.
// The working set's statistics are brought up to date first when the data changed.

#include "data/app_state.h"
#include "model/data_edit.h"

#include <QString>

#include <vector>

struct SummaryLayoutRow {
    QString name;
    QString start;  // fixed format only
    QString end;    // fixed format only
    QString last;   // decimals (fixed format) or field number
};

struct SummaryView {
    // "Original Data"
    QString file;
    bool fixedFormat = false;  // the Start and End columns shown
    QString scaleHeading;      // "Scaling" or "Field"
    SummaryLayoutRow age, measure, weight, selector;
    QString records;
    QString missing;
    QString groups;
    QString groupListCaption;  // empty: no list
    std::vector<QString> groupList;
    // "LMS Data"
    QString positive;
    QString distinctCaption;
    QString distinct;
    QString ageRangeCaption;
    QString ageRange;
    QString measureRangeCaption;
    QString measureRange;
    QString workGroups;
    QString workGroupListCaption;  // empty: no list
    std::vector<QString> workGroupList;
};

// After a change of the data (DataState 1) the working set's ranges and distinct ages
// are counted again: by hand for fewer than two records, else through the starting
// curves, which also readies the next fit; the save items go off. Then the view.
SummaryView BuildDataSummary(AppState& app, DataChangeHost& host);
