/*
 * Turns a chart's numeric ranges, titles and label widths into axis scales and the rectangles a
 * chart is drawn in. A range becomes an AxisScale through automaticAxis or userAxis, and both
 * finish with chooseTickFormat, which tickLabel relies on. layoutInput reduces a ChartModel to its
 * two display axes and a few text counts, from which layoutChart reserves margins and leaves the
 * rest as the plot. The resulting ChartLayout converts between data and device coordinates in both
 * directions. labelStride and labelledTick thin out tick labels that would overlap.
 */
#include "platform/chart_geometry.h"

#include "platform/chart_model.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>

namespace chart {

std::uint32_t paletteRgb(int index)
{
    // An index outside the palette takes the nearest end colour instead of reading past the array.
    return PaletteRgb[static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(PaletteRgb.size()) - 1))];
}

double AxisScale::tick(int k) const
{
    // The two ends are returned as stored, so the outer ticks carry no rounding from the division,
    // and a k outside 0..intervals stays on the axis.
    if (k <= 0)
        return min;
    if (k >= intervals)
        return max;
    const double v = min + span() * k / intervals;
    // A tick that should be 0 comes out as 1e-17 after the division; it is labelled "0".
    return std::abs(v) < std::abs(span()) * 1e-12 ? 0.0 : v;
}

// Gives the double a user would have typed for a float: the shortest text that identifies the
// float is read back as a double, so 0.1f becomes 0.1 and not 0.100000001490116.
double typedValue(float value)
{
    if (!std::isfinite(value))
        return value;
    char text[32];
    const auto end = std::to_chars(std::begin(text), std::end(text), value).ptr;
    *end = '\0';
    return std::strtod(text, nullptr);
}

void widenZeroSpan(double& min, double& max)
{
    // Mapping to the plot divides by the span, so equal limits must be parted: 50..50 becomes
    // 45..55.
    if (max != min)
        return;
    // A tenth of the value either side keeps the value in the middle with readable
    // ticks; 0 gets -1..1.
    const double half = min == 0.0 ? 1.0 : std::abs(min) * 0.1;
    min -= half;
    max += half;
}

namespace {

// The step of a nice scale: 1, 2, 2.5 or 5 times a power of ten, at least `raw`.
double niceStep(double raw)
{
    // raw must be positive for the logarithm. For 23 the magnitude is 10 and normal is 2.3, which
    // gives a step of 25; for 0.7 they are 0.1 and 7, which gives 1.
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double normal = raw / magnitude;
    double nice = 10.0;
    // The small allowance keeps a ratio that rounding has left just above a nice value from
    // jumping to the next larger step.
    if (normal <= 1.0 + 1e-9)
        nice = 1.0;
    else if (normal <= 2.0 + 1e-9)
        nice = 2.0;
    else if (normal <= 2.5 + 1e-9)
        nice = 2.5;
    else if (normal <= 5.0 + 1e-9)
        nice = 5.0;
    return nice * magnitude;
}

}  // namespace

AxisScale automaticAxis(double low, double high)
{
    AxisScale axis;
    if (!std::isfinite(low) || !std::isfinite(high)) {
        low = 0.0;  // nothing to scale to: an empty unit axis
        high = 1.0;
    }
    if (high < low)
        std::swap(low, high);
    widenZeroSpan(low, high);
    const double step = niceStep((high - low) / AutomaticIntervals);
    // Both limits move outward to multiples of the step: with a step of 0.5, 0.3..2.1 becomes
    // 0..2.5 in 5 intervals. The 1e-9 keeps a limit already on a multiple from gaining an empty
    // interval.
    const double min = std::floor(low / step + 1e-9) * step;
    const double max = std::ceil(high / step - 1e-9) * step;
    const double count = std::round((max - min) / step);
    // The count is checked while still a double, because converting one too large for an int would
    // be undefined.
    if (std::isfinite(min) && std::isfinite(max) && max > min && count >= 1 && count <= MaxIntervals) {
        axis.min = min;
        axis.max = max;
        axis.intervals = static_cast<int>(count);
    } else {
        // Values so large that the step drowns in their rounding: the range as it is.
        axis.min = low;
        axis.max = high;
        axis.intervals = AutomaticIntervals;
    }
    chooseTickFormat(axis);
    return axis;
}

AxisScale userAxis(double min, double max, int intervals)
{
    // One limit that is not finite discards the other and the interval count too: automaticAxis
    // then returns its unit axis.
    if (!std::isfinite(min) || !std::isfinite(max))
        return automaticAxis(min, max);
    AxisScale axis;
    // Limits given in reverse order are exchanged, so an axis always runs upward and its span
    // stays positive.
    if (max < min)
        std::swap(min, max);
    widenZeroSpan(min, max);
    axis.min = min;
    axis.max = max;
    axis.intervals = intervals < 1 ? DefaultUserIntervals : std::min(intervals, MaxIntervals);
    chooseTickFormat(axis);
    return axis;
}

void chooseTickFormat(AxisScale& axis)
{
    constexpr int MaxDecimals = 6;
    const double step = axis.span() / axis.intervals;
    const double largest = std::max(std::abs(axis.min), std::abs(axis.max));
    axis.scientific = largest >= 1e9 || step < 1e-6;
    axis.decimals = 0;
    if (axis.scientific)
        return;
    // The fewest decimals that give every tick exactly (up to the rounding of its
    // computation); a user range such as 0..7 in 3 intervals that no count of decimals
    // gives exactly shows two digits more than the step needs.
    const double tolerance = step * 1e-9;
    // For 0..1 in 4 intervals, 0 and 1 decimals fail at the tick 0.25 and 2 decimals fit every
    // tick, so 2 is chosen.
    for (int d = 0; d <= MaxDecimals; ++d) {
        const double scale = std::pow(10.0, d);
        bool exact = true;
        for (int k = 0; k <= axis.intervals && exact; ++k) {
            const double v = axis.tick(k);
            exact = std::abs(std::round(v * scale) / scale - v) <= tolerance;
        }
        if (exact) {
            axis.decimals = d;
            return;
        }
    }
    // For 0..7 in 3 intervals the step is 2.33, its negated logarithm rounds up to 0, and the
    // ticks show 2 decimals: 2.33 and 4.67.
    axis.decimals = std::clamp(static_cast<int>(std::ceil(-std::log10(step))) + 2, 0, MaxDecimals);
}

QString tickLabel(double value, const AxisScale& axis, const QLocale& locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
    if (axis.scientific)
        return plain.toString(value, 'g', 6);
    // Rounding can leave "-0" for a tiny negative value.
    const double scale = std::pow(10.0, axis.decimals);
    // With 2 decimals, -0.004 scales to -0.4 and rounds to zero, so it is printed as 0.00 without
    // a sign.
    if (std::round(value * scale) == 0.0)
        value = 0.0;
    return plain.toString(value, 'f', axis.decimals);
}

double ChartLayout::deviceX(double dataX) const
{
    return plot.left() + (dataX - x.min) / x.span() * plot.width();
}

double ChartLayout::deviceY(double dataY) const
{
    // Device y grows downward, so the axis minimum lies at the plot's bottom edge; dataY undoes
    // the same mapping.
    return plot.bottom() - (dataY - y.min) / y.span() * plot.height();
}

double ChartLayout::dataX(double deviceXValue) const
{
    return x.min + (deviceXValue - plot.left()) / plot.width() * x.span();
}

double ChartLayout::dataY(double deviceYValue) const
{
    return y.min + (plot.bottom() - deviceYValue) / plot.height() * y.span();
}

// Works inward from the edges: top and left grow and bottom shrinks as each text takes its room,
// so the order of the steps fixes the order of the texts. All spacing derives from the line height
// and character width, so the layout scales with the font.
ChartLayout layoutChart(const ChartLayoutInput& input, double width, double height,
                        const ChartTextMetrics& metrics)
{
    ChartLayout l;
    l.width = std::max(width, 0.0);
    l.height = std::max(height, 0.0);
    l.x = input.x;
    l.y = input.y;
    const double lh = metrics.lineHeight;
    const double cw = metrics.charWidth;
    const double pad = 0.5 * lh;
    const double gap = 0.25 * lh;
    l.tickLength = 0.35 * lh;

    double top = pad;
    if (input.graphTitle) {
        l.graphTitle = QRectF(pad, top, std::max(l.width - 2 * pad, 0.0), 1.2 * lh);
        top += 1.3 * lh;
    }
    // Orientation 0 puts the left title in a row of its own above the plot; any other value takes
    // a column at the left edge.
    const bool vertical = input.leftTitle && input.leftTitleOrientation != 0;
    if (input.leftTitle && !vertical) {
        l.leftTitlePlace = LeftTitlePlace::AbovePlot;
        l.leftTitle = QRectF(pad, top, std::max(l.width - 2 * pad, 0.0), lh);
        top += 1.1 * lh;
    }
    top += 0.5 * lh;  // the upper half of the top y tick label

    double left = pad;
    if (vertical) {
        l.leftTitlePlace = input.leftTitleOrientation == 2 ? LeftTitlePlace::Down : LeftTitlePlace::Up;
        left += lh + gap;
    }
    left += input.yLabelChars * cw;
    l.yLabelRight = left;
    left += gap + l.tickLength;

    // Half of the last x label's width is kept free beyond the plot's right edge, and two
    // characters more when points carry labels.
    const double rightMargin = pad + input.xLastLabelChars * cw / 2 + (input.pointLabels ? 2 * cw : 0.0);
    const double right = l.width - rightMargin;

    double bottom = l.height - pad;
    const int lines = input.bottomTitleLines;
    // Lines are placed from the first down to the last: of two, the first starts two line heights
    // above the margin and the second one.
    for (int i = 0; i < lines; ++i)
        l.bottomTitleLines.emplace_back(pad, bottom - (lines - i) * lh, std::max(l.width - 2 * pad, 0.0), lh);
    if (lines > 0)
        bottom -= lines * lh + gap;
    bottom -= lh;
    l.xLabelTop = bottom;
    bottom -= gap + l.tickLength;

    // A control too small for its texts keeps a plot of one unit, so that nothing maps
    // through a zero span.
    l.plot = QRectF(left, top, std::max(right - left, 1.0), std::max(bottom - top, 1.0));
    // The vertical title spans the plot's height, so its rectangle can only be set once the plot
    // is known.
    if (vertical)
        l.leftTitle = QRectF(pad, l.plot.top(), lh, l.plot.height());
    return l;
}

int labelStride(double tickSpacing, double labelExtent)
{
    // Written as negated comparisons so that NaN, as well as zero or a negative size, ends here
    // with every tick labelled.
    if (!(tickSpacing > 0.0) || !(labelExtent > 0.0))
        return 1;
    // Tries 1, 2, 5, 10, 20, 50 and so on: ticks 10 apart with labels 35 wide give 5, the first
    // stride whose 50 units hold a label.
    for (int magnitude = 1; magnitude <= 1000000; magnitude *= 10)
        for (const int step : {1, 2, 5})
            if (tickSpacing * step * magnitude >= labelExtent)
                return step * magnitude;
    return 1000000;
}

bool labelledTick(const AxisScale& axis, int k, int stride)
{
    if (stride <= 1)
        return true;
    // Counting starts at the zero tick if there is one, else at the first tick. On -3..3 in 6
    // intervals with stride 2, zero is tick 3, so -2, 0 and 2 are labelled. The exact comparison
    // works because tick() turns near-zero values into 0.
    int anchor = 0;
    for (int j = 0; j <= axis.intervals; ++j)
        if (axis.tick(j) == 0.0) {
            anchor = j;
            break;
        }
    const int offset = (k - anchor) % stride;
    return offset == 0;
}

std::vector<QString> bottomTitleLines(const QString& title)
{
    std::vector<QString> lines;
    // Splitting an empty string would give one empty line, which would reserve room below the plot
    // for nothing.
    if (title.isEmpty())
        return lines;
    for (QString line : title.split(QLatin1Char('\n'))) {
        // Titles with CR LF line ends leave a CR on each piece after the split.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        lines.push_back(line);
    }
    return lines;
}

ChartLayoutInput layoutInput(const ChartModel& model, const QLocale& locale)
{
    ChartLayoutInput in;
    in.x = model.displayXAxis();
    in.y = model.displayYAxis();
    in.graphTitle = !model.graphTitle().isEmpty();
    in.leftTitle = !model.leftTitle().isEmpty();
    in.leftTitleOrientation = static_cast<int>(model.leftTitleOrientation());
    in.bottomTitleLines = static_cast<int>(bottomTitleLines(model.bottomTitle()).size());
    in.pointLabels = model.pointLabelsOn();
    // The widest label may be any tick's, for example a negative one at the bottom, so all are
    // formatted and the longest sets the left margin.
    for (int k = 0; k <= in.y.intervals; ++k)
        in.yLabelChars = std::max(in.yLabelChars, static_cast<int>(tickLabel(in.y.tick(k), in.y, locale).size()));
    in.xLastLabelChars = static_cast<int>(tickLabel(in.x.max, in.x, locale).size());
    return in;
}

ChartLayout layoutChart(const ChartModel& model, double width, double height,
                        const ChartTextMetrics& metrics, const QLocale& locale)
{
    return layoutChart(layoutInput(model, locale), width, height, metrics);
}

}  // namespace chart
