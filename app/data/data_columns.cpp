#include "data/data_columns.h"

#include "data/text_scan.h"
#include "platform/numeric_libraries.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Record i of the working set moves to slot j (j <= i), in every column that travels
// with it; WorkWeight is built after the set is final.
void moveWorkRecord(WorkState& work, std::int32_t from, std::int32_t to)
{
    work.WorkAge[to] = work.WorkAge[from];
    work.WorkMeasure[to] = work.WorkMeasure[from];
    work.WorkRowNo[to] = work.WorkRowNo[from];
    work.WorkRawWeight[to] = work.WorkRawWeight[from];
    work.WorkSelector[to] = work.WorkSelector[from];
}

// Keeps the working records for which keep(i) holds, in their order.
template <class Keep>
void keepWorkRecords(WorkState& work, Keep keep)
{
    std::int32_t j = 0;
    for (std::int32_t i = 1; i <= work.WorkCount; ++i) {
        if (!keep(i))
            continue;
        ++j;
        if (j != i)
            moveWorkRecord(work, i, j);
    }
    work.WorkCount = j;
}

void keepWithin(WorkState& work, const std::vector<double>& values, double low, double high)
{
    keepWorkRecords(work, [&](std::int32_t i) { return !(values[i] < low || values[i] > high); });
}

// Why record i stays out of the working set, whatever the limits: the first rule that
// applies; Usable when none does.
enum class RecordUse { Usable, Missing, NonPositive, BadWeight };

RecordUse recordUse(const DataStore& data, const WorkState& work, std::int32_t i)
{
    if (isMissing(data.DataAge[i]) || isMissing(data.DataMeasure[i]))
        return RecordUse::Missing;
    if (data.DataMeasure[i] <= 0.0)
        return RecordUse::NonPositive;
    // A missing weight (-999) is refused here too; with the weights ignored it is
    // copied as it stands.
    if (work.WorkWeightMode > 0 && data.DataWeight[i] <= 0.0)
        return RecordUse::BadWeight;
    return RecordUse::Usable;
}

// Number of characters of v written as a whole number with a leading blank when it is
// not negative and a "-" when it is: 7 gives 2, 150 gives 4, -5 gives 2.
int signedDigitCount(double v)
{
    return 1 + static_cast<int>(QString::number(std::abs(v), 'f', 0).size());
}

// The largest decimal count that rounding keeps: ages below 10 keep 4.
constexpr int MaxAgeDecimals = 6 - 2;

// From 2^52 on every double is a whole number: scaled ages that large need no rounding,
// and the way back through the scale could only move them.
constexpr double WholeNumbersFrom = 4503599627370496.0;  // 2^52

}  // namespace

void ExtractFitData(DataStore& data, WorkState& work)
{
    data.DataMissingCount = 0;
    data.DataNonPositiveCount = 0;
    data.DataBadWeightCount = 0;
    data.DataLoadError = 0;
    ++work.WorkGeneration;
    std::int32_t j = 1;
    for (std::int32_t i = 1; i <= data.DataRowCount; ++i) {
        data.DataRowNo[i] = i;
        switch (recordUse(data, work, i)) {
        case RecordUse::Missing: ++data.DataMissingCount; break;
        case RecordUse::NonPositive: ++data.DataNonPositiveCount; break;
        case RecordUse::BadWeight: ++data.DataBadWeightCount; break;
        case RecordUse::Usable:
            work.WorkAge[j] = data.DataAge[i];
            work.WorkMeasure[j] = data.DataMeasure[i];
            work.WorkRowNo[j] = data.DataRowNo[i];
            work.WorkRawWeight[j] = data.DataWeight[i];
            work.WorkSelector[j] = data.DataSelector[i];
            ++j;
            break;
        }
    }
    work.WorkCount = j - 1;

    numlib::ARRAYRANGE(work.WorkCount, work.WorkAge, work.WorkAgeMin, work.WorkAgeMax);
    numlib::ARRAYRANGE(work.WorkCount, work.WorkMeasure, work.WorkMeasureMin, work.WorkMeasureMax);
    data.DataAgeMin = work.WorkAgeMin;
    data.DataAgeMax = work.WorkAgeMax;
    data.DataMeasureMin = work.WorkMeasureMin;
    data.DataMeasureMax = work.WorkMeasureMax;

    if (work.WorkAgeLimited == 0)
        RestoreAgeLimits(data, work);
    else
        ApplyAgeLimits(work);
    if (work.WorkMeasureLimited == 0)
        RestoreMeasureLimits(data, work);
    else
        ApplyMeasureLimits(work);
}

void RestoreAgeLimits(const DataStore& data, WorkState& work)
{
    work.WorkAgeLow = data.DataAgeMin;
    work.WorkAgeHigh = data.DataAgeMax;
}

void RestoreMeasureLimits(const DataStore& data, WorkState& work)
{
    work.WorkMeasureLow = data.DataMeasureMin;
    work.WorkMeasureHigh = data.DataMeasureMax;
}

void ApplyAgeLimits(WorkState& work)
{
    keepWithin(work, work.WorkAge, work.WorkAgeLow, work.WorkAgeHigh);
}

void ApplyMeasureLimits(WorkState& work)
{
    keepWithin(work, work.WorkMeasure, work.WorkMeasureLow, work.WorkMeasureHigh);
}

void BuildGroupList(DataStore& data, const WorkState& work)
{
    const bool filtered = data.DataGroupFilter == 1;
    const std::int32_t oldCount = data.DataGroupCount;
    data.DataGroupsOld.assign(static_cast<std::size_t>(oldCount) + 1, QString());
    if (filtered)
        std::copy_n(data.DataGroups.begin() + 1, oldCount, data.DataGroupsOld.begin() + 1);

    // The labels of every usable record, not only of those within the limits: a group
    // that the limits leave out now is still there to choose once they widen.
    // Sorting all labels and dropping repeats gives the same ascending list of distinct
    // labels as a search per record, in n log n rather than n times the group count:
    // 100000 distinct labels are a normal selector column.
    std::vector<QString> labels;
    labels.reserve(static_cast<std::size_t>(data.DataRowCount));
    for (std::int32_t i = 1; i <= data.DataRowCount; ++i)
        if (recordUse(data, work, i) == RecordUse::Usable)
            labels.push_back(TrimBlanks(data.DataSelector[i]));
    std::sort(labels.begin(), labels.end());  // by UTF-16 code, case-sensitive
    labels.erase(std::unique(labels.begin(), labels.end()), labels.end());

    // No usable record: no group, not one group with an empty label.
    data.DataGroupCount = static_cast<std::int32_t>(labels.size());
    std::move(labels.begin(), labels.end(), data.DataGroups.begin() + 1);

    if (filtered && oldCount == data.DataGroupCount
        && std::equal(data.DataGroupsOld.begin() + 1, data.DataGroupsOld.end(),
                      data.DataGroups.begin() + 1))
        return;
    std::fill_n(data.DataGroupChosen.begin() + 1, data.DataGroupCount, 1);
    data.DataGroupFilter = 0;
}

void BuildSelectedGroupList(DataStore& data)
{
    data.DataChosenGroups.assign(static_cast<std::size_t>(data.DataGroupCount) + 1, QString());
    data.DataChosenGroupCount = 0;
    for (std::int32_t k = 1; k <= data.DataGroupCount; ++k)
        if (data.DataGroupChosen[k] == 1)
            data.DataChosenGroups[++data.DataChosenGroupCount] = data.DataGroups[k];
}

void ApplyGroupSelection(const DataStore& data, WorkState& work)
{
    // A record is kept once when its label is chosen, even if the chosen list names that
    // label twice (a list read from a file may); a search per chosen group would copy
    // the record once per match.
    QSet<QString> chosen;
    chosen.reserve(data.DataChosenGroupCount);
    for (std::int32_t k = 1; k <= data.DataChosenGroupCount; ++k)
        chosen.insert(TrimBlanks(data.DataChosenGroups[k]));
    keepWorkRecords(work, [&](std::int32_t i) {
        return chosen.contains(TrimBlanks(work.WorkSelector[i]));
    });
}

void BuildWeights(WorkState& work)
{
    const std::int32_t n = work.WorkCount;
    switch (work.WorkWeightMode) {
    case 0:
        std::fill_n(work.WorkWeight.begin() + 1, n, 1.0);
        break;
    case 1:
        std::copy_n(work.WorkRawWeight.begin() + 1, n, work.WorkWeight.begin() + 1);
        break;
    case 2: {
        double sum = 0.0;
        for (std::int32_t i = 1; i <= n; ++i)
            sum += work.WorkRawWeight[i];
        for (std::int32_t i = 1; i <= n; ++i)
            work.WorkWeight[i] = (n * work.WorkRawWeight[i]) / sum;
        break;
    }
    default:
        break;
    }
}

void RoundWorkAges(WorkState& work)
{
    const std::int32_t n = work.WorkCount;
    if (n < 1)
        return;
    // Records 2, N - 1 and N / 2 tell the size of the ages. With a single record those
    // are no records, so each sampled position is held to 1..N.
    const auto sample = [&](std::int32_t position) {
        return std::floor(work.WorkAge[std::clamp(position, 1, n)]);
    };
    double v = sample(2);
    v = std::max(v, sample(n - 1));
    v = std::max(v, sample(n / 2));
    const int decimals = std::clamp(6 - signedDigitCount(v), 0, MaxAgeDecimals);

    const double scale = std::pow(10.0, decimals);
    for (std::int32_t i = 1; i <= n; ++i) {
        const double scaled = work.WorkAge[i] * scale;
        // Ties to even in the default rounding mode, as the rounding of the ages asks.
        if (std::abs(scaled) < WholeNumbersFrom)
            work.WorkAge[i] = std::nearbyint(scaled) / scale;
    }
}

void ClearData(DataStore& data, WorkState& work)
{
    std::fill(work.WorkAge.begin(), work.WorkAge.end(), MissingValue);
    std::fill(data.DataAge.begin(), data.DataAge.end(), MissingValue);
    std::fill(work.WorkMeasure.begin(), work.WorkMeasure.end(), MissingValue);
    std::fill(data.DataMeasure.begin(), data.DataMeasure.end(), MissingValue);
    std::fill(work.WorkRawWeight.begin(), work.WorkRawWeight.end(), 1.0);
    std::fill(data.DataWeight.begin(), data.DataWeight.end(), 1.0);
    std::fill(work.WorkSelector.begin(), work.WorkSelector.end(), QString());
    std::fill(data.DataSelector.begin(), data.DataSelector.end(), QString());

    data.DataRowCount = 0;
    data.DataPage = 1;
    work.WorkCount = 0;
    work.WorkAgeCount = 0;
    work.WorkAgeMin = 0.0;
    work.WorkAgeMax = 0.0;
    work.WorkMeasureMin = 0.0;
    work.WorkMeasureMax = 0.0;
    work.WorkAgeLow = 0.0;
    work.WorkAgeHigh = 0.0;
    work.WorkMeasureLow = 0.0;
    work.WorkMeasureHigh = 0.0;
}

void ResetDataLayout(DataStore& data, WorkState& work)
{
    data.DataFieldAge = 0;
    data.DataFieldMeasure = 0;
    data.DataFieldWeight = 0;
    data.DataFieldSelector = 0;
    data.DataFixAgeStart = 0;
    data.DataFixAgeEnd = 0;
    data.DataFixMeasureStart = 0;
    data.DataFixMeasureEnd = 0;
    data.DataFixWeightStart = 0;
    data.DataFixWeightEnd = 0;
    data.DataFixSelectorStart = 0;
    data.DataFixSelectorEnd = 0;
    data.DataFixAgeDecimals = 0;
    data.DataFixMeasureDecimals = 0;
    data.DataFixWeightDecimals = 0;
    data.DataColumnSet = 0;
    data.DataGroupFilter = 0;
    work.WorkWeightMode = 0;
    work.WorkAgeLimited = 0;
    work.WorkMeasureLimited = 0;
    data.DataGroupCount = 0;
    data.DataChosenGroupCount = 0;
}

void SetDefaultColumnNames(DataStore& data)
{
    data.DataNameAge = QStringLiteral("Age");
    data.DataNameMeasure = QStringLiteral("Measure");
    data.DataNameWeight = QStringLiteral("Weighting");
    data.DataNameSelector = QStringLiteral("Selector");
}

void GetWeightGroupFlags(const DataStore& data, std::int16_t& hasWeight, std::int16_t& hasSelector)
{
    if (data.DataColumnSet < 0 || data.DataColumnSet > 3)
        return;
    hasWeight = (data.DataColumnSet & 1) != 0 ? 1 : 0;
    hasSelector = (data.DataColumnSet & 2) != 0 ? 1 : 0;
}

void SetWeightGroupMode(DataStore& data, WorkState& work, std::int16_t hasWeight,
                        std::int16_t hasSelector)
{
    if (hasWeight == 0 && work.WorkWeightMode == 1)
        work.WorkWeightMode = 0;
    if (hasSelector == 0 && data.DataGroupFilter == 1)
        data.DataGroupFilter = 0;
    data.DataColumnSet = static_cast<std::int16_t>((hasWeight != 0 ? 1 : 0) + (hasSelector != 0 ? 2 : 0));
}
