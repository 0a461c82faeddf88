#pragma once
// The graph settings of the ten chart kinds: the loaders that copy a kind's row of
// GraphSettings into the working settings before every chart build, the default titles,
// the scale questions the builders ask, and the title rewrite after a variable rename.
// Called by the result windows, the graph-edit dialog and the rename dialog.

#include "data/data_store.h"
#include "data/graph_state.h"
#include "data/shared_types.h"

#include <QString>

#include <cstdint>

// The window caption and title of a kind: "Data Plot" ... "M Curve Acceleration".
QString GraphCaption(GraphKind kind);

// The default bottom and left titles of a kind, from the current variable names. The
// default graph title is empty for every kind.
struct GraphTitles {
    QString x;  // bottom
    QString y;  // left
};
GraphTitles DefaultGraphTitles(GraphKind kind, const DataStore& data);

// Axis loader: the kind's user ranges into the working axis settings; an automatic axis
// gets interval count, minimum and maximum 0.
void LoadAxis(GraphKind kind, GraphState& graph);

// Title loader: the kind's customised titles, or the defaults computed now and stored
// back into the kind's row (GraphTitlesSet stays 0, so a renamed variable shows at the
// next load); the left-title orientation in both cases.
void LoadTitles(GraphKind kind, const DataStore& data, GraphState& graph);

// Both working axes automatic, every interval count and range 0 (the deviance chart).
void ResetAxisScale(GraphState& graph);

// Which working axes have a user range.
enum AxisScaleMode : std::int16_t {
    ScaleBothAutomatic = 0,
    ScaleBothUser = 1,
    ScaleXUserOnly = 2,
    ScaleYUserOnly = 3,
};
AxisScaleMode GetAxisScaleMode(const GraphState& graph);

// True while a user X range is in force (modes 1 and 2): the builders then keep only
// the points inside it.
bool HasUserXRange(const GraphState& graph);

// 1 when GraphCurXMin <= x <= GraphCurXMax in single precision, else 0; the manual
// flag is not looked at. The double form rounds x to single precision first.
std::int16_t IsInXRange(float x, const GraphState& graph);
std::int16_t IsInXRangeDouble(double x, const GraphState& graph);

// After the age (measurement) variable got a new name, already in DataNameAge
// (DataNameMeasure): stored bottom titles of kinds 1, 2, 5..10 (left titles of kinds
// 1, 6, 8) equal to the old name, both trimmed, case counting, take the new name.
void RenameAgeInTitles(const QString& oldName, const DataStore& data, GraphState& graph);
void RenameMeasureInTitles(const QString& oldName, const DataStore& data, GraphState& graph);

// The loaders by their kind's name.
inline void LoadAxisDataPlot(GraphState& g) { LoadAxis(KindDataPlot, g); }
inline void LoadAxisZScores(GraphState& g) { LoadAxis(KindZScores, g); }
inline void LoadAxisDetrendedQQ(GraphState& g) { LoadAxis(KindDetrendedQQ, g); }
inline void LoadAxisQTests(GraphState& g) { LoadAxis(KindQTests, g); }
inline void LoadAxisLCurve(GraphState& g) { LoadAxis(KindLCurve, g); }
inline void LoadAxisMCurve(GraphState& g) { LoadAxis(KindMCurve, g); }
inline void LoadAxisSCurve(GraphState& g) { LoadAxis(KindSCurve, g); }
inline void LoadAxisCentiles(GraphState& g) { LoadAxis(KindCentiles, g); }
inline void LoadAxisMVelocity(GraphState& g) { LoadAxis(KindMVelocity, g); }
inline void LoadAxisMAcceleration(GraphState& g) { LoadAxis(KindMAcceleration, g); }

inline void LoadTitlesDataPlot(const DataStore& d, GraphState& g) { LoadTitles(KindDataPlot, d, g); }
inline void LoadTitlesZScores(const DataStore& d, GraphState& g) { LoadTitles(KindZScores, d, g); }
inline void LoadTitlesDetrendedQQ(const DataStore& d, GraphState& g) { LoadTitles(KindDetrendedQQ, d, g); }
inline void LoadTitlesQTests(const DataStore& d, GraphState& g) { LoadTitles(KindQTests, d, g); }
inline void LoadTitlesLCurve(const DataStore& d, GraphState& g) { LoadTitles(KindLCurve, d, g); }
inline void LoadTitlesMCurve(const DataStore& d, GraphState& g) { LoadTitles(KindMCurve, d, g); }
inline void LoadTitlesSCurve(const DataStore& d, GraphState& g) { LoadTitles(KindSCurve, d, g); }
inline void LoadTitlesCentiles(const DataStore& d, GraphState& g) { LoadTitles(KindCentiles, d, g); }
inline void LoadTitlesMVelocity(const DataStore& d, GraphState& g) { LoadTitles(KindMVelocity, d, g); }
inline void LoadTitlesMAcceleration(const DataStore& d, GraphState& g) { LoadTitles(KindMAcceleration, d, g); }
