// Pictures of the ten chart kinds from a real fit of simulated data, each built by its
// builder into a chart control, with the point overlay on the three point charts. Written
// into the folder named by LMS_SCREENS_DIR for a person to look at; skipped when unset.

#include "model_fixture.h"

#include "data/graph_settings.h"
#include "model/centile_charts.h"
#include "model/curve_charts.h"
#include "model/point_overlay.h"
#include "model/qq_band.h"
#include "model/qtest_chart.h"
#include "model/zscore_charts.h"
#include "platform/chart_view.h"
#include "support/screens_folder.h"

#include <QDir>

namespace {

class ChartScreens : public ModelFixture {};

TEST_F(ChartScreens, EveryKindFromARealFit)
{
    const QString target = ScreensFolder();
    if (target.isEmpty())
        GTEST_SKIP() << "LMS_SCREENS_DIR not set";

    // Two fits, so that the curve and centile charts can show the previous one too.
    frmModel& f = openModel(800);
    type(f.txtEdf[L], QStringLiteral("3"));
    type(f.txtEdf[S], QStringLiteral("3"));
    type(f.txtEdf[M], QStringLiteral("4"));
    press(f.cmdFit);
    type(f.txtEdf[M], QStringLiteral("6"));
    press(f.cmdFit);
    AppState& a = *app;
    ASSERT_EQ(a.Fit.FitFailed, 0);
    ASSERT_GT(a.Fit.FitUsed.WorkCount, 0);
    ASSERT_GE(a.Fit.FitQGroups, 3);
    CalcExpectedQuantiles(a.Fit);
    CalcQQBand(a.Fit, a.Curve);
    a.Graph.GraphSeBand = 1;
    a.Graph.GraphSeFactor = 1.96f;
    a.Graph.GraphSelRecord = a.Work.WorkRowNo[7];  // one selected record in the point charts
    a.Curve.CurvePrevValid = 1;

    chart::ChartView view;
    view.resize(560, 440);
    view.show();
    QApplication::processEvents();
    chart::ChartModel& m = view.model();
    const ChartRange work = WorkingSetRange(a.Work);

    for (int k = KindDataPlot; k <= GraphKindCount; ++k) {
        const auto kind = static_cast<GraphKind>(k);
        SCOPED_TRACE(GraphCaption(kind).toStdString());
        LoadTitles(kind, a.Data, a.Graph);
        LoadAxis(kind, a.Graph);
        std::int16_t overlay = 1;
        switch (kind) {
        case KindDataPlot:
            BuildDataCentileGraph(m, a.Graph, work, a.Curve.CurveCent, a.Cent.CentCount);
            DrawDataPlotOverlay(false, m, a.Work, a.Graph);
            break;
        case KindZScores:
            BuildZScoreGraph(m, a.Graph, a.Fit.FitZMin, a.Fit.FitZMax, a.Fit.FitUsed.WorkAgeMin,
                             a.Fit.FitUsed.WorkAgeMax, a.Cent);
            DrawZScoreOverlay(false, m, a.Fit, a.Graph);
            break;
        case KindDetrendedQQ:
            BuildQQGraph(m, a.Graph, a.Curve.CurveQQHalfWidth, a.Curve.CurveQQZ, a.Fit);
            DrawDetrendedQQOverlay(false, m, a.Fit, a.Graph);
            break;
        case KindQTests:
            BuildQTestGraph(m, a.Graph, a.Fit);
            break;
        case KindCentiles:
            BuildCentileOverlayGraph(m, a.Graph, work, a.Curve.CurveCent, a.Curve.CurvePrevCent,
                                     a.Cent.CentCount);
            break;
        default: {
            const CurveSeries s = CurveSeriesOf(kind, a.Curve);
            if (CurveUsesBand(kind, a.Graph))
                DrawCurveBandWindow(overlay, m, a.Graph, work, s, a.Fit.FitFailed, 1);
            else
                DrawCurveWindow(overlay, m, a.Graph, work, s, a.Fit.FitFailed, 1);
        }
        }
        EXPECT_TRUE(m.drawn());
        QApplication::processEvents();
        const QString name = GraphCaption(kind).toLower().replace(u' ', u'-') + QStringLiteral(".png");
        EXPECT_TRUE(view.picture().save(QDir(target).filePath(QStringLiteral("chart-") + name)));
    }

    // The Q-test chart at the least size its control allows: the legend still whole.
    LoadTitles(KindQTests, a.Data, a.Graph);
    LoadAxis(KindQTests, a.Graph);
    BuildQTestGraph(m, a.Graph, a.Fit);
    view.resize(view.minimumSizeHint());
    QApplication::processEvents();
    EXPECT_TRUE(view.picture().save(QDir(target).filePath(QStringLiteral("chart-q-tests-smallest.png"))));

    // The Data Plot with a long typed X title at the least size: the title shortened,
    // the axes whole.
    a.Graph.GraphTitlesSet[KindDataPlot] = 1;
    a.Graph.GraphTitle[KindDataPlot] = QStringLiteral("Weight of children");
    a.Graph.GraphXTitle[KindDataPlot] = QStringLiteral("Age in years at the visit, as recorded by the clinic, "
                                                       "rounded to two decimals; visits before birth excluded, "
                                                       "twins counted once each");
    LoadTitles(KindDataPlot, a.Data, a.Graph);
    LoadAxis(KindDataPlot, a.Graph);
    BuildDataCentileGraph(m, a.Graph, work, a.Curve.CurveCent, a.Cent.CentCount);
    DrawDataPlotOverlay(false, m, a.Work, a.Graph);
    view.resize(view.minimumSizeHint().width(), 300);
    QApplication::processEvents();
    DrawDataPlotOverlay(false, m, a.Work, a.Graph);  // laid out for the new size
    EXPECT_TRUE(view.picture().save(QDir(target).filePath(QStringLiteral("chart-long-title-narrowest.png"))));
}

// The Data Plot with the centiles of a real fit whose lowest centile cannot be computed:
// records simulated with L = 2 and S = 0.3 are fitted with L near 1.3 and S near 0.27,
// whose Box-Cox base fails below z of about -2.8, so the 0.1st centile (z -3.09) is drawn
// on the 3rd, the lowest that can be computed.
TEST_F(ChartScreens, CentilesWithAFailedLowCentile)
{
    const QString target = ScreensFolder();
    if (target.isEmpty())
        GTEST_SKIP() << "LMS_SCREENS_DIR not set";
    start();
    recordHandOver();
    openText(write(QStringLiteral("skewed.txt"), simulated(800, growth, 2.0, 0.3)));
    // The 0.1st, 3rd, 50th, 97th and 99.9th centiles.
    AppState& a = *app;
    a.Cent.CentCount = 5;
    a.Cent.CentZ = {0.0f, -3.0902f, -1.8808f, 0.0f, 1.8808f, 3.0902f};
    main->mnuModel->trigger();
    frmModel* const f = main->modelDialog();
    ASSERT_NE(f, nullptr);
    press(f->cmdFit);
    ASSERT_EQ(a.Fit.FitFailed, 0);
    ASSERT_EQ(a.Cent.CentUnavailable, FlagFalse);
    EXPECT_EQ(a.Cent.CentFailed[1], 1);

    chart::ChartView view;
    view.resize(560, 440);
    view.show();
    QApplication::processEvents();
    LoadTitles(KindDataPlot, a.Data, a.Graph);
    LoadAxis(KindDataPlot, a.Graph);
    BuildDataCentileGraph(view.model(), a.Graph, WorkingSetRange(a.Work), a.Curve.CurveCent, a.Cent.CentCount);
    DrawDataPlotOverlay(false, view.model(), a.Work, a.Graph);
    QApplication::processEvents();
    EXPECT_TRUE(view.picture().save(QDir(target).filePath(QStringLiteral("chart-data-plot-failed-low-centile.png"))));
}

}  // namespace
