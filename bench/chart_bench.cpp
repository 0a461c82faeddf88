// Timing of the chart control with a hundred thousand records: drawing the point overlay
// and painting the chart with its scatter into an offscreen image, and finding the symbol
// under one click.

#include "model/point_overlay.h"
#include "platform/chart_view.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>

#include <cmath>
#include <memory>
#include <random>

namespace {

constexpr int Records = 100000;
const QSize ChartSize(800, 600);

// A data plot: five centile curves on 101 points and 100,000 records of a growing median.
struct DataPlot {
    std::unique_ptr<WorkState> work = std::make_unique<WorkState>();
    GraphState graph;
    chart::ChartModel chart;

    DataPlot()
    {
        std::mt19937_64 rng(20261217);
        std::uniform_real_distribution<double> uniform(0.0, 20.0);
        std::normal_distribution<double> normal(0.0, 1.0);
        const auto median = [](double age) { return 50.0 + 6.0 * age - 0.08 * age * age; };
        work->WorkCount = Records;
        for (int i = 1; i <= Records; ++i) {
            const double age = uniform(rng);
            work->WorkAge[i] = age;
            work->WorkMeasure[i] = median(age) * (1.0 + 0.08 * normal(rng));
            work->WorkRowNo[i] = i;
        }
        chart.setControlSize(ChartSize.width(), ChartSize.height());
        chart.setRenderAction(chart::RenderAction::Suspend);
        chart.setPointCount(101);
        chart.setSetCount(5);
        for (int c = 1; c <= 5; ++c) {
            chart.setCurrentSet(c);
            for (int p = 1; p <= 101; ++p) {
                const double age = 0.2 * (p - 1);
                chart.setCurrentPoint(p);
                chart.setPointX(age);
                chart.setPointValue(median(age) * (1.0 + 0.08 * (c - 3)));
            }
        }
        chart.setGraphTitle(QStringLiteral("Data Plot"));
        chart.setLeftTitle(QStringLiteral("Height"));
        chart.setBottomTitle(QStringLiteral("Age"));
        chart.setRenderAction(chart::RenderAction::Draw);
        graph.GraphSelRecord = 777;
    }
};

// The overlay drawn and the whole chart painted, as a window does after each build.
void OverlayAndPaint100k(benchmark::State& state)
{
    DataPlot plot;
    QImage image(ChartSize, QImage::Format_ARGB32_Premultiplied);
    const QFont font;
    for (auto _ : state) {
        DrawDataPlotOverlay(true, plot.chart, *plot.work, plot.graph);
        QPainter painter(&image);
        chart::paintChart(painter, QRectF(QPointF(0, 0), QSizeF(ChartSize)), plot.chart, font);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * Records);
}
BENCHMARK(OverlayAndPaint100k)->Unit(benchmark::kMillisecond);

// One click among 100,000 symbols: the index is built once per scatter (timed apart).
void HitIndexBuild100k(benchmark::State& state)
{
    DataPlot plot;
    DrawDataPlotOverlay(false, plot.chart, *plot.work, plot.graph);
    const chart::ChartLayout layout = plot.chart.layout();
    for (auto _ : state) {
        chart::SymbolIndex index;
        index.build(chart::symbolPositions(layout, plot.chart.scatter()), layout.plot, 16.0);
        benchmark::DoNotOptimize(index.size());
    }
}
BENCHMARK(HitIndexBuild100k)->Unit(benchmark::kMillisecond);

void HitTest100k(benchmark::State& state)
{
    DataPlot plot;
    DrawDataPlotOverlay(false, plot.chart, *plot.work, plot.graph);
    const chart::ChartLayout layout = plot.chart.layout();
    const std::vector<QPointF> positions = chart::symbolPositions(layout, plot.chart.scatter());
    chart::SymbolIndex index;
    index.build(positions, layout.plot, 16.0);
    // Clicks in the densest part of the cloud, where a cell holds the most symbols.
    std::mt19937 rng(7);
    std::uniform_int_distribution<std::size_t> pick(0, positions.size() - 1);
    std::size_t k = 0;
    std::vector<QPointF> clicks(1024);
    for (auto& c : clicks)
        c = positions[pick(rng)] + QPointF(1.5, -1.0);
    for (auto _ : state)
        benchmark::DoNotOptimize(index.nearest(clicks[k++ % clicks.size()], 6.5));
}
BENCHMARK(HitTest100k)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
