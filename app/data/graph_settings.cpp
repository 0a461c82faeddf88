#include "data/graph_settings.h"

namespace {

// Per kind: caption, and the default bottom and left titles; an empty default stands
// for the current name of the age (bottom) or measurement (left) variable.
struct KindText {
    const char* caption;
    const char* bottom;
    const char* left;
};
constexpr KindText KindTexts[GraphKindCount + 1] = {
    {"", "", ""},
    {"Data Plot", nullptr, nullptr},
    {"Z Scores", nullptr, "Z scores"},
    {"Detrended Q-Q Plot", "Expected Normal Quantile", "Observed-Expected"},
    {"Q Tests for Fit", "Degrees of Freedom", "Q Statistic"},
    {"L Curve", nullptr, "L"},
    {"M Curve", nullptr, "M"},
    {"S Curve", nullptr, "S"},
    {"Centiles", nullptr, nullptr},
    {"M Curve Velocity", nullptr, "M Curve Velocity"},
    {"M Curve Acceleration", nullptr, "M Curve Acceleration"},
};

// Leading and trailing blanks only; a tab or another space character counts as text.
QString trimBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == u' ')
        ++first;
    while (last > first && text[last - 1] == u' ')
        --last;
    return text.mid(first, last - first);
}

bool validKind(GraphKind kind) { return kind >= KindDataPlot && kind <= GraphKindCount; }

// Kinds whose bottom title is the age variable, and whose left title is the measurement.
constexpr GraphKind AgeAxisKinds[] = {KindDataPlot, KindZScores, KindLCurve, KindMCurve,
                                      KindSCurve, KindCentiles, KindMVelocity, KindMAcceleration};
constexpr GraphKind MeasureAxisKinds[] = {KindDataPlot, KindMCurve, KindCentiles};

}  // namespace

QString GraphCaption(GraphKind kind)
{
    return validKind(kind) ? QString::fromLatin1(KindTexts[kind].caption) : QString();
}

GraphTitles DefaultGraphTitles(GraphKind kind, const DataStore& data)
{
    if (!validKind(kind))
        return {};
    const KindText& t = KindTexts[kind];
    return {t.bottom != nullptr ? QString::fromLatin1(t.bottom) : data.DataNameAge,
            t.left != nullptr ? QString::fromLatin1(t.left) : data.DataNameMeasure};
}

namespace {

// One axis of the working settings from the kind's row: the user range while the
// kind's flag is 1, else an automatic axis with interval count and range all 0.
void loadAxisRange(std::int16_t manual, std::int16_t ticks, float min, float max,
                   std::int16_t& curManual, std::int16_t& curTicks, float& curMin, float& curMax)
{
    const bool user = manual == 1;
    curManual = user ? 1 : 0;
    curTicks = user ? ticks : 0;
    curMin = user ? min : 0.0f;
    curMax = user ? max : 0.0f;
}

}  // namespace

void LoadAxis(GraphKind kind, GraphState& graph)
{
    if (!validKind(kind))
        return;
    loadAxisRange(graph.GraphXManual[kind], graph.GraphXTicks[kind], graph.GraphXMin[kind],
                  graph.GraphXMax[kind], graph.GraphCurXManual, graph.GraphCurXTicks,
                  graph.GraphCurXMin, graph.GraphCurXMax);
    loadAxisRange(graph.GraphYManual[kind], graph.GraphYTicks[kind], graph.GraphYMin[kind],
                  graph.GraphYMax[kind], graph.GraphCurYManual, graph.GraphCurYTicks,
                  graph.GraphCurYMin, graph.GraphCurYMax);
}

void LoadTitles(GraphKind kind, const DataStore& data, GraphState& graph)
{
    if (!validKind(kind))
        return;
    if (graph.GraphTitlesSet[kind] != 0) {
        graph.GraphCurTitle = graph.GraphTitle[kind];
        graph.GraphCurXTitle = graph.GraphXTitle[kind];
        graph.GraphCurYTitle = graph.GraphYTitle[kind];
    } else {
        const GraphTitles defaults = DefaultGraphTitles(kind, data);
        graph.GraphCurTitle.clear();
        graph.GraphCurXTitle = defaults.x;
        graph.GraphCurYTitle = defaults.y;
        // The graph-edit dialog fills its boxes from the stored row, so it must hold
        // what the chart shows.
        graph.GraphTitle[kind] = graph.GraphCurTitle;
        graph.GraphXTitle[kind] = graph.GraphCurXTitle;
        graph.GraphYTitle[kind] = graph.GraphCurYTitle;
    }
    graph.GraphCurYTitleStyle = graph.GraphYTitleStyle[kind];
}

void ResetAxisScale(GraphState& graph)
{
    graph.GraphCurXManual = 0;
    graph.GraphCurYManual = 0;
    graph.GraphCurXTicks = 0;
    graph.GraphCurYTicks = 0;
    graph.GraphCurXMin = 0.0f;
    graph.GraphCurXMax = 0.0f;
    graph.GraphCurYMin = 0.0f;
    graph.GraphCurYMax = 0.0f;
}

AxisScaleMode GetAxisScaleMode(const GraphState& graph)
{
    const bool x = graph.GraphCurXManual == 1;
    const bool y = graph.GraphCurYManual == 1;
    if (x && y)
        return ScaleBothUser;
    // Only the exact values 1 and 0 count; any other flag value reads as "both automatic".
    if (x && graph.GraphCurYManual == 0)
        return ScaleXUserOnly;
    if (graph.GraphCurXManual == 0 && y)
        return ScaleYUserOnly;
    return ScaleBothAutomatic;
}

bool HasUserXRange(const GraphState& graph)
{
    const AxisScaleMode mode = GetAxisScaleMode(graph);
    return mode == ScaleBothUser || mode == ScaleXUserOnly;
}

std::int16_t IsInXRange(float x, const GraphState& graph)
{
    if (x > graph.GraphCurXMax || x < graph.GraphCurXMin)
        return 0;
    return 1;
}

std::int16_t IsInXRangeDouble(double x, const GraphState& graph)
{
    return IsInXRange(static_cast<float>(x), graph);
}

void RenameAgeInTitles(const QString& oldName, const DataStore& data, GraphState& graph)
{
    const QString old = trimBlanks(oldName);
    for (const GraphKind kind : AgeAxisKinds)
        if (trimBlanks(graph.GraphXTitle[kind]) == old)
            graph.GraphXTitle[kind] = data.DataNameAge;
}

void RenameMeasureInTitles(const QString& oldName, const DataStore& data, GraphState& graph)
{
    const QString old = trimBlanks(oldName);
    for (const GraphKind kind : MeasureAxisKinds)
        if (trimBlanks(graph.GraphYTitle[kind]) == old)
            graph.GraphYTitle[kind] = data.DataNameMeasure;
}
