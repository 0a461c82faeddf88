/*
 * Holds the chart's sets, titles, scaling and scatter, and derives axes, layout and extents from
 * them on request. Points are written through a cursor: the current set and point are chosen
 * first, then values are put there. Every set's arrays are kept at the point count plus one, which
 * lets the accessors index them after a range check alone. Axes and layout are computed afresh on
 * each call, so they follow the latest puts without any invalidation. Render actions switch the
 * drawn state and are then passed on to the single listener.
 */
#include "platform/chart_model.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <utility>

namespace chart {

namespace {
// Marks a coordinate that has no value. NaN compares unequal even to itself, so code looking for a
// gap has to use std::isnan or std::isfinite.
constexpr double Gap = std::numeric_limits<double>::quiet_NaN();

// Revisions are unique across all models, so that a model assigned over another never
// carries the revision of a different scatter into its view's caches.
std::uint64_t nextScatterRevision()
{
    // The first number handed out is 1, which leaves 0 to models whose scatter has been neither
    // set nor suspended. The counter is atomic, so models on different threads still draw distinct
    // numbers.
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}
}

void ChartModel::resizeSet(ChartSet& set) const
{
    // One slot more than the count makes the 1-based point number a direct index: 3 points need
    // slots 0 to 3. Shrinking discards the points beyond, and growing again brings them back as
    // gaps.
    const auto size = static_cast<std::size_t>(m_pointCount) + 1;
    set.x.resize(size, Gap);
    set.y.resize(size, Gap);
    set.labels.resize(size);
}

void ChartModel::setSetCount(int count)
{
    // Set 0 is kept even for a zero or negative count, because currentSetRef and set fall back on
    // it. The cursor is not moved when sets disappear, so puts and gets check it each time.
    // Resizing may move the sets, so a reference from set() must not be held across this call.
    m_sets.resize(static_cast<std::size_t>(std::max(count, 0)) + 1);
    for (ChartSet& set : m_sets)
        resizeSet(set);
}

int ChartModel::setCount() const { return static_cast<int>(m_sets.size()) - 1; }

void ChartModel::setPointCount(int count)
{
    // Stored before the loop, since resizeSet takes the new length from this member.
    m_pointCount = std::max(count, 0);
    for (ChartSet& set : m_sets)
        resizeSet(set);
}

int ChartModel::pointCount() const { return m_pointCount; }

// Taken unchecked, so the cursor may be placed before the counts are set; the range is checked
// when a value is put or read.
void ChartModel::setCurrentSet(int set) { m_currentSet = set; }
int ChartModel::currentSet() const { return m_currentSet; }
void ChartModel::setCurrentPoint(int point) { m_currentPoint = point; }
int ChartModel::currentPoint() const { return m_currentPoint; }

// A put outside the counts has nowhere to go; it lands in the unused slot 0 of set 0,
// which nothing paints, as a control ignores an address past its data.
ChartSet& ChartModel::currentSetRef()
{
    // Only the set number is checked here. Callers check the point themselves and drop the put
    // when it is out of range; with a valid point, the value is written at that index in set 0.
    if (m_currentSet < 1 || m_currentSet > setCount())
        return m_sets[0];
    return m_sets[static_cast<std::size_t>(m_currentSet)];
}

namespace {
bool pointInside(int point, int count) { return point >= 1 && point <= count; }
}

void ChartModel::setPointValue(double y)
{
    ChartSet& set = currentSetRef();
    if (pointInside(m_currentPoint, m_pointCount))
        set.y[static_cast<std::size_t>(m_currentPoint)] = y;
}

double ChartModel::pointValue() const
{
    // A read outside the counts returns a gap and does not fall back on set 0, so a value stored
    // there by a stray put is not handed back.
    if (m_currentSet < 1 || m_currentSet > setCount() || !pointInside(m_currentPoint, m_pointCount))
        return Gap;
    return m_sets[static_cast<std::size_t>(m_currentSet)].y[static_cast<std::size_t>(m_currentPoint)];
}

void ChartModel::setPointX(double x)
{
    ChartSet& set = currentSetRef();
    if (pointInside(m_currentPoint, m_pointCount))
        set.x[static_cast<std::size_t>(m_currentPoint)] = x;
}

double ChartModel::pointX() const
{
    if (m_currentSet < 1 || m_currentSet > setCount() || !pointInside(m_currentPoint, m_pointCount))
        return Gap;
    return m_sets[static_cast<std::size_t>(m_currentSet)].x[static_cast<std::size_t>(m_currentPoint)];
}

void ChartModel::setSetColour(int set, int paletteIndex)
{
    // The set must exist, while the colour is forced into the palette: index 20 becomes 15 and -1
    // becomes 0.
    if (set >= 1 && set <= setCount())
        m_sets[static_cast<std::size_t>(set)].colour = std::clamp(paletteIndex, 0, PaletteSize - 1);
}

int ChartModel::setColour(int set) const
{
    return (set >= 1 && set <= setCount()) ? m_sets[static_cast<std::size_t>(set)].colour : Black;
}

void ChartModel::setSetScaleOnly(int set, bool scaleOnly)
{
    if (set >= 1 && set <= setCount())
        m_sets[static_cast<std::size_t>(set)].scaleOnly = scaleOnly;
}

void ChartModel::setSetBand(int set, bool band)
{
    if (set >= 1 && set <= setCount())
        m_sets[static_cast<std::size_t>(set)].band = band;
}

const ChartSet& ChartModel::set(int set) const
{
    // An unknown set number yields set 0, so the returned reference is valid for any argument.
    if (set < 1 || set > setCount())
        return m_sets[0];
    return m_sets[static_cast<std::size_t>(set)];
}

void ChartModel::setPointLabelsOn(bool on) { m_pointLabelsOn = on; }
bool ChartModel::pointLabelsOn() const { return m_pointLabelsOn; }

void ChartModel::setPointLabel(const QString& text)
{
    ChartSet& set = currentSetRef();
    if (pointInside(m_currentPoint, m_pointCount))
        set.labels[static_cast<std::size_t>(m_currentPoint)] = text;
}

void ChartModel::setLabelStyle(int style) { m_labelStyle = style; }
int ChartModel::labelStyle() const { return m_labelStyle; }

void ChartModel::setGraphTitle(const QString& title) { m_graphTitle = title; }
void ChartModel::setLeftTitle(const QString& title) { m_leftTitle = title; }
void ChartModel::setBottomTitle(const QString& title, BottomTitleLegend legend)
{
    m_bottomTitle = title;
    m_bottomLegend = legend;
}
void ChartModel::setLeftTitleOrientation(TitleOrientation orientation) { m_leftTitleOrientation = orientation; }
const QString& ChartModel::graphTitle() const { return m_graphTitle; }
const QString& ChartModel::leftTitle() const { return m_leftTitle; }
const QString& ChartModel::bottomTitle() const { return m_bottomTitle; }
QString ChartModel::bottomLegend() const
{
    // Returns the text by value, because the line is cut out of the title on each call and has no
    // stored string to refer to.
    if (m_bottomLegend != BottomTitleLegend::LastLine)
        return {};
    const std::vector<QString> lines = bottomTitleLines(m_bottomTitle);
    return lines.empty() ? QString() : lines.back();
}
TitleOrientation ChartModel::leftTitleOrientation() const { return m_leftTitleOrientation; }

void ChartModel::setXScaleMode(ScaleMode mode) { m_xScaleMode = mode; }
ScaleMode ChartModel::xScaleMode() const { return m_xScaleMode; }
void ChartModel::setYScaleMode(ScaleMode mode) { m_yScaleMode = mode; }
ScaleMode ChartModel::yScaleMode() const { return m_yScaleMode; }
void ChartModel::setXMin(float value) { m_xMin = value; }
void ChartModel::setXMax(float value) { m_xMax = value; }
void ChartModel::setYMin(float value) { m_yMin = value; }
void ChartModel::setYMax(float value) { m_yMax = value; }
void ChartModel::setXIntervals(int count) { m_xIntervals = count; }
void ChartModel::setYIntervals(int count) { m_yIntervals = count; }
float ChartModel::xMin() const { return m_xMin; }
float ChartModel::xMax() const { return m_xMax; }
float ChartModel::yMin() const { return m_yMin; }
float ChartModel::yMax() const { return m_yMax; }
int ChartModel::xIntervals() const { return m_xIntervals; }
int ChartModel::yIntervals() const { return m_yIntervals; }

void ChartModel::setIdentifyPoints(bool on) { m_identifyPoints = on; }
bool ChartModel::identifyPoints() const { return m_identifyPoints; }

void ChartModel::setPresets(int, int, int, int, bool) {}

void ChartModel::setRenderAction(RenderAction action)
{
    switch (action) {
    case RenderAction::Suspend:
        // Suspending also drops the scatter, whose symbols belong to the chart about to be
        // replaced. The new revision tells a view to discard what it cached for them.
        m_drawn = false;
        m_scatter = {};
        m_scatterRevision = nextScatterRevision();
        break;
    case RenderAction::Draw:
        // Leaves the scatter and its revision alone, so a repeated Draw does not make a view
        // rebuild its symbol caches.
        m_drawn = true;
        break;
    case RenderAction::CopyToClipboard:
        break;  // the view does the copy; the model is unchanged
    }
    // Called last, so a listener that reads the model back already sees the new drawn state and
    // scatter.
    if (m_renderListener.call)
        m_renderListener.call(action);
}

bool ChartModel::drawn() const { return m_drawn; }

void ChartModel::setScatter(ChartScatter scatter)
{
    m_scatter = std::move(scatter);
    // The contents are not compared: putting an identical scatter again still counts as a change.
    m_scatterRevision = nextScatterRevision();
}
const ChartScatter& ChartModel::scatter() const { return m_scatter; }
std::uint64_t ChartModel::scatterRevision() const { return m_scatterRevision; }

void ChartModel::setControlSize(double width, double height)
{
    // A negative size is stored as zero, so the layout is not asked for a negative extent.
    m_controlWidth = std::max(width, 0.0);
    m_controlHeight = std::max(height, 0.0);
}
double ChartModel::controlWidth() const { return m_controlWidth; }
double ChartModel::controlHeight() const { return m_controlHeight; }
void ChartModel::setTextMetrics(const ChartTextMetrics& metrics) { m_textMetrics = metrics; }
const ChartTextMetrics& ChartModel::textMetrics() const { return m_textMetrics; }

namespace {

// The range of the finite points of every set, on one axis: x when `xAxis`, else y. A
// point counts only when both its x and y are finite, as only such a point is drawn.
bool dataRange(const std::vector<ChartSet>& sets, int pointCount, bool xAxis, double& low, double& high)
{
    bool any = false;
    // Starts past the unused set 0, so stray puts there do not affect scaling. Sets flagged
    // scaleOnly or band are counted like the others.
    for (std::size_t s = 1; s < sets.size(); ++s) {
        const ChartSet& set = sets[s];
        for (std::size_t p = 1; p <= static_cast<std::size_t>(pointCount) && p < set.x.size(); ++p) {
            // For the points (1, 5), (9, gap) and (4, 3) the x range is 1 to 4: the 9 is skipped
            // because its point has no y.
            if (!std::isfinite(set.x[p]) || !std::isfinite(set.y[p]))
                continue;
            const double v = xAxis ? set.x[p] : set.y[p];
            // The first accepted point replaces the caller's starting values, so an initial 0 does
            // not stretch the range. When no point qualifies, low and high are left untouched and
            // the result is false.
            low = any ? std::min(low, v) : v;
            high = any ? std::max(high, v) : v;
            any = true;
        }
    }
    return any;
}

}  // namespace

AxisScale ChartModel::displayXAxis() const
{
    if (m_xScaleMode == ScaleMode::User)
        return userAxis(typedValue(m_xMin), typedValue(m_xMax), m_xIntervals);
    double low = 0.0;
    double high = 0.0;
    if (!dataRange(m_sets, m_pointCount, true, low, high))
        return automaticAxis(Gap, Gap);
    return automaticAxis(low, high);
}

AxisScale ChartModel::displayYAxis() const
{
    if (m_yScaleMode == ScaleMode::User)
        return userAxis(typedValue(m_yMin), typedValue(m_yMax), m_yIntervals);
    double low = 0.0;
    double high = 0.0;
    if (!dataRange(m_sets, m_pointCount, false, low, high))
        return automaticAxis(Gap, Gap);
    return automaticAxis(low, high);
}

ChartLayout ChartModel::layout() const
{
    return layoutChart(*this, m_controlWidth, m_controlHeight, m_textMetrics);
}

float ChartModel::plotExtent(int index) const
{
    // Each call lays out the whole chart again, so a caller needing several values from one state
    // can call layout() once and read them there.
    const ChartLayout l = layout();
    // The origin is 0 unless the axis starts above it: an axis from 2 to 10 gives 2, one from -5
    // to 5 gives 0.
    const double originX = l.x.min > 0.0 ? l.x.min : 0.0;
    const double originY = l.y.min > 0.0 ? l.y.min : 0.0;
    switch (index) {
    case ExtentXMax: return static_cast<float>(l.x.max);
    case ExtentXMin: return static_cast<float>(l.x.min);
    case ExtentYMax: return static_cast<float>(l.y.max);
    case ExtentYMin: return static_cast<float>(l.y.min);
    case ExtentPlotWidth: return static_cast<float>(l.plot.width());
    case ExtentPlotHeight: return static_cast<float>(l.plot.height());
    case ExtentOriginX: return static_cast<float>(l.viewX(originX));
    // viewY counts from the bottom edge: a device y of 400 in a control 480 high gives 80.
    case ExtentOriginY: return static_cast<float>(l.viewY(originY));
    default: return 0.0f;
    }
}

// The chart has one view; the drawing calls address it as (1, 1).
int ChartModel::drawViewA() const { return 1; }
int ChartModel::drawViewB() const { return 1; }
double ChartModel::viewXExtent() const { return m_controlWidth; }
double ChartModel::viewYExtent() const { return m_controlHeight; }

void ChartModel::setRenderListener(std::function<void(RenderAction)> listener)
{
    // Assigned to the inner function, because assigning a whole RenderListener copies nothing and
    // would leave the previous listener in place.
    m_renderListener.call = std::move(listener);
}

}  // namespace chart
