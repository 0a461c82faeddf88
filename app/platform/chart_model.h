#pragma once
// The chart control's model: sets of points, colours, labels, titles, axis scaling, the
// identify flag and the scatter of symbols drawn over the finished chart. Written by the
// chart builders and the point overlay without any window; read by ChartView, which only
// paints it and turns clicks into point hits.

#include "platform/chart_geometry.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace chart {

// What a put of the render action asks of the control.
enum class RenderAction : int {
    Suspend = 0,          // the builder is about to change the chart: do not paint
    Draw = 2,             // the chart is complete: paint it
    CopyToClipboard = 4,  // put the picture of the chart on the clipboard
};

enum class ScaleMode : int { Automatic = 1, User = 2 };

enum class TitleOrientation : int { Horizontal = 0, Up = 1, Down = 2 };

// Whether the last line of a bottom title is a legend. A title line that does not fit is
// shortened with an ellipsis; a legend is kept whole, and the control is never made
// narrower than it needs.
enum class BottomTitleLegend : bool { None = false, LastLine = true };

// The sixteen palette entries, named by the colour each index shows. The builders
// name their colours by these indexes (0 current fit, 1 previous fit, 7 bands ...).
enum PaletteIndex : int {
    Black = 0,
    Blue = 1,
    Green = 2,
    Cyan = 3,
    Red = 4,
    Magenta = 5,
    Brown = 6,
    Grey = 7,
    DarkGrey = 8,
    LightBlue = 9,
    LightGreen = 10,
    LightCyan = 11,
    LightRed = 12,
    LightMagenta = 13,
    Yellow = 14,
    White = 15,
};
inline constexpr int PaletteSize = 16;

// One set: a colour and pointCount points, 1-based as the builders address them
// ([0] unused). A point never written holds NaN and is a gap, never a phantom (0, 0).
struct ChartSet {
    int colour = Black;
    // A set that only widens the automatic axes (the corner sets of the builders): it
    // counts for the scaling and is never painted.
    bool scaleOnly = false;
    // A band around a curve (its standard errors): painted beneath every set that is not
    // a band, so that where the band meets its curve the curve shows.
    bool band = false;
    std::vector<double> x;
    std::vector<double> y;
    std::vector<QString> labels;
};

// The symbols of the last scatter call: view positions (x0 + x * sx, y0 + y * sy),
// view y growing upward, one symbol code per position (2 the selected record, 3 any
// other). Kept until the next build suspends the chart.
struct ChartScatter {
    std::vector<double> x;
    std::vector<double> y;
    std::vector<std::int32_t> symbols;
    double xScale = 1.0;
    double yScale = 1.0;
    double x0 = 0.0;
    double y0 = 0.0;
    double symbolSize = 0.0;
    // The data value of view position x0 (y0): x[i] + xOffset is the data x of symbol i,
    // so the view can place the symbols in any target, at any size.
    double xOffset = 0.0;
    double yOffset = 0.0;
    bool empty() const { return x.empty(); }
    double dataX(std::size_t i) const { return x[i] + xOffset; }
    double dataY(std::size_t i) const { return y[i] + yOffset; }
};

// The values of ChartPlotExtent, 1-based as it is read ([0] unused).
enum PlotExtentIndex : int {
    ExtentXMax = 1,
    ExtentXMin = 2,
    ExtentYMax = 3,
    ExtentYMin = 4,
    ExtentPlotWidth = 5,   // view units
    ExtentPlotHeight = 6,  // view units
    ExtentOriginX = 7,     // view x of the data x: the X minimum when positive, else 0
    ExtentOriginY = 8,     // view y of the data y: the Y minimum when positive, else 0
};

// The size a model lays itself out in while no view has given it its own.
inline constexpr double DefaultControlWidth = 640.0;
inline constexpr double DefaultControlHeight = 480.0;

class ChartModel {
public:
    // Counts. Changing a count keeps the points that still fit; new points are gaps.
    void setSetCount(int count);
    int setCount() const;
    void setPointCount(int count);
    int pointCount() const;

    // Address the following puts and gets (1-based).
    void setCurrentSet(int set);
    int currentSet() const;
    void setCurrentPoint(int point);
    int currentPoint() const;

    // y and x of the current point of the current set.
    void setPointValue(double y);
    double pointValue() const;
    void setPointX(double x);
    double pointX() const;

    void setSetColour(int set, int paletteIndex);
    int setColour(int set) const;
    void setSetScaleOnly(int set, bool scaleOnly);
    void setSetBand(int set, bool band);
    const ChartSet& set(int set) const;  // 1-based

    // A text beside the current point, shown while point labels are on.
    void setPointLabelsOn(bool on);
    bool pointLabelsOn() const;
    void setPointLabel(const QString& text);
    void setLabelStyle(int style);
    int labelStyle() const;

    void setGraphTitle(const QString& title);
    void setLeftTitle(const QString& title);
    // The bottom title may hold a line feed: a second line. Every put says again whether
    // its last line is a legend.
    void setBottomTitle(const QString& title, BottomTitleLegend legend = BottomTitleLegend::None);
    void setLeftTitleOrientation(TitleOrientation orientation);
    const QString& graphTitle() const;
    const QString& leftTitle() const;
    const QString& bottomTitle() const;
    // The last line of the bottom title when it was put as a legend, else empty.
    QString bottomLegend() const;
    TitleOrientation leftTitleOrientation() const;

    // Axis scaling as put; a user range is taken as it is (the control widens a zero
    // span only for display).
    void setXScaleMode(ScaleMode mode);
    ScaleMode xScaleMode() const;
    void setYScaleMode(ScaleMode mode);
    ScaleMode yScaleMode() const;
    void setXMin(float value);
    void setXMax(float value);
    void setYMin(float value);
    void setYMax(float value);
    void setXIntervals(int count);
    void setYIntervals(int count);
    float xMin() const;
    float xMax() const;
    float yMin() const;
    float yMax() const;
    int xIntervals() const;
    int yIntervals() const;

    void setIdentifyPoints(bool on);
    bool identifyPoints() const;

    // Fixed values every build puts; they do not change the picture.
    void setPresets(int presetA, int presetB, int style, int size, bool flag);

    void setRenderAction(RenderAction action);
    bool drawn() const;  // true once Draw was put after the last Suspend

    // The scatter of the point overlay (replaces the last one).
    void setScatter(ChartScatter scatter);
    const ChartScatter& scatter() const;

    // The control's size in device pixels and its text sizes, set by the view showing
    // this model whenever they change; the plot extents and view units follow from them.
    void setControlSize(double width, double height);
    double controlWidth() const;
    double controlHeight() const;
    void setTextMetrics(const ChartTextMetrics& metrics);
    const ChartTextMetrics& textMetrics() const;

    // The axes as drawn: an automatic axis scaled to the sets with readable ticks, a user
    // range as put (a zero span widened for display; xMin()..yMax() keep the exact range).
    AxisScale displayXAxis() const;
    AxisScale displayYAxis() const;
    // The layout in the control's own size.
    ChartLayout layout() const;
    // ChartPlotExtent(index), index 1..8 (PlotExtentIndex); 0 for any other index.
    float plotExtent(int index) const;
    // What the drawing calls need to make the chart's view current (ChartDrawViewA/B).
    int drawViewA() const;
    int drawViewB() const;
    // GSGetVXExt / GSGetVYExt: width and height of the view, in view units (y up).
    double viewXExtent() const;
    double viewYExtent() const;

    // Told of every render action put, after the model has taken it: the view repaints
    // on Draw and copies its picture on CopyToClipboard. One listener; an empty one
    // removes it.
    void setRenderListener(std::function<void(RenderAction)> listener);
    // Changes with every change of the scatter (unique across models), so that a view
    // rebuilds its hit index and symbol layer once per scatter.
    std::uint64_t scatterRevision() const;

private:
    ChartSet& currentSetRef();
    void resizeSet(ChartSet& set) const;

    std::vector<ChartSet> m_sets = std::vector<ChartSet>(1);  // [0] unused
    int m_pointCount = 0;
    int m_currentSet = 1;
    int m_currentPoint = 1;
    bool m_pointLabelsOn = false;
    int m_labelStyle = 0;
    QString m_graphTitle;
    QString m_leftTitle;
    QString m_bottomTitle;
    BottomTitleLegend m_bottomLegend = BottomTitleLegend::None;
    TitleOrientation m_leftTitleOrientation = TitleOrientation::Horizontal;
    ScaleMode m_xScaleMode = ScaleMode::Automatic;
    ScaleMode m_yScaleMode = ScaleMode::Automatic;
    float m_xMin = 0.0f;
    float m_xMax = 0.0f;
    float m_yMin = 0.0f;
    float m_yMax = 0.0f;
    int m_xIntervals = 0;
    int m_yIntervals = 0;
    bool m_identifyPoints = false;
    bool m_drawn = false;
    ChartScatter m_scatter;
    std::uint64_t m_scatterRevision = 0;
    double m_controlWidth = DefaultControlWidth;
    double m_controlHeight = DefaultControlHeight;
    ChartTextMetrics m_textMetrics;
    // The listener belongs to the view of this model: a copy of the model starts without.
    struct RenderListener {
        std::function<void(RenderAction)> call;
        RenderListener() = default;
        RenderListener(const RenderListener&) {}
        RenderListener& operator=(const RenderListener&) { return *this; }
    };
    RenderListener m_renderListener;
};

}  // namespace chart
