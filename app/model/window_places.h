#pragma once
// Where the main window's children stand in the Stacked layout and in the built-in
// places, and where the monitor, the deviance chart and the centile warning open in
// both: computed from the frame's client area and what the two dialogs need, so that a
// chart opens at a readable size on any screen and no window covers a dialog's
// controls. In twips, as the saved places. Read by the window layouts and by each
// window as it opens.

#include "data/shared_types.h"
#include "data/win_state.h"

#include <QRectF>
#include <QSizeF>

#include <array>
#include <cstdint>
#include <optional>

// What the windows of the left column need, in twips with their frames: the least size
// their controls take, and the size at which the data window shows a whole page of
// records, which its place takes where the area allows.
struct PlaceNeeds {
    QSizeF dataWindow;
    QSizeF modelDialog;
    QSizeF dataPage;
};

// The screen the windows stand on: the client area as the windows see it now (without
// the room of scroll bars that show), which they are kept inside, and the size of one of
// its pixels; in twips.
struct PlaceScreen {
    QSizeF clientArea;
    QSizeF pixel;
};

// The layout modes as WinLayoutMode numbers them: whose places the windows take.
enum LayoutMode : std::int16_t { LayoutStacked = 0, LayoutBuiltIn = 1, LayoutSaved = 2 };

// What a window asks of its place (WindowPlaces::place).
struct PlaceRequest {
    int code = 0;                       // the window's WinCode
    std::int16_t mode = LayoutStacked;  // whose place it takes (LayoutMode)
    QSizeF least;           // what its controls need, its frame included
    // The data window makes itself DataWindowLoadingWidth wider than its place as it
    // loads; the layout commands put it at the place itself.
    bool loading = false;
    // A place of its own instead of its layout's: a chart opened again where it stood
    // when it closed, the deviance chart beside the monitor, the centile warning.
    std::optional<QRectF> own;
};

// The arrangement for one client area:
// - the left column: the data window at the top left at its base size (4800 by 7320,
//   wider or taller when its controls need it, lower to leave room for the model
//   dialog), the model dialog below it; beside each other when the area is too low for
//   one above the other and wide enough for a chart beside both;
// - the charts, the monitor and the deviance chart beside the column, in the rest of
//   the area, so that they never lie over the data window or the model dialog; the
//   monitor at the top of that part, at its base size (7500 by 6600), taller as the
//   charts grow (where that part is narrower than the monitor, at the area's right
//   edge below the data window, over the right of the model dialog);
// - built-in places: the Data Plot, L and M Curves, Q Tests, S Curve and Centiles in a
//   grid of six square cells as large as the area allows (three by two, or two by
//   three where that gives larger cells); Z Scores, the Detrended Q-Q Plot and the
//   velocity and acceleration charts one to four cascade steps from the Data Plot's
//   cell. Where a cell would be smaller than MinGridChartSide the built-in places are
//   the places of the cascade below, Q Tests, L, M, S Curve and Centiles first;
// - stacked: the ten charts in one cascade, acceleration, velocity, then Data Plot to
//   Centiles, each a step right of and below the one before, as large as the area
//   allows with the steps in the base proportions (420 and 330 twips for a chart of
//   4000).
class WindowPlaces {
public:
    WindowPlaces(const QSizeF& area, const PlaceNeeds& needs);
    // The same places on a screen of pixels, where the windows are put (place).
    WindowPlaces(const QSizeF& area, const PlaceNeeds& needs, const PlaceScreen& screen);

    // Where a window is put, in one call: its place in the layout asked for (the saved
    // one from win), or its own place, on whole pixels of the screen, made as large as
    // its controls need and kept inside the client area (keepInside). The window only
    // applies it.
    QRectF place(const PlaceRequest& request, const WinState& win) const;

    // The place of the window of WinCode code in the Stacked layout and in the built-in
    // places. The monitor's is its own place, the same in both.
    QRectF stacked(int code) const;
    QRectF builtIn(int code) const;
    QRectF monitor() const { return m_monitor; }
    // The deviance chart of the given size: beside the monitor, below it when there is
    // no room beside it, else at the far corner of the chart area.
    QRectF devianceChart(const QSizeF& size) const;
    // The warning that centiles are not available, of the given size: where the
    // Centiles window would stand, which it replaces.
    QRectF centileWarning(const QSizeF& size) const;

    // A window's place made to lie inside the area: first as large as its controls need
    // (least), then, where it reaches past an edge, narrower or lower down to that least
    // size, and only then moved back inside, so that a window keeps its place where it
    // can. A window whose least size exceeds the area keeps the area's top left corner
    // in view. Any unit, the same for all three.
    static QRectF keepInside(const QRectF& place, const QSizeF& least, const QRectF& area);

    // The side of a chart in the built-in places and in the cascade.
    double builtInChartSide() const { return m_gridSide; }
    double stackedChartSide() const { return m_cascadeSide; }
    // Whether the built-in places are the grid (false: the cascade of Stacked).
    bool builtInGrid() const { return m_grid; }
    // The part of the area beside the left column.
    QRectF chartArea() const { return m_chartArea; }

    // How much wider than its place the data window makes itself as it loads.
    static constexpr double DataWindowLoadingWidth = 10.0;
    // The base chart's side, the size the charts always had, and a cascade step for a
    // chart of that side.
    static constexpr double BaseChartSide = 4000.0;
    static constexpr double BaseStepRight = 420.0;
    static constexpr double BaseStepDown = 330.0;
    // The order of the Stacked cascade, which the layout commands also follow to bring
    // the charts forward: the derivative charts first, Centiles last, on top.
    static constexpr std::array<GraphKind, GraphKindCount> CascadeOrder = {
        KindMAcceleration, KindMVelocity, KindDataPlot, KindZScores, KindDetrendedQQ,
        KindQTests,        KindLCurve,    KindMCurve,   KindSCurve,  KindCentiles};
    // Below this side a chart's labels crowd its plot: rather than a grid of smaller
    // cells, the built-in places are then the cascade (200 pixels at 96 dots an inch).
    static constexpr double MinGridChartSide = 3000.0;

private:
    QRectF cascadeSlot(int position) const;

    QSizeF m_area;
    PlaceScreen m_screen;
    QRectF m_dataWindow;
    QRectF m_modelDialog;
    QRectF m_chartArea;
    QRectF m_monitor;
    bool m_grid = false;
    double m_gridSide = 0.0;
    double m_cascadeSide = 0.0;
    QSizeF m_cascadeStep;
    // Built-in places of the charts by GraphKind; [0] unused.
    std::array<QRectF, GraphKindCount + 1> m_builtInCharts{};
};

// The rectangle of the window of WinCode code in layout mode `mode` (WinLayoutMode):
// the stacked or built-in place, or the one saved in win; the data window's is the
// rectangle itself, without the width it adds as it loads.
QRectF layoutRect(const WinState& win, std::int16_t mode, int code, const WindowPlaces& places);
// The same for the current WinLayoutMode.
QRectF layoutRect(const WinState& win, int code, const WindowPlaces& places);
