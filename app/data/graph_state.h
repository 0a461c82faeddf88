#pragma once
// Chart settings: the per-kind titles and scales (GraphSettings), the working settings
// of the chart being built, the chart options, and the points of the last drawn overlay.
// Written by the title and axis loaders, the graph-edit and s.e. dialogs and the point
// overlay; read by the chart builders and the point identification.

#include "data/shared_types.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

struct GraphState {
    // GraphSettings: thirteen parallel tables, one row per GraphKind 1..10; [0] unused.
    // While GraphTitlesSet is 0 the titles are the defaults of the last title load.
    std::array<std::int16_t, GraphKindCount + 1> GraphTitlesSet{};  // 1 = titles customised
    std::array<std::int16_t, GraphKindCount + 1> GraphXManual{};    // 1 = user X range
    std::array<std::int16_t, GraphKindCount + 1> GraphYManual{};    // 1 = user Y range
    // Left title: 0 horizontal, 1 up, 2 down.
    std::array<std::int16_t, GraphKindCount + 1> GraphYTitleStyle{};
    std::array<QString, GraphKindCount + 1> GraphTitle{};
    std::array<QString, GraphKindCount + 1> GraphXTitle{};  // bottom title
    std::array<QString, GraphKindCount + 1> GraphYTitle{};  // left title
    // User ranges and their interval counts; they count only while the manual flag is 1.
    std::array<std::int16_t, GraphKindCount + 1> GraphXTicks{};
    std::array<std::int16_t, GraphKindCount + 1> GraphYTicks{};
    std::array<float, GraphKindCount + 1> GraphXMin{};
    std::array<float, GraphKindCount + 1> GraphXMax{};
    std::array<float, GraphKindCount + 1> GraphYMin{};
    std::array<float, GraphKindCount + 1> GraphYMax{};

    // Working settings of the chart being built, loaded from its kind's row. An axis
    // set to automatic has interval count, minimum and maximum 0.
    QString GraphCurTitle;
    QString GraphCurXTitle;
    QString GraphCurYTitle;
    std::int16_t GraphCurYTitleStyle = 0;
    std::int16_t GraphCurXManual = 0;
    std::int16_t GraphCurYManual = 0;
    std::int16_t GraphCurXTicks = 0;
    std::int16_t GraphCurYTicks = 0;
    float GraphCurXMin = 0.0f;
    float GraphCurXMax = 0.0f;
    float GraphCurYMin = 0.0f;
    float GraphCurYMax = 0.0f;

    // Corners of the axes last applied, bounds (0..2, 0..2), held as [row][corner]:
    // GraphAxisCorners[0][c] is the x and [1][c] the y of corner c; corner 1 is the
    // lower-left, corner 2 the upper-right point. Never handed to a library.
    std::array<std::array<float, 3>, 3> GraphAxisCorners{};

    // Graph-edit dialog: the kind being edited (1..10), and 1 = the user range of X (Y)
    // applies to the whole group of kinds that share that axis.
    std::int16_t GraphEditKind = 0;
    std::int16_t GraphAllX = 0;
    std::int16_t GraphAllY = 0;
    std::int16_t GraphQKurtosisOff = 0;  // 1 = the Q-test chart leaves out kurtosis
    // Standard-error band of the L, M and S charts: curve +- GraphSeFactor * s.e.
    // (0, 1, 1.96 or 2), drawn while GraphSeBand is 1.
    float GraphSeFactor = 0.0f;
    std::int16_t GraphSeBand = 0;

    // Point overlays, per plot position 0..count-1 of the last drawing (sized 0..count):
    // the data-grid row and the working-record number of the symbol drawn there.
    std::vector<std::int32_t> GraphDataPointRow = std::vector<std::int32_t>(1);
    std::vector<std::int32_t> GraphDataPointIndex = std::vector<std::int32_t>(1);
    std::vector<std::int32_t> GraphZPointRow = std::vector<std::int32_t>(1);
    std::vector<std::int32_t> GraphZPointIndex = std::vector<std::int32_t>(1);
    std::vector<std::int32_t> GraphQQPointRow = std::vector<std::int32_t>(1);
    std::vector<std::int32_t> GraphQQPointIndex = std::vector<std::int32_t>(1);
    // Symbol code per position: 2 the selected record, 3 any other; shared by the three.
    std::vector<std::int32_t> GraphPointSymbol = std::vector<std::int32_t>(1);
    std::int32_t GraphSelPoint = 0;   // plot position of the selected record, -1 = not drawn
    std::int32_t GraphSelRecord = 0;  // data-grid row of the selected record, 0 = none
};
