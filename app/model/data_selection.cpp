#include "model/data_selection.h"

#include "data/data_columns.h"
#include "data/locale_numbers.h"
#include "data/number_format.h"
#include "data/text_scan.h"
#include "model/fit_preconditions.h"
#include "platform/numeric_libraries.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// Data with a selector column have a group part.
bool hasSelectorColumn(const DataStore& data) { return data.DataColumnSet >= 2; }

struct Window {
    bool changed = false;
    double low = 0.0;
    double high = 0.0;
};

// One pair of boxes against the stored limits: unchanged when both texts read as the
// stored values print; otherwise both must be numbers and the window must reach into
// [min, max].
std::optional<Window> readWindow(const QString& lowText, const QString& highText, double low,
                                 double high, double min, double max, const QString& notNumbers,
                                 const QString& outOfRange, QString& message)
{
    Window w{false, low, high};
    if (TrimBlanks(lowText) == LimitText(low) && TrimBlanks(highText) == LimitText(high))
        return w;
    const std::optional<double> newLow = parseUserNumber(lowText);
    const std::optional<double> newHigh = parseUserNumber(highText);
    if (!newLow || !newHigh) {
        message = notNumbers;
        return std::nullopt;
    }
    if (*newLow > max || *newHigh < min) {
        message = outOfRange;
        return std::nullopt;
    }
    return Window{true, *newLow, *newHigh};
}

void storeAgeWindow(const DataStore& data, WorkState& work, const Window& w)
{
    work.WorkAgeLow = w.low;
    work.WorkAgeHigh = w.high;
    work.WorkAgeLimited = w.low == data.DataAgeMin && w.high == data.DataAgeMax ? 0 : 1;
}

void storeMeasureWindow(const DataStore& data, WorkState& work, const Window& w)
{
    work.WorkMeasureLow = w.low;
    work.WorkMeasureHigh = w.high;
    work.WorkMeasureLimited = w.low == data.DataMeasureMin && w.high == data.DataMeasureMax ? 0 : 1;
}

// The chosen groups of the marks, in list order, into DataGroupChosen and
// DataChosenGroups; the filter is on when some but not all groups are chosen (with every
// group chosen the records are not filtered at all).
void storeGroupChoice(DataStore& data, const std::vector<bool>& marked)
{
    data.DataChosenGroups.assign(static_cast<std::size_t>(data.DataGroupCount) + 1, QString());
    std::int32_t k = 0;
    for (std::int32_t i = 1; i <= data.DataGroupCount; ++i) {
        const bool on = static_cast<std::size_t>(i) <= marked.size() && marked[i - 1];
        data.DataGroupChosen[i] = on ? 1 : 0;
        if (on)
            data.DataChosenGroups[++k] = data.DataGroups[i];
    }
    data.DataChosenGroupCount = k;
    data.DataGroupFilter = k > 0 && k < data.DataGroupCount ? 1 : 0;
}

// The limits and the group choice applied to the working set: the rebuild that OK makes,
// and the trial that counts what it would leave.
void rebuildSelection(DataStore& data, WorkState& work, const Window& age, const Window& measure,
                      bool groupPart, const std::vector<bool>& marked)
{
    if (age.changed)
        storeAgeWindow(data, work, age);
    if (measure.changed)
        storeMeasureWindow(data, work, measure);
    ExtractFitData(data, work);
    if (groupPart) {
        storeGroupChoice(data, marked);
        if (data.DataGroupFilter == 1)
            ApplyGroupSelection(data, work);
    }
}

// The working records that the new limits and the group choice leave, counted by the
// rebuild itself on copies of the record store and the limits: a choice of groups that
// holds no record within the limits would leave nothing to fit.
std::int32_t trialCount(const DataStore& data, const WorkState& work, const Window& age,
                        const Window& measure, bool groupPart, const std::vector<bool>& marked)
{
    const auto trialData = std::make_unique<DataStore>(data);
    const auto trialWork = std::make_unique<WorkState>();
    trialWork->WorkWeightMode = work.WorkWeightMode;
    trialWork->WorkAgeLow = work.WorkAgeLow;
    trialWork->WorkAgeHigh = work.WorkAgeHigh;
    trialWork->WorkAgeLimited = work.WorkAgeLimited;
    trialWork->WorkMeasureLow = work.WorkMeasureLow;
    trialWork->WorkMeasureHigh = work.WorkMeasureHigh;
    trialWork->WorkMeasureLimited = work.WorkMeasureLimited;
    rebuildSelection(*trialData, *trialWork, age, measure, groupPart, marked);
    return trialWork->WorkCount;
}

}  // namespace

QString GroupLabelText(const QString& label)
{
    return label.isEmpty() ? NoLabelGroupText : label;
}

QString LimitText(double value)
{
    return ShownGeneral(value, 15);
}

SelectionLimits ActiveLimitTexts(const WorkState& work)
{
    return {LimitText(work.WorkAgeLow), LimitText(work.WorkAgeHigh), LimitText(work.WorkMeasureLow),
            LimitText(work.WorkMeasureHigh)};
}

SelectionLimits FullRangeTexts(const DataStore& data)
{
    return {LimitText(data.DataAgeMin), LimitText(data.DataAgeMax), LimitText(data.DataMeasureMin),
            LimitText(data.DataMeasureMax)};
}

SelectionView LoadDataSelection(const AppState& app)
{
    const DataStore& data = app.Data;
    SelectionView view;
    view.groupTab = hasSelectorColumn(data);
    if (view.groupTab) {
        for (std::int32_t i = 1; i <= data.DataGroupCount; ++i) {
            view.labels.push_back(GroupLabelText(data.DataGroups[i]));
            view.marked.push_back(data.DataGroupChosen[i] == 1);
        }
    }
    view.limits = ActiveLimitTexts(app.Work);
    return view;
}

GroupCounts CountMarkedGroups(const std::vector<bool>& marked)
{
    const auto selected = std::count(marked.begin(), marked.end(), true);
    const auto total = static_cast<qsizetype>(marked.size());
    return {QStringLiteral(" ") + QString::number(selected), selected != total, selected != 0};
}

SelectionResult ApplyDataSelection(AppState& app, const SelectionLimits& limits,
                                   const std::vector<bool>& marked, DataChangeHost& host)
{
    DataStore& data = app.Data;
    WorkState& work = app.Work;
    SelectionResult result{SelectionOutcome::Refused, {}};

    const std::optional<Window> age =
        readWindow(limits.ageLow, limits.ageHigh, work.WorkAgeLow, work.WorkAgeHigh,
                   data.DataAgeMin, data.DataAgeMax, AgeLimitsNotNumbers, OutOfAgeRange, result.message);
    if (!age)
        return result;
    const std::optional<Window> measure = readWindow(
        limits.measureLow, limits.measureHigh, work.WorkMeasureLow, work.WorkMeasureHigh,
        data.DataMeasureMin, data.DataMeasureMax, MeasureLimitsNotNumbers, OutOfMeasureRange,
        result.message);
    if (!measure)
        return result;

    const bool groupPart = hasSelectorColumn(data);
    bool groupsChanged = false;
    if (groupPart) {
        if (std::find(marked.begin(), marked.end(), true) == marked.end()) {
            result.message = NoGroupsSelected;
            return result;
        }
        for (std::size_t i = 0; i < marked.size(); ++i) {
            const auto label = static_cast<std::int32_t>(i) + 1;
            if (label <= data.DataGroupCount && marked[i] != (data.DataGroupChosen[label] == 1))
                groupsChanged = true;
        }
    }
    if (!age->changed && !measure->changed && !groupsChanged)
        return {SelectionOutcome::Unchanged, {}};

    if (trialCount(data, work, *age, *measure, groupPart, marked) < MinFitRecords) {
        result.message = NotEnoughDataText;
        return result;
    }

    rebuildSelection(data, work, *age, *measure, groupPart, marked);
    numlib::ARRAYRANGE(work.WorkCount, work.WorkAge, work.WorkAgeMin, work.WorkAgeMax);
    numlib::ARRAYRANGE(work.WorkCount, work.WorkMeasure, work.WorkMeasureMin, work.WorkMeasureMax);
    data.DataState = 1;
    app.Graph.GraphSelRecord = 0;
    host.DisableSaveItems();
    host.DataSelectionChanged();
    return {SelectionOutcome::Applied, {}};
}
