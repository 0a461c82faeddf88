#pragma once
// The chart's geometry, apart from any widget: the axes as drawn (automatic scaling with
// readable ticks, a zero span widened for display), the tick labels, the layout of titles,
// labels and plot area in a target rectangle, and the mapping data <-> view <-> device.
// Used by ChartModel for its plot extents, by ChartView to paint and by the hit index.

#include <QLocale>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace chart {

class ChartModel;

// The sixteen palette colours as 0xRRGGBB, indexed by PaletteIndex. Darker than the
// classic screen colours where those are unreadable on white paper (yellow excepted).
inline constexpr std::array<std::uint32_t, 16> PaletteRgb{
    0x000000, 0x0000C0, 0x008C00, 0x008C9C, 0xC00000, 0xA000A0, 0x8C5A00, 0xA0A0A0,
    0x606060, 0x3C64FF, 0x3CC83C, 0x32C8DC, 0xFF3C3C, 0xE650E6, 0xE6C800, 0xFFFFFF,
};
std::uint32_t paletteRgb(int index);  // clamps the index into the palette

// One axis as it is drawn. Its span is never zero; ticks sit at min + k * span / intervals.
struct AxisScale {
    double min = 0.0;
    double max = 1.0;
    int intervals = 1;
    int decimals = 0;         // digits after the decimal point of the tick labels
    bool scientific = false;  // values too large or too small for fixed notation
    double span() const { return max - min; }
    double tick(int k) const;
};

// The interval count an automatic axis aims at, and the most an axis draws: the most the
// graph-edit dialog lets the user ask for, so that a count it takes is drawn as asked
// (labels that would overlap are thinned, every tick is still marked).
inline constexpr int AutomaticIntervals = 5;
inline constexpr int MaxIntervals = 100;
// What a user range with no usable interval count gets.
inline constexpr int DefaultUserIntervals = 5;

// Automatic scaling: the data range low..high widened to "nice" ticks (steps of 1, 2, 2.5
// or 5 times a power of ten). A zero span or no data at all is widened for display.
AxisScale automaticAxis(double low, double high);
// A user range taken as it is: min..max in `intervals` intervals. A zero span is widened
// for display only, a reversed range is drawn the right way round.
AxisScale userAxis(double min, double max, int intervals);
// The decimal a Single was typed as: the shortest decimal that rounds to it (0.1f gives
// 0.1, not 0.100000001490116), so that a user range is labelled as it was typed.
double typedValue(float value);
// Display span of an axis whose limits coincide at `value`.
void widenZeroSpan(double& min, double& max);
// The decimals that show every tick of the axis exactly enough (sets decimals and
// scientific).
void chooseTickFormat(AxisScale& axis);
// A tick label in the user's locale without digit grouping ("12345.5", never "12,345.5").
QString tickLabel(double value, const AxisScale& axis, const QLocale& locale = QLocale());

// Text sizes the layout reserves room by, in device units of the target. charWidth is the
// widest character of a number label, so that reserved room never falls short.
struct ChartTextMetrics {
    double charWidth = 7.0;
    double lineHeight = 16.0;
    // Device units per nominal screen pixel: pens and symbols grow with it when printing.
    double unit = 1.0;
};

enum class LeftTitlePlace { None, AbovePlot, Up, Down };

// Where everything goes in a target of width x height device units, origin at its
// top-left corner, y down. The view coordinates of the chart (GSGetVXExt/VYExt) are the
// same units with the origin at the bottom-left corner and y up.
struct ChartLayout {
    double width = 0.0;
    double height = 0.0;
    QRectF plot;  // the plot area, y down
    AxisScale x;
    AxisScale y;
    QRectF graphTitle;
    QRectF leftTitle;  // for a rotated title: the box it is centred in before rotation
    LeftTitlePlace leftTitlePlace = LeftTitlePlace::None;
    std::vector<QRectF> bottomTitleLines;
    double tickLength = 0.0;
    double yLabelRight = 0.0;  // right edge of the y tick labels
    double xLabelTop = 0.0;    // top edge of the x tick labels

    // data -> device (y down)
    double deviceX(double dataX) const;
    double deviceY(double dataY) const;
    QPointF device(double dataX, double dataY) const { return {deviceX(dataX), deviceY(dataY)}; }
    // data -> view (y up)
    double viewX(double dataX) const { return deviceX(dataX); }
    double viewY(double dataY) const { return height - deviceY(dataY); }
    // device -> data
    double dataX(double deviceXValue) const;
    double dataY(double deviceYValue) const;
};

// What the layout needs of a chart, taken from a model by layoutInput.
struct ChartLayoutInput {
    AxisScale x;
    AxisScale y;
    bool graphTitle = false;
    bool leftTitle = false;
    int leftTitleOrientation = 0;  // 0 horizontal, 1 up, 2 down
    int bottomTitleLines = 0;
    bool pointLabels = false;
    int yLabelChars = 0;      // widest y tick label
    int xLastLabelChars = 0;  // the rightmost x tick label
};

ChartLayout layoutChart(const ChartLayoutInput& input, double width, double height,
                        const ChartTextMetrics& metrics);
// The input of a model: its axes as drawn (automatic ones scaled to its sets), its titles.
ChartLayoutInput layoutInput(const ChartModel& model, const QLocale& locale = QLocale());
ChartLayout layoutChart(const ChartModel& model, double width, double height,
                        const ChartTextMetrics& metrics, const QLocale& locale = QLocale());

// Every how many ticks a label is written so that labels `labelExtent` long (width on the
// x axis, height on the y axis) stand clear of each other at `tickSpacing`: 1, 2, 5, 10,
// 20, 50 ...
int labelStride(double tickSpacing, double labelExtent);

// Whether tick k of the axis carries a label when labels are written every `stride`
// ticks: counted from the tick at 0 when 0 is a tick (so that 0 is always labelled),
// else from the first tick.
bool labelledTick(const AxisScale& axis, int k, int stride);

// The bottom title split at its line feed (a carriage return before it is dropped).
std::vector<QString> bottomTitleLines(const QString& title);

}  // namespace chart
