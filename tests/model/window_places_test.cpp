// The stacked and built-in places for client areas of several screens: every place in
// the area, no chart or monitor over the data window or the model dialog, the grid's
// cells apart and as large as the room beside the dialogs allows, and the cascade in
// even steps.

#include "model/window_places.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

// Twips of a pixel at 96 dots an inch.
constexpr double Px = 15.0;

// What the dialogs' controls need on a common desktop: a data window of 357 by 204
// pixels at the least and a model dialog of 526 by 351, frames included.
const PlaceNeeds Needs{QSizeF(357 * Px, 204 * Px), QSizeF(526 * Px, 351 * Px), QSizeF()};

QSizeF pixels(int w, int h) { return {w * Px, h * Px}; }

// Overlap beyond a pixel's rounding.
bool overlap(const QRectF& a, const QRectF& b) { return a.adjusted(1, 1, -1, -1).intersects(b.adjusted(1, 1, -1, -1)); }

std::vector<int> chartCodes()
{
    std::vector<int> codes;
    for (int kind = KindDataPlot; kind <= KindMAcceleration; ++kind)
        codes.push_back(kind);
    return codes;
}

const struct Screen {
    const char* what;
    QSizeF area;  // the client area of the frame on that screen
} Screens[] = {
    {"1600 by 1000", pixels(1600, 981)}, {"800 by 600", pixels(800, 581)}, {"1280 by 800", pixels(1280, 740)},
    {"1920 by 1080", pixels(1920, 1030)}, {"2560 by 1440", pixels(2560, 1390)}, {"1080 by 1920 upright", pixels(1080, 1870)},
    {"1366 by 600, too low for one dialog above the other", pixels(1366, 540)},
};

TEST(WindowPlaces, NoChartOrMonitorLiesOverTheDialogsAndEveryPlaceIsInTheArea)
{
    for (const Screen& screen : Screens) {
        SCOPED_TRACE(screen.what);
        const WindowPlaces places(screen.area, Needs);
        const QRectF area(QPointF(0, 0), screen.area);
        const QRectF data = places.builtIn(CodeDataWindow);
        const QRectF model = places.builtIn(CodeModelDialog);
        EXPECT_EQ(data.topLeft(), QPointF(0, 0));
        EXPECT_GE(data.width(), Needs.dataWindow.width());
        EXPECT_GE(data.height(), Needs.dataWindow.height());
        EXPECT_EQ(model.size(), Needs.modelDialog);
        EXPECT_FALSE(overlap(data, model));
        // Stacked puts the two dialogs where the built-in places do.
        EXPECT_EQ(places.stacked(CodeDataWindow), data);
        EXPECT_EQ(places.stacked(CodeModelDialog), model);
        for (const int code : chartCodes()) {
            SCOPED_TRACE(code);
            for (const QRectF& chart : {places.builtIn(code), places.stacked(code)}) {
                EXPECT_TRUE(area.contains(chart));
                EXPECT_FALSE(overlap(chart, data));
                EXPECT_FALSE(overlap(chart, model));
                EXPECT_EQ(chart.width(), chart.height()) << "a chart is square";
            }
        }
        // The monitor beside the dialogs where there is room for its width (7500), else
        // at least clear of the data window.
        EXPECT_TRUE(area.contains(places.monitor()));
        EXPECT_FALSE(overlap(places.monitor(), data));
        if (places.chartArea().width() >= 7500) {
            EXPECT_FALSE(overlap(places.monitor(), model));
        }
        EXPECT_TRUE(area.contains(data) && area.contains(model));
    }
}

TEST(WindowPlaces, TheGridGrowsWithTheRoomBesideTheDialogs)
{
    const struct {
        const char* what;
        QSizeF area;
        bool grid;
        double side;  // twips, from the room beside the 526-pixel column
    } cases[] = {
        // 1074 pixels beside the column: three cells of 358 across, two of them high.
        {"1600 by 1000", pixels(1600, 981), true, 358 * Px},
        // 1394 beside it, 1030 high: three cells of 464.7 across.
        {"1920 by 1080", pixels(1920, 1030), true, 1394 * Px / 3},
        // 554 beside it: two cells of 277 across, three high.
        {"1080 by 1920 upright", pixels(1080, 1870), true, 277 * Px},
        // 274 beside it: cells of 137, too small; the cascade at the base 4000.
        {"800 by 600", pixels(800, 581), false, 4000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const WindowPlaces places(c.area, Needs);
        EXPECT_EQ(places.builtInGrid(), c.grid);
        EXPECT_NEAR(places.builtInChartSide(), c.side, 1e-9 * c.side);
        EXPECT_EQ(places.builtIn(KindLCurve).width(), places.builtInChartSide());
        if (!c.grid)
            continue;
        // The six cells of the grid lie apart; L and M above S and Centiles.
        const GraphKind cells[] = {KindDataPlot, KindLCurve, KindMCurve, KindQTests, KindSCurve, KindCentiles};
        for (std::size_t i = 0; i < std::size(cells); ++i)
            for (std::size_t j = i + 1; j < std::size(cells); ++j)
                EXPECT_FALSE(overlap(places.builtIn(cells[i]), places.builtIn(cells[j]))) << cells[i] << " " << cells[j];
        EXPECT_LT(places.builtIn(KindLCurve).top(), places.builtIn(KindSCurve).top());
    }
}

TEST(WindowPlaces, TheCascadeStepsEvenlyThroughAllTenCharts)
{
    // The cascade's order: acceleration, velocity, then Data Plot to Centiles.
    const GraphKind order[] = {KindMAcceleration, KindMVelocity, KindDataPlot, KindZScores, KindDetrendedQQ,
                               KindQTests,        KindLCurve,    KindMCurve,   KindSCurve,  KindCentiles};
    for (const Screen& screen : Screens) {
        SCOPED_TRACE(screen.what);
        const WindowPlaces places(screen.area, Needs);
        const QPointF step = places.stacked(order[1]).topLeft() - places.stacked(order[0]).topLeft();
        EXPECT_GT(step.y(), 0.0);
        for (std::size_t i = 1; i < std::size(order); ++i) {
            const QPointF next = places.stacked(order[i]).topLeft() - places.stacked(order[i - 1]).topLeft();
            EXPECT_NEAR(next.x(), step.x(), 1e-6);
            EXPECT_NEAR(next.y(), step.y(), 1e-6);
        }
        // At least the base chart where the room holds one; larger, the steps keep the
        // base proportions: 420 right and 330 down for a chart of 4000.
        const double side = places.stackedChartSide();
        const double least = std::min({4000.0, places.chartArea().width(), screen.area.height()});
        EXPECT_GE(side, least - 1e-9);
        if (side > least + 1e-9) {
            EXPECT_NEAR(step.x() / side, 420.0 / 4000.0, 1e-12);
            EXPECT_NEAR(step.y() / side, 330.0 / 4000.0, 1e-12);
        }
    }
    // 1600 by 1000: the cascade spans the 1074 pixels beside the column, its side
    // 1074 / (1 + 9 * 0.105) = 552.2 pixels, smaller than 981 / (1 + 9 * 0.0825).
    const WindowPlaces large(pixels(1600, 981), Needs);
    EXPECT_NEAR(large.stackedChartSide(), 1074 * Px / 1.945, 1e-6);
    EXPECT_NEAR(large.stacked(KindCentiles).right(), 1600 * Px, 1e-6);
}

TEST(WindowPlaces, TheDevianceChartAndTheCentileWarningStandClearOfTheMonitorAndTheDialogs)
{
    const WindowPlaces places(pixels(1600, 981), Needs);
    const QSizeF chart = pixels(505, 480);
    const QRectF deviance = places.devianceChart(chart);
    EXPECT_EQ(deviance.size(), chart);
    EXPECT_FALSE(overlap(deviance, places.monitor()));
    EXPECT_FALSE(overlap(deviance, places.builtIn(CodeModelDialog)));
    EXPECT_TRUE(QRectF(QPointF(0, 0), pixels(1600, 981)).contains(deviance));
    const QRectF warning = places.centileWarning(pixels(260, 64));
    EXPECT_EQ(warning.topLeft(), places.builtIn(KindCentiles).topLeft());
}

}  // namespace

// A window kept inside an area of 800 by 600: it keeps its place where it fits; where it
// reaches past an edge it first gives up size down to its least, and only then moves.
TEST(WindowPlaces, AWindowShrinksToItsLeastBeforeItMovesInside)
{
    const QRectF area(0, 0, 800, 600);
    const struct {
        const char* what;
        QRectF place;
        QSizeF least;
        QRectF want;
    } cases[] = {
        {"inside", {100, 50, 300, 200}, {200, 100}, {100, 50, 300, 200}},
        {"smaller than its least", {100, 50, 100, 50}, {200, 100}, {100, 50, 200, 100}},
        {"past the right and bottom, room to shrink", {600, 400, 400, 440}, {150, 120}, {600, 400, 200, 200}},
        {"past the right and bottom, down to its least and moved",
         {700, 550, 400, 440}, {300, 200}, {500, 400, 300, 200}},
        {"above and left of the area", {-50, -20, 300, 200}, {100, 100}, {0, 0, 300, 200}},
        {"larger than the area", {100, 100, 2000, 1500}, {900, 100}, {0, 100, 900, 500}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WindowPlaces::keepInside(c.place, c.least, area), c.want);
    }
}

// One call gives the rectangle a window is put at: its layout's place or its own, on
// whole pixels of the screen, at least as large as its controls need and inside the
// client area as the windows see it (here a vertical scroll bar of 17 pixels narrows it).
// Frame of 800 by 581 pixels at 96 dots an inch: the data window 357 pixels wide (its
// controls) by 230 (the area's height less the model dialog's 351).
TEST(WindowPlaces, OneCallGivesTheRectangleAWindowIsPutAt)
{
    const PlaceScreen screen{QSizeF(783 * 15.0, 581 * 15.0), QSizeF(15.0, 15.0)};
    const WindowPlaces places(QSizeF(800 * 15.0, 581 * 15.0), Needs, screen);
    WinState win;
    // A saved place off the frame with no size (a hand-edited "winuse").
    win.WinLeft[SlotModelDialog] = 200000;
    win.WinTop[SlotModelDialog] = 150000;
    win.WinWidth[SlotModelDialog] = 0;
    win.WinHeight[SlotModelDialog] = 0;
    const auto request = [](int code, std::int16_t mode, QSizeF least, bool loading = false,
                            std::optional<QRectF> own = std::nullopt) {
        PlaceRequest r;
        r.code = code;
        r.mode = mode;
        r.least = least;
        r.loading = loading;
        r.own = own;
        return r;
    };
    const QSizeF small(100 * 15.0, 100 * 15.0);
    const struct {
        const char* what;
        PlaceRequest request;
        QRectF want;
    } cases[] = {
        {"the data window as a layout places it", request(CodeDataWindow, 0, Needs.dataWindow), {0, 0, 5355, 3450}},
        // 5355 + 10 twips is 357.67 pixels: 358.
        {"the data window as it loads, a little wider", request(CodeDataWindow, 1, Needs.dataWindow, true),
         {0, 0, 5370, 3450}},
        {"a saved place off the frame, brought back at its least size",
         request(CodeModelDialog, 2, Needs.modelDialog), {11745 - 7890, 8715 - 5265, 7890, 5265}},
        {"a chart where it closed, reaching past the scroll bar: narrower, then moved",
         request(KindMCurve, 0, small, false, QRectF(700 * 15.0, 100 * 15.0, 200 * 15.0, 200 * 15.0)),
         {683 * 15.0, 100 * 15.0, 100 * 15.0, 200 * 15.0}},
        {"a place between pixels, on the nearest ones",
         request(KindMCurve, 0, small, false, QRectF(1507, 1493, 3008, 2992)), {1500, 1500, 3015, 2985}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(places.place(c.request, win), c.want);
    }
}
