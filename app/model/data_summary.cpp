/*
 * Turns the record store and the working set into the ready-made texts of a summary view.
 * BuildDataSummary first has stale working set statistics recounted, since the ranges and distinct
 * ages it prints come straight from WorkState. It then fills the column layout, the counts of the
 * records as read, and the working set's figures. The small helpers give numbers, ranges and group
 * labels a common look, so both halves of the view match.
 */
#include "model/data_summary.h"

#include "data/locale_numbers.h"
#include "data/number_format.h"
#include "model/data_selection.h"
#include "model/fit_data.h"

namespace {

// Takes 64 bits because the missing total is summed in that width.
QString count(std::int64_t n) { return QStringLiteral(" ") + QString::number(n); }

QString range(double min, double max)
{
    return QStringLiteral(" ") + ShownMask(min, u"####0.00#") + QStringLiteral(" - ")
           + ShownMask(max, u"####0.00#");
}

QString groupsCaption(std::int32_t labels)
{
    return labels > 1 ? QStringLiteral("Name of Groups") : QStringLiteral("Name of Group");
}

// Labels 1..count of a group list as the lists show them.
std::vector<QString> shownLabels(const std::vector<QString>& labels, std::int32_t count)
{
    // Group lists are filled from element 1, so the list passed in needs at least count + 1
    // elements; the result starts at 0.
    std::vector<QString> shown;
    for (std::int32_t k = 1; k <= count; ++k)
        shown.push_back(GroupLabelText(labels[static_cast<std::size_t>(k)]));
    return shown;
}

void recount(AppState& app)
{
    WorkState& work = app.Work;
    // With two or more records the function returns here, so DataState is whatever CalcStartCurves
    // leaves; the reset at the end serves only the shorter sets.
    if (work.WorkCount >= 2) {
        CalcStartCurves(app);
        return;
    }
    if (work.WorkCount == 1) {
        work.WorkAgeMin = work.WorkAgeMax = work.WorkAge[1];
        work.WorkMeasureMin = work.WorkMeasureMax = work.WorkMeasure[1];
        work.WorkAgeCount = 1;
    } else {
        // Zeros replace the figures of an earlier working set, which would otherwise still be
        // shown for an empty one.
        work.WorkAgeMin = work.WorkAgeMax = 0.0;
        work.WorkMeasureMin = work.WorkMeasureMax = 0.0;
        work.WorkAgeCount = 0;
    }
    // Without this reset the next summary would recount and switch the save items off again.
    app.Data.DataState = 0;
}

}  // namespace

SummaryView BuildDataSummary(AppState& app, DataChangeHost& host)
{
    // Must come before the view is filled: the ranges and the distinct count below are read from
    // what recount stores.
    if (app.Data.DataState == 1) {
        recount(app);
        host.DisableSaveItems();
    }
    const DataStore& data = app.Data;
    const WorkState& work = app.Work;
    SummaryView v;
    v.file = QStringLiteral(" ") + (data.DataFromSysFile == 1 ? data.DataSourceName : data.DataPath);

    const auto number = [](std::int32_t n) { return count(n); };
    if (data.DataFormat == 2) {
        v.fixedFormat = true;
        v.scaleHeading = QStringLiteral("Scaling");
        v.age = {data.DataNameAge, number(data.DataFixAgeStart), number(data.DataFixAgeEnd),
                 number(data.DataFixAgeDecimals)};
        v.measure = {data.DataNameMeasure, number(data.DataFixMeasureStart),
                     number(data.DataFixMeasureEnd), number(data.DataFixMeasureDecimals)};
        v.weight = {data.DataNameWeight, number(data.DataFixWeightStart), number(data.DataFixWeightEnd),
                    number(data.DataFixWeightDecimals)};
        // The selector has no decimals value to show, so its last column is a fixed 0.
        v.selector = {data.DataNameSelector, number(data.DataFixSelectorStart),
                      number(data.DataFixSelectorEnd), QStringLiteral(" 0")};
    } else {
        v.scaleHeading = QStringLiteral("Field");
        v.age = {data.DataNameAge, {}, {}, number(data.DataFieldAge)};
        v.measure = {data.DataNameMeasure, {}, {}, number(data.DataFieldMeasure)};
        v.weight = {data.DataNameWeight, {}, {}, number(data.DataFieldWeight)};
        v.selector = {data.DataNameSelector, {}, {}, number(data.DataFieldSelector)};
    }

    v.records = count(data.DataRowCount);
    // The cast makes the sum 64-bit before anything is added. With 3 missing, 2 non-positive and 4
    // bad weights the view shows 5 when weights are ignored and 9 when they are used.
    std::int64_t missing = static_cast<std::int64_t>(data.DataMissingCount) + data.DataNonPositiveCount;
    if (work.WorkWeightMode > 0)
        missing += data.DataBadWeightCount;
    v.missing = count(missing);
    if (data.DataGroupCount == 0) {
        v.groups = QStringLiteral(" 0");
    } else {
        v.groups = count(data.DataGroupCount);
        v.groupListCaption = groupsCaption(data.DataGroupCount);
        v.groupList = shownLabels(data.DataGroups, data.DataGroupCount);
    }

    v.distinctCaption = QStringLiteral("Number of Distinct ") + data.DataNameAge;
    v.ageRangeCaption = QStringLiteral("Range of ") + data.DataNameAge;
    v.measureRangeCaption = QStringLiteral("Range of ") + data.DataNameMeasure;
    v.positive = count(work.WorkCount);
    v.distinct = count(work.WorkAgeCount);
    v.ageRange = range(work.WorkAgeMin, work.WorkAgeMax);
    v.measureRange = range(work.WorkMeasureMin, work.WorkMeasureMax);

    // The order of the cases matters. With 2 of 3 groups chosen the view shows 2 and their names;
    // with none chosen it shows 0 if the filter is on, and otherwise the full 3 groups.
    if (data.DataChosenGroupCount > 0) {
        v.workGroups = count(data.DataChosenGroupCount);
        v.workGroupListCaption = QStringLiteral("Name of Groups");
        v.workGroupList = shownLabels(data.DataChosenGroups, data.DataChosenGroupCount);
    } else if (data.DataGroupFilter == 1) {
        v.workGroups = QStringLiteral(" 0");
    } else {
        v.workGroups = count(data.DataGroupCount);
        if (data.DataGroupCount > 0) {
            v.workGroupListCaption = groupsCaption(data.DataGroupCount);
            v.workGroupList = shownLabels(data.DataGroups, data.DataGroupCount);
        }
    }
    return v;
}
