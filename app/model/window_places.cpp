#include "model/window_places.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace {

// Base sizes of the column's windows and of the monitor, in twips: the places the
// program has always given them, which a larger screen grows.
const QSizeF DataWindowBase(4800.0, 7320.0);
const QSizeF ModelDialogBase(6000.0, 4200.0);
const QSizeF MonitorBase(7500.0, 6600.0);

// The built-in places when they are a cascade: the five charts the layout opens from
// the top, then the others.
constexpr std::array<GraphKind, GraphKindCount> BuiltInCascadeOrder = {
    KindQTests,   KindLCurve,  KindMCurve,      KindSCurve,    KindCentiles,
    KindDataPlot, KindZScores, KindDetrendedQQ, KindMVelocity, KindMAcceleration};

constexpr int positionIn(const std::array<GraphKind, GraphKindCount>& order, int kind)
{
    for (int i = 0; i < GraphKindCount; ++i)
        if (order[static_cast<std::size_t>(i)] == kind)
            return i;
    return 0;
}

// The grid's cells in reading order, and the charts that open some cascade steps from
// the first cell.
constexpr std::array<GraphKind, 6> GridKinds = {KindDataPlot, KindLCurve, KindMCurve,
                                                KindQTests,   KindSCurve, KindCentiles};
constexpr std::array<std::pair<GraphKind, int>, 4> SteppedKinds = {
    {{KindZScores, 1}, {KindDetrendedQQ, 2}, {KindMVelocity, 3}, {KindMAcceleration, 4}}};

bool isChart(int code) { return code >= KindDataPlot && code <= KindMAcceleration; }

}  // namespace

WindowPlaces::WindowPlaces(const QSizeF& area, const PlaceNeeds& needs)
    : WindowPlaces(area, needs, PlaceScreen{area, QSizeF()})
{
}

WindowPlaces::WindowPlaces(const QSizeF& area, const PlaceNeeds& needs, const PlaceScreen& screen)
    : m_area(area), m_screen(screen)
{
    const double w = area.width();
    const double h = area.height();

    // The left column. The data window shows a whole page of records at its base size
    // and gives up rows (never its least height) so that the model dialog fits below it.
    const QSizeF model = needs.modelDialog.expandedTo(ModelDialogBase);
    const double dataWidth = std::max({needs.dataWindow.width(), DataWindowBase.width(), needs.dataPage.width()});
    const double dataLeast = needs.dataWindow.height();
    const double dataBase = std::max({dataLeast, DataWindowBase.height(), needs.dataPage.height()});
    double columnWidth = 0.0;
    // Side by side only in an area too low for one above the other that still leaves
    // room for a readable chart beside them.
    const bool sideBySide = dataLeast + model.height() > h && dataWidth + model.width() + MinGridChartSide <= w;
    if (!sideBySide) {
        // One above the other; in an area too small for either way the model dialog
        // reaches below it rather than over the data window's buttons.
        const double dataHeight = std::max(dataLeast, std::min(dataBase, h - model.height()));
        m_dataWindow = QRectF(0.0, 0.0, dataWidth, dataHeight);
        m_modelDialog = QRectF(QPointF(0.0, dataHeight), model);
        columnWidth = std::max(dataWidth, model.width());
    } else {
        m_dataWindow = QRectF(0.0, 0.0, dataWidth, std::min(dataBase, h));
        m_modelDialog = QRectF(QPointF(dataWidth, 0.0), model);
        columnWidth = dataWidth + model.width();
    }

    // The charts beside the column; in a frame too narrow for a readable chart there,
    // they reach over the column's right edge.
    const double left = std::min(columnWidth, std::max(0.0, w - MinGridChartSide));
    m_chartArea = QRectF(left, 0.0, std::max(0.0, w - left), h);
    const double room = m_chartArea.width();

    // The cascade of all ten charts, as large as the area holds it with the base
    // steps; never smaller than the base chart where the area has room for one (the
    // steps shrink instead).
    const double stepRight = BaseStepRight / BaseChartSide;
    const double stepDown = BaseStepDown / BaseChartSide;
    m_cascadeSide = std::min(room / (1.0 + (GraphKindCount - 1) * stepRight), h / (1.0 + (GraphKindCount - 1) * stepDown));
    m_cascadeSide = std::max(m_cascadeSide, std::min({BaseChartSide, room, h}));
    m_cascadeStep = QSizeF(std::clamp((room - m_cascadeSide) / (GraphKindCount - 1), 0.0, m_cascadeSide * stepRight),
                           std::clamp((h - m_cascadeSide) / (GraphKindCount - 1), 0.0, m_cascadeSide * stepDown));

    // The grid of six cells, in the shape that gives the larger cells.
    int columns = 3;
    double cell = 0.0;
    for (const auto& [across, down] : {std::pair{3, 2}, std::pair{2, 3}}) {
        const double side = std::min(room / across, h / down);
        if (side > cell) {
            cell = side;
            columns = across;
        }
    }
    m_grid = cell >= MinGridChartSide;
    if (m_grid) {
        m_gridSide = cell;
        for (std::size_t i = 0; i < GridKinds.size(); ++i) {
            const auto across = static_cast<double>(static_cast<int>(i) % columns);
            const auto down = static_cast<double>(static_cast<int>(i) / columns);
            m_builtInCharts[GridKinds[i]] = QRectF(left + across * cell, down * cell, cell, cell);
        }
        for (const auto& [kind, steps] : SteppedKinds)
            m_builtInCharts[kind] =
                m_builtInCharts[KindDataPlot].translated(steps * cell * stepRight, steps * cell * stepDown);
    } else {
        m_gridSide = m_cascadeSide;
        for (int kind = KindDataPlot; kind <= KindMAcceleration; ++kind)
            m_builtInCharts[kind] = cascadeSlot(positionIn(BuiltInCascadeOrder, kind));
    }

    // The monitor at the top of the chart area, at its base size, taller as the charts
    // grow (its lines have a fixed width: a wider monitor would show nothing more, and
    // leaves room for the deviance chart beside it). Where that part is narrower than
    // the monitor, it keeps its width at the area's right edge, beside the data window
    // and over the right of the model dialog, rather than crush its buttons: the data
    // window and the model dialog's buttons (Fit, which reads Stop in a loop) stay clear.
    const double scale = std::max(1.0, m_gridSide / BaseChartSide);
    const double monitorWidth = std::min(MonitorBase.width(), w);
    const bool monitorBeside = room >= monitorWidth;
    const double monitorLeft = monitorBeside ? left : std::max(0.0, w - monitorWidth);
    const double monitorTop = monitorBeside ? 0.0 : std::min(m_dataWindow.bottom(), h / 2);
    m_monitor = QRectF(monitorLeft, monitorTop, monitorWidth, std::min(MonitorBase.height() * scale, h - monitorTop));
}

QRectF WindowPlaces::place(const PlaceRequest& request, const WinState& win) const
{
    QRectF wanted = request.own.value_or(layoutRect(win, request.mode, request.code, *this));
    if (request.loading && request.code == CodeDataWindow)
        wanted.setWidth(wanted.width() + DataWindowLoadingWidth);
    // Each of the four on whole pixels, as the window takes them: kept inside on that
    // grid, the place stays inside when the window converts it.
    const auto onPixels = [](double twips, double pixel) { return pixel > 0.0 ? std::round(twips / pixel) * pixel : twips; };
    const QSizeF& pixel = m_screen.pixel;
    wanted = QRectF(onPixels(wanted.left(), pixel.width()), onPixels(wanted.top(), pixel.height()),
                    onPixels(wanted.width(), pixel.width()), onPixels(wanted.height(), pixel.height()));
    // With no client area yet (a frame not laid out) the place stands as it is, only
    // large enough.
    if (m_screen.clientArea.isEmpty())
        return {wanted.topLeft(), wanted.size().expandedTo(request.least)};
    return keepInside(wanted, request.least, QRectF(QPointF(0.0, 0.0), m_screen.clientArea));
}

QRectF layoutRect(const WinState& win, std::int16_t mode, int code, const WindowPlaces& places)
{
    switch (mode) {
    case LayoutBuiltIn: return places.builtIn(code);
    case LayoutSaved: {
        const int slot = slotOfWinCode(code);
        return {win.WinLeft[slot], win.WinTop[slot], win.WinWidth[slot], win.WinHeight[slot]};
    }
    default: return places.stacked(code);
    }
}

QRectF layoutRect(const WinState& win, int code, const WindowPlaces& places)
{
    return layoutRect(win, win.WinLayoutMode, code, places);
}

QRectF WindowPlaces::cascadeSlot(int position) const
{
    return {m_chartArea.left() + position * m_cascadeStep.width(), position * m_cascadeStep.height(),
            m_cascadeSide, m_cascadeSide};
}

QRectF WindowPlaces::stacked(int code) const
{
    if (isChart(code))
        return cascadeSlot(positionIn(CascadeOrder, code));
    return builtIn(code);
}

QRectF WindowPlaces::builtIn(int code) const
{
    if (isChart(code))
        return m_builtInCharts[code];
    switch (code) {
    case CodeModelDialog: return m_modelDialog;
    case CodeMonitor: return m_monitor;
    default: return m_dataWindow;
    }
}

QRectF WindowPlaces::devianceChart(const QSizeF& size) const
{
    const QRectF beside(m_monitor.topRight(), size);
    if (beside.right() <= m_area.width())
        return beside;
    const QRectF below(m_monitor.bottomLeft(), size);
    if (below.bottom() <= m_area.height())
        return below;
    return {QPointF(std::max(m_chartArea.left(), m_area.width() - size.width()),
                    std::max(0.0, m_area.height() - size.height())),
            size};
}

QRectF WindowPlaces::centileWarning(const QSizeF& size) const
{
    return {builtIn(KindCentiles).topLeft(), size};
}

QRectF WindowPlaces::keepInside(const QRectF& place, const QSizeF& least, const QRectF& area)
{
    // One axis: a start and a length within the span [low, high].
    const auto fit = [](double start, double length, double leastLength, double low, double high) {
        length = std::max(length, leastLength);
        start = std::max(start, low);
        if (start + length > high)
            length = std::max(leastLength, high - start);
        start = std::max(low, std::min(start, high - length));
        return std::pair{start, length};
    };
    const auto [left, width] = fit(place.left(), place.width(), least.width(), area.left(), area.right());
    const auto [top, height] = fit(place.top(), place.height(), least.height(), area.top(), area.bottom());
    return {left, top, width, height};
}
