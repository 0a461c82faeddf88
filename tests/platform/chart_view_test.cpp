// The chart control painted: pixel probes on rendered images (a curve's colour where the
// curve runs, nothing outside the plot area, gaps for points that are not numbers), and a
// real ChartView driven headless (clicks, double-click, context menu, clipboard).

#include "platform/chart_view.h"
#include "support/scripted_dialogs.h"
#include "support/screens_folder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>
#include <limits>
#include <random>

namespace {

using namespace chart;

class Application : public testing::Environment {
    void SetUp() override { ensureApplication(); }
};
[[maybe_unused]] testing::Environment* const application =
    testing::AddGlobalTestEnvironment(new Application);  // gtest owns it

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
const QSize ImageSize(500, 400);

void userAxes(ChartModel& m, double x0, double x1, int xi, double y0, double y1, int yi)
{
    m.setXScaleMode(ScaleMode::User);
    m.setXMin(static_cast<float>(x0));
    m.setXMax(static_cast<float>(x1));
    m.setXIntervals(xi);
    m.setYScaleMode(ScaleMode::User);
    m.setYMin(static_cast<float>(y0));
    m.setYMax(static_cast<float>(y1));
    m.setYIntervals(yi);
}

// Puts set `s` (colour c) through the control's own puts.
void putSet(ChartModel& m, int s, int colour, const std::vector<double>& x, const std::vector<double>& y)
{
    m.setSetColour(s, colour);
    m.setCurrentSet(s);
    for (std::size_t i = 0; i < x.size(); ++i) {
        m.setCurrentPoint(static_cast<int>(i) + 1);
        m.setPointX(x[i]);
        m.setPointValue(y[i]);
    }
}

QImage render(const ChartModel& m, QSize size = ImageSize)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::black);  // the chart must paint its own background
    QPainter painter(&image);
    paintChart(painter, QRectF(QPointF(0, 0), QSizeF(size)), m, QFont());
    return image;
}

// The layout the picture was painted with (the same font on the same kind of device).
ChartLayout layoutOf(const ChartModel& m, QSize size = ImageSize)
{
    QImage probe(1, 1, QImage::Format_ARGB32);
    return layoutChart(m, size.width(), size.height(), textMetricsOf(QFont(), &probe));
}

// A pixel of the palette colour, allowing for anti-aliasing at the line's edge: the
// nearest pixel within `reach` that is close to the colour.
bool colourNear(const QImage& image, QPointF at, int paletteIndex, int reach = 1)
{
    const QColor want = QColor::fromRgb(paletteRgb(paletteIndex));
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            const QPoint p(static_cast<int>(std::lround(at.x())) + dx, static_cast<int>(std::lround(at.y())) + dy);
            if (!image.rect().contains(p))
                continue;
            const QColor c = image.pixelColor(p);
            if (std::abs(c.red() - want.red()) + std::abs(c.green() - want.green()) + std::abs(c.blue() - want.blue()) < 60)
                return true;
        }
    return false;
}

// Pixels outside `inside` that are neither white nor grey (the axes and texts are black
// and grey by anti-aliasing): any colour there was drawn outside the plot.
int colouredPixelsOutside(const QImage& image, const QRectF& inside)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (inside.adjusted(-1, -1, 1, 1).contains(QPointF(x + 0.5, y + 0.5)))
                continue;
            const QColor c = image.pixelColor(x, y);
            const int spread = std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()});
            count += spread > 40 ? 1 : 0;
        }
    return count;
}

int pixelsOfColour(const QImage& image, int paletteIndex, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += colourNear(image, QPointF(x, y), paletteIndex, 0) ? 1 : 0;
    return count;
}

class ChartPicture : public testing::Test {
protected:
    void SetUp() override
    {
        model.setRenderAction(RenderAction::Suspend);
        userAxes(model, 0, 10, 5, 0, 10, 5);
    }
    ChartModel model;
};

TEST_F(ChartPicture, ACurveShowsItsPaletteColourWhereItRuns)
{
    model.setSetCount(2);
    model.setPointCount(3);
    putSet(model, 1, Red, {0, 5, 10}, {0, 5, 10});
    putSet(model, 2, Grey, {0, 5, 10}, {8, 8, 8});
    model.setRenderAction(RenderAction::Draw);
    const QImage image = render(model);
    const ChartLayout l = layoutOf(model);
    for (const double x : {1.0, 2.5, 6.0, 9.0}) {
        EXPECT_TRUE(colourNear(image, l.device(x, x), Red)) << x;
        EXPECT_TRUE(colourNear(image, l.device(x, 8), Grey)) << x;
    }
    EXPECT_FALSE(colourNear(image, l.device(2, 6), Red));  // away from both curves: white
    EXPECT_EQ(image.pixelColor(l.device(2, 6).toPoint()), QColor(Qt::white));
}

TEST_F(ChartPicture, APointThatIsNotANumberLeavesAGapAndNoPhantomPoint)
{
    model.setSetCount(2);
    model.setPointCount(11);
    std::vector<double> x, y;
    for (int i = 0; i <= 10; ++i) {
        x.push_back(i);
        y.push_back(i == 5 ? NaN : 5.0);
    }
    putSet(model, 1, Red, x, y);
    // Set 2: a padded set whose points were never written, all gaps.
    model.setSetColour(2, Blue);
    model.setRenderAction(RenderAction::Draw);
    const QImage image = render(model);
    const ChartLayout l = layoutOf(model);
    EXPECT_TRUE(colourNear(image, l.device(2.5, 5), Red));
    EXPECT_TRUE(colourNear(image, l.device(7.5, 5), Red));
    EXPECT_FALSE(colourNear(image, l.device(5.0, 5), Red, 3));  // 4..6 is a gap
    EXPECT_FALSE(colourNear(image, l.device(0, 0), Blue, 4));  // no phantom point at (0, 0)
    EXPECT_EQ(pixelsOfColour(image, Blue, image.rect()), 0);
}

TEST_F(ChartPicture, ASetWhosePointsCoincideDrawsOneMarkUnlessItOnlyScales)
{
    // A series of one value held over the length of the others (the deviance chart's
    // one-edf series) shows as a mark; held as a set that only widens the axes, nothing.
    model.setSetCount(1);
    model.setPointCount(4);
    putSet(model, 1, Red, {5, 5, 5, 5}, {5, 5, 5, 5});
    model.setRenderAction(RenderAction::Draw);
    QImage image = render(model);
    const ChartLayout l = layoutOf(model);
    EXPECT_TRUE(colourNear(image, l.device(5, 5), Red));
    EXPECT_LT(pixelsOfColour(image, Red, image.rect()), 60);  // one small mark

    model.setSetScaleOnly(1, true);
    model.setRenderAction(RenderAction::Draw);
    image = render(model);
    EXPECT_EQ(pixelsOfColour(image, Red, image.rect()), 0);
}

TEST_F(ChartPicture, NothingIsDrawnOutsideThePlotArea)
{
    model.setSetCount(2);
    model.setPointCount(2);
    putSet(model, 1, Red, {-100, 100}, {5, 5});     // far beyond both ends of the x axis
    putSet(model, 2, Green, {5, 5}, {-1e9, 1e9});   // and of the y axis
    model.setPointLabelsOn(true);
    ChartScatter scatter;
    for (const double v : {-5.0, -3.5, 0.5, 9.5, 12.0, 30.0}) {
        scatter.x.push_back(v);
        scatter.y.push_back(10 - v);
        scatter.symbols.push_back(v == 0.5 ? 2 : 3);
    }
    model.setRenderAction(RenderAction::Draw);
    model.setScatter(scatter);
    const QImage image = render(model);
    const ChartLayout l = layoutOf(model);
    EXPECT_TRUE(colourNear(image, l.device(5, 5), Red));
    EXPECT_TRUE(colourNear(image, l.device(5, 2), Green));
    EXPECT_TRUE(colourNear(image, l.device(9.5, 0.5), OtherSymbolColour, 4));
    EXPECT_TRUE(colourNear(image, l.device(0.5, 9.5), SelectedSymbolColour, 2));
    EXPECT_EQ(colouredPixelsOutside(image, l.plot), 0);
}

TEST_F(ChartPicture, SymbolsOffTheAxesAreLeftOutAndThoseOnTheFrameDrawnWhole)
{
    userAxes(model, -3, 3, 3, -0.6, 0.6, 4);
    model.setSetCount(1);
    model.setPointCount(2);
    putSet(model, 1, Grey, {-3, 3}, {0.5, 0.5});
    model.setRenderAction(RenderAction::Draw);
    ChartScatter scatter;  // expected quantiles of some 1,000 records reach +-3.3
    for (int i = 0; i <= 60; ++i) {
        scatter.x.push_back(-3.3 + 0.11 * i);
        scatter.y.push_back(0.0);
        scatter.symbols.push_back(3);
    }
    // On the axis minimum of X and the corners.
    for (const auto& [x, y] : {std::pair{-3.0, 0.3}, std::pair{-3.0, -0.6}, std::pair{3.0, 0.6}}) {
        scatter.x.push_back(x);
        scatter.y.push_back(y);
        scatter.symbols.push_back(3);
    }
    model.setScatter(scatter);
    const QImage image = render(model);
    const ChartLayout l = layoutOf(model);
    EXPECT_TRUE(colourNear(image, l.device(-2.97, 0), OtherSymbolColour, 4));
    // A symbol on the frame shows its whole ring: the half outside the plot too.
    const double r = SymbolRadius;
    for (const auto& [x, y] : {std::pair{-3.0, 0.3}, std::pair{-3.0, -0.6}, std::pair{3.0, 0.6}}) {
        SCOPED_TRACE(testing::Message() << x << ", " << y);
        const QPointF c = l.device(x, y);
        const QPointF outward(x < 0 ? -r : r, 0.0);
        EXPECT_TRUE(colourNear(image, c + outward, OtherSymbolColour, 1));
        EXPECT_TRUE(colourNear(image, c - outward, OtherSymbolColour, 1));
        if (y == -0.6 || y == 0.6) {
            const QPointF down(0.0, y < 0 ? r : -r);  // beyond the bottom or the top
            EXPECT_TRUE(colourNear(image, c + down, OtherSymbolColour, 1));
        }
    }
    // Symbols whose centre lies beyond the axes are not drawn: nothing coloured further
    // out than a symbol on the frame reaches.
    const double reach = SelectedSymbolRadius + 2.5;
    EXPECT_EQ(colouredPixelsOutside(image, l.plot.adjusted(-reach, -reach, reach, reach)), 0);
    const QRect leftStrip(QPointF(l.plot.left() - reach, l.device(0, 0.1).y()).toPoint(),
                          QPointF(l.plot.left() - r - 1, l.device(0, -0.1).y()).toPoint());
    EXPECT_EQ(pixelsOfColour(image, OtherSymbolColour, leftStrip), 0);  // -3.08 and -3.19: not drawn
}

TEST_F(ChartPicture, CurvesShowOverADenseScatter)
{
    model.setSetCount(1);
    model.setPointCount(2);
    putSet(model, 1, Red, {0, 10}, {5, 5});
    model.setRenderAction(RenderAction::Draw);
    ChartScatter scatter;  // a symbol every 0.05 units: the plot is solid with symbols
    for (int i = 0; i <= 200; ++i)
        for (int j = 0; j <= 200; ++j) {
            scatter.x.push_back(0.05 * i);
            scatter.y.push_back(0.05 * j);
            scatter.symbols.push_back(3);
        }
    model.setScatter(scatter);
    const QImage image = render(model);
    const ChartLayout l = layoutOf(model);
    for (const double x : {1.0, 3.3, 5.0, 8.7})
        EXPECT_TRUE(colourNear(image, l.device(x, 5), Red, 0)) << x;
    EXPECT_TRUE(colourNear(image, l.device(4.0, 2.0), OtherSymbolColour, 2));
}

TEST_F(ChartPicture, ALonePointDrawsAMarkAndACornerSetNothing)
{
    const struct { const char* name; int points; std::vector<double> x, y; bool scaleOnly; bool mark; } cases[] = {
        {"a set of one point", 1, {5}, {5}, false, true},
        {"a point between two gaps", 3, {NaN, 5, NaN}, {NaN, 5, NaN}, false, true},
        {"a corner set of one point", 1, {5}, {5}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model.setRenderAction(RenderAction::Suspend);
        model.setSetCount(0);
        model.setSetCount(1);
        model.setPointCount(c.points);
        putSet(model, 1, Red, c.x, c.y);
        model.setSetScaleOnly(1, c.scaleOnly);
        model.setRenderAction(RenderAction::Draw);
        const QImage image = render(model);
        const ChartLayout l = layoutOf(model);
        EXPECT_EQ(colourNear(image, l.device(5, 5), Red, 1), c.mark);
        EXPECT_LT(pixelsOfColour(image, Red, image.rect()), 60);  // a small mark, not a line
    }
}

TEST_F(ChartPicture, ASuspendedChartShowsOnlyItsBackground)
{
    model.setSetCount(1);
    model.setPointCount(2);
    putSet(model, 1, Red, {0, 10}, {0, 10});
    model.setGraphTitle(QStringLiteral("Centiles"));
    const QImage image = render(model);  // Draw never put
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::white));
    EXPECT_EQ(pixelsOfColour(image, Black, image.rect()), 0);
    EXPECT_EQ(pixelsOfColour(image, Red, image.rect()), 0);
}

// Dark pixels inside a rectangle: text was written there.
int inkIn(const QImage& image, const QRectF& r)
{
    int count = 0;
    const QRect area = r.toAlignedRect().intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    return count;
}

TEST_F(ChartPicture, TitlesTakeTheirPlacesAndTheLeftTitleItsOrientation)
{
    model.setSetCount(1);
    model.setPointCount(2);
    putSet(model, 1, Black, {0, 10}, {0, 10});
    model.setGraphTitle(QStringLiteral("Q Tests for Fit"));
    model.setLeftTitle(QStringLiteral("Q Statistic"));
    model.setBottomTitle(QStringLiteral("Degrees of Freedom\nBlue-M, Green-S, Cyan-L, Red-K"));
    model.setRenderAction(RenderAction::Draw);
    for (const auto orientation : {TitleOrientation::Horizontal, TitleOrientation::Up, TitleOrientation::Down}) {
        SCOPED_TRACE(static_cast<int>(orientation));
        model.setLeftTitleOrientation(orientation);
        const QImage image = render(model);
        const ChartLayout l = layoutOf(model);
        EXPECT_GT(inkIn(image, l.graphTitle), 20);
        EXPECT_GT(inkIn(image, l.leftTitle), 20);
        ASSERT_EQ(l.bottomTitleLines.size(), 2u);
        EXPECT_GT(inkIn(image, l.bottomTitleLines[0]), 20);
        EXPECT_GT(inkIn(image, l.bottomTitleLines[1]), 20);
        // A vertical title is taller than wide in its ink; a horizontal one wider.
        const QRect ink = [&] {
            QRect r;
            const QRect area = l.leftTitle.toAlignedRect();
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    if (qGray(image.pixel(x, y)) < 128)
                        r |= QRect(x, y, 1, 1);
            return r;
        }();
        if (orientation == TitleOrientation::Horizontal)
            EXPECT_GT(ink.width(), ink.height());
        else
            EXPECT_GT(ink.height(), ink.width());
    }
}

// The box of the pixels of one colour (red, else blue) that `with` has and `without`
// does not: the ink of the labels.
QRect inkAdded(const QImage& with, const QImage& without, bool red)
{
    QRect box;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x) {
            if (with.pixel(x, y) == without.pixel(x, y))
                continue;
            const QColor c = with.pixelColor(x, y);
            const bool isRed = c.red() > c.green() + 80 && c.red() > c.blue() + 80;
            const bool isBlue = c.blue() > c.red() + 80 && c.blue() > c.green() + 80;
            if (red ? isRed : isBlue)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

TEST_F(ChartPicture, LabelsStayBesideTheirOwnPointInsideThePlot)
{
    const double lineHeight = QFontMetricsF(QFont()).height();
    const struct { const char* name; double y1, y2; } cases[] = {
        {"two lines ending at one point", 6, 6},
        {"the upper line at the top of the plot", 10, 9.8},
        {"lines ending close together", 4.2, 4.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model.setRenderAction(RenderAction::Suspend);
        model.setSetCount(2);
        model.setPointCount(2);
        putSet(model, 1, Red, {2, 6}, {2, c.y1});
        putSet(model, 2, Blue, {2, 6}, {8, c.y2});
        model.setPointLabelsOn(true);
        const auto label = [&](const char* k, const char* s) {
            for (const int set : {1, 2}) {
                model.setCurrentSet(set);
                model.setCurrentPoint(2);
                model.setPointLabel(QString::fromLatin1(set == 1 ? k : s));
            }
        };
        model.setRenderAction(RenderAction::Draw);
        label("", "");  // the same layout without the labels' ink
        const QImage bare = render(model);
        label("K", "S");
        const QImage image = render(model);
        const ChartLayout l = layoutOf(model);
        const QRect red = inkAdded(image, bare, true);
        const QRect blue = inkAdded(image, bare, false);
        ASSERT_FALSE(red.isEmpty());
        ASSERT_FALSE(blue.isEmpty());
        EXPECT_FALSE(red.intersects(blue));
        // Each within a line height and a half of its own point, and inside the plot.
        for (const auto& [ink, y] : {std::pair{red, c.y1}, std::pair{blue, c.y2}}) {
            const QPointF at = l.device(6, y);
            EXPECT_LT(std::abs(ink.center().y() - at.y()), 1.5 * lineHeight);
            EXPECT_LT(std::abs(ink.center().x() - at.x()), 2.0 * lineHeight);
            EXPECT_TRUE(l.plot.contains(QRectF(ink))) << ink.top() << " above " << l.plot.top();
        }
    }
}

// A chart with a scatter of symbols at known data positions, in a real control.
class ChartViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        view.resize(500, 400);
        ChartModel& m = view.model();
        m.setRenderAction(RenderAction::Suspend);
        userAxes(m, 0, 10, 5, 0, 10, 5);
        m.setSetCount(1);
        m.setPointCount(2);
        putSet(m, 1, Red, {0, 10}, {0, 10});
        m.setRenderAction(RenderAction::Draw);
        ChartScatter scatter;
        for (const double v : {1.0, 3.0, 5.0, 7.0}) {
            scatter.x.push_back(v - 1.0);  // shifted by the offset of 1
            scatter.y.push_back(2.0);
            scatter.symbols.push_back(3);
        }
        scatter.xOffset = 1.0;
        scatter.yOffset = 0.0;
        m.setScatter(scatter);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    QPoint at(double x, double y) const { return view.model().layout().device(x, y).toPoint(); }
    ChartView view;
};

TEST_F(ChartViewTest, AClickOnASymbolReportsItsPositionWhileIdentifyIsOn)
{
    QSignalSpy hits(&view, &ChartView::PointHit);
    QTest::mouseClick(&view, Qt::LeftButton, {}, at(5, 2));
    EXPECT_EQ(hits.count(), 0);  // identify off: no notification
    view.model().setIdentifyPoints(true);
    QTest::mouseClick(&view, Qt::LeftButton, {}, at(5, 2) + QPoint(2, -1));
    ASSERT_EQ(hits.count(), 1);
    EXPECT_EQ(hits.at(0).at(1).toInt(), 3);  // the third symbol of the scatter, 1-based
    QTest::mouseClick(&view, Qt::LeftButton, {}, at(1, 2));
    ASSERT_EQ(hits.count(), 2);
    EXPECT_EQ(hits.at(1).at(1).toInt(), 1);
    QTest::mouseClick(&view, Qt::LeftButton, {}, at(2, 6));  // between symbols
    EXPECT_EQ(hits.count(), 2);
}

TEST_F(ChartViewTest, APressFocusesTheWindowAndADoubleClickOrTheMenuRedraws)
{
    QSignalSpy focus(&view, &ChartView::FocusWindow);
    QSignalSpy redraw(&view, &ChartView::Redraw);
    QTest::mousePress(&view, Qt::LeftButton, {}, at(8, 8));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, at(8, 8));
    EXPECT_EQ(focus.count(), 1);
    EXPECT_EQ(redraw.count(), 0);
    QTest::mouseDClick(&view, Qt::LeftButton, {}, at(8, 8));
    EXPECT_EQ(redraw.count(), 1);
    QAction* const item = view.contextMenu()->actions().value(0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("Redraw"));
    item->trigger();
    EXPECT_EQ(redraw.count(), 2);
}

TEST(ChartViewSize, TheLeastWidthFollowsTheAxesAndALegendNeverATypedTitle)
{
    // A title the user types may be as long as he likes: it is shortened, and the window
    // can still be made as narrow as with "Age". Only a legend keeps its width whole.
    const QString legend = QStringLiteral("Blue-M, Green-S, Cyan-L, Red-K");
    const struct { const char* name; QString title; BottomTitleLegend kind; bool legendWhole; } cases[] = {
        {"Age", QStringLiteral("Age"), BottomTitleLegend::None, false},
        {"a 400-character title", QString(400, u'W'), BottomTitleLegend::None, false},
        {"two long lines", QString(200, u'W') + u'\n' + QString(200, u'M'), BottomTitleLegend::None, false},
        {"the Q-test legend", QStringLiteral("Degrees of Freedom\n") + legend, BottomTitleLegend::LastLine, true},
        {"the legend under a 400-character title", QString(400, u'W') + u'\n' + legend,
         BottomTitleLegend::LastLine, true},
    };
    int ageWidth = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A window around the control, laid out by the toolkit as a result window is.
        QWidget window;
        auto* const layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* const view = new ChartView;
        layout->addWidget(view);
        ChartModel& m = view->model();
        m.setRenderAction(RenderAction::Suspend);
        userAxes(m, 0, 10, 5, 0, 10, 5);
        m.setBottomTitle(c.title, c.kind);
        m.setRenderAction(RenderAction::Draw);
        window.resize(50, 50);  // smaller than anything
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QFontMetricsF fm(view->font());
        if (ageWidth == 0)
            ageWidth = view->width();
        if (!c.legendWhole) {
            EXPECT_EQ(view->minimumSizeHint().width(), ageWidth);
            EXPECT_EQ(view->width(), ageWidth);
            EXPECT_LT(view->width(), 300);  // the axes' room, far below the title's width
            continue;
        }
        EXPECT_EQ(m.bottomLegend(), legend);
        EXPECT_GE(view->width(), fm.horizontalAdvance(legend) + fm.height());
        const ChartLayout l = view->model().layout();
        ASSERT_EQ(l.bottomTitleLines.size(), 2u);
        EXPECT_GE(l.bottomTitleLines[1].width(), fm.horizontalAdvance(legend));
        EXPECT_LT(view->width(), fm.horizontalAdvance(legend) + 3 * fm.height());  // no room for the title
    }
}

TEST_F(ChartViewTest, AResizeLaysTheModelOutAtTheNewSizeBeforeItIsAnnounced)
{
    QSignalSpy resized(&view, &ChartView::Resized);
    double widthSeen = 0.0;
    QObject::connect(&view, &ChartView::Resized, [&] { widthSeen = view.model().controlWidth(); });
    view.resize(320, 240);
    EXPECT_EQ(resized.count(), 1);
    EXPECT_EQ(widthSeen, 320.0);
    EXPECT_EQ(view.model().viewYExtent(), 240.0);
    EXPECT_EQ(view.model().plotExtent(ExtentPlotWidth), static_cast<float>(view.model().layout().plot.width()));
}

TEST_F(ChartViewTest, TheHitIndexFollowsANewScatterAndAResize)
{
    EXPECT_EQ(view.hitTest(at(7, 2)), 4);
    ChartScatter other;
    other.x = {7.0};
    other.y = {2.0};
    other.symbols = {2};
    view.model().setScatter(other);
    EXPECT_EQ(view.hitTest(at(7, 2)), 1);
    EXPECT_EQ(view.hitTest(at(5, 2)), 0);
    view.resize(300, 250);
    EXPECT_EQ(view.hitTest(at(7, 2)), 1);
}

TEST_F(ChartViewTest, ARepaintFollowsANewScatterAndANewModel)
{
    const auto symbolAt = [this](double x, double y) {
        return colourNear(view.grab().toImage(), view.model().layout().device(x, y), OtherSymbolColour, 4);
    };
    EXPECT_TRUE(symbolAt(3, 2));
    ChartScatter moved;
    moved.x = {8.0};
    moved.y = {8.0};
    moved.symbols = {3};
    view.model().setScatter(moved);
    EXPECT_FALSE(symbolAt(3, 2));
    EXPECT_TRUE(symbolAt(8, 8));
    ChartModel other = view.model();  // a copy keeps its scatter ...
    other.setScatter({});             // ... until it is given another
    view.model() = other;
    EXPECT_FALSE(symbolAt(8, 8));
}

TEST_F(ChartViewTest, TheCopiedPictureReadsBackFromTheClipboard)
{
    QApplication::clipboard()->clear();
    view.setRenderAction(RenderAction::CopyToClipboard);
    const QImage copied = QApplication::clipboard()->image();
    ASSERT_FALSE(copied.isNull());
    EXPECT_EQ(copied.size(), view.size());
    EXPECT_TRUE(colourNear(copied, view.model().layout().device(5, 5), Red));
    EXPECT_TRUE(colourNear(copied, view.model().layout().device(3, 2), OtherSymbolColour, 4));
    // The same picture as the one on the screen.
    EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), view.grab().toImage().convertToFormat(QImage::Format_RGB32));
}

// Writes pictures of the control in realistic states for a person to look at: a data
// plot of 2,000 simulated records under five centile curves with one record selected,
// and a chart of labelled lines with a two-line bottom title and an upward left title.
TEST(ChartScreens, Screens)
{
    const QString target = ScreensFolder();
    if (target.isEmpty())
        GTEST_SKIP() << "LMS_SCREENS_DIR not set";
    ASSERT_TRUE(QDir().mkpath(target)) << target.toStdString();  // a folder not made yet is made
    const auto median = [](double age) { return 50.0 + 6.0 * age - 0.08 * age * age; };
    ChartView view;
    view.resize(640, 480);
    ChartModel& m = view.model();
    m.setRenderAction(RenderAction::Suspend);
    const double zs[] = {-1.881, -0.674, 0.0, 0.674, 1.881};  // 3rd..97th centile
    m.setPointCount(101);
    m.setSetCount(5);
    for (int c = 0; c < 5; ++c) {
        m.setSetColour(c + 1, Black);
        m.setCurrentSet(c + 1);
        for (int i = 1; i <= 101; ++i) {
            const double age = 0.2 * (i - 1);
            m.setCurrentPoint(i);
            m.setPointX(age);
            m.setPointValue(median(age) * std::pow(1.0 + 0.5 * 0.08 * zs[c], 1.0 / 0.5));
        }
    }
    m.setLeftTitleOrientation(TitleOrientation::Up);
    m.setGraphTitle(QStringLiteral("Height of 2000 children"));
    m.setLeftTitle(QStringLiteral("Height (cm)"));
    m.setBottomTitle(QStringLiteral("Age (years)"));
    m.setRenderAction(RenderAction::Draw);
    std::mt19937_64 rng(20261217);
    std::uniform_real_distribution<double> uniform(0.0, 20.0);
    std::normal_distribution<double> normal(0.0, 1.0);
    ChartScatter scatter;
    for (int i = 0; i < 2000; ++i) {
        const double age = uniform(rng);
        scatter.x.push_back(age);
        scatter.y.push_back(median(age) * std::pow(std::max(0.05, 1.0 + 0.5 * 0.08 * normal(rng)), 2.0));
        scatter.symbols.push_back(i == 700 ? 2 : 3);
    }
    m.setScatter(scatter);
    EXPECT_TRUE(view.picture().save(QDir(target).filePath(QStringLiteral("chart-data-plot.png"))));

    m.setRenderAction(RenderAction::Suspend);
    m.setScatter({});
    m.setPointCount(8);
    m.setSetCount(4);
    for (int s = 1; s <= 4; ++s) {
        m.setSetColour(s, s);
        m.setCurrentSet(s);
        for (int p = 1; p <= 8; ++p) {
            m.setCurrentPoint(p);
            m.setPointX(2.0 + p);
            m.setPointValue(std::sin(0.7 * p + s) * (1.0 + 0.3 * s));
        }
        m.setCurrentPoint(7);
        m.setPointLabel(QStringList{"M", "S", "L", "K"}.at(s - 1));
    }
    m.setPointLabelsOn(true);
    m.setXScaleMode(ScaleMode::Automatic);
    m.setYScaleMode(ScaleMode::Automatic);
    m.setGraphTitle(QString());
    m.setLeftTitle(QStringLiteral("Q Statistic"));
    m.setBottomTitle(QStringLiteral("Degrees of Freedom\nBlue-M, Green-S, Cyan-L, Red-K"));
    m.setRenderAction(RenderAction::Draw);
    EXPECT_TRUE(view.picture().save(QDir(target).filePath(QStringLiteral("chart-q-tests.png"))));

    // User ranges with more intervals than labels fit, a horizontal left title and a
    // small control: the labels thin out, nothing overlaps.
    view.resize(420, 300);
    m.setRenderAction(RenderAction::Suspend);
    userAxes(m, 12345.5, 12395.5, 50, -0.001, 0.001, 40);
    m.setPointLabelsOn(false);
    m.setLeftTitleOrientation(TitleOrientation::Horizontal);
    m.setGraphTitle(QStringLiteral("Dense axes"));
    m.setBottomTitle(QStringLiteral("Age"));
    m.setRenderAction(RenderAction::Draw);
    EXPECT_TRUE(view.picture().save(QDir(target).filePath(QStringLiteral("chart-dense-axes.png"))));
}

}  // namespace
