// The windows over a real fit in frames of two screen sizes: the built-in places and the
// Stacked cascade cover no window's controls, Stacked cascades every open chart, and a
// window the user asks for (the Monitor button, the edf loop, a Graph item) comes to the
// front. Pictures of the frame in both layouts at both sizes for a person to look at.

#include "model_fixture.h"

#include "model/menu_states.h"
#include "platform/twips.h"
#include "support/screens_folder.h"
#include "windows/frmResult.h"
#include "windows/result_window_set.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableWidget>

namespace {

// Screens of 1600 by 1000, 1024 by 768 and 800 by 600 pixels: the main window fills them.
constexpr QSize LargeScreen(1600, 1000);
constexpr QSize MiddleScreen(1024, 768);
constexpr QSize SmallScreen(800, 600);

// A control the user works with: a button, a box, a list or a spin bar of its own (not
// the parts of a list or grid).
bool isControl(const QWidget& w)
{
    for (const QWidget* up = w.parentWidget(); up != nullptr; up = up->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(up) != nullptr || qobject_cast<const QComboBox*>(up) != nullptr
            || qobject_cast<const QAbstractSpinBox*>(up) != nullptr)
            return false;
    return qobject_cast<const QAbstractButton*>(&w) != nullptr || qobject_cast<const QLineEdit*>(&w) != nullptr
           || qobject_cast<const QComboBox*>(&w) != nullptr || qobject_cast<const QAbstractSpinBox*>(&w) != nullptr
           || qobject_cast<const QAbstractItemView*>(&w) != nullptr || qobject_cast<const QScrollBar*>(&w) != nullptr;
}

class WindowPlacesOnScreen : public ModelFixture {
protected:
    // The main window as on a screen of that size, with a data set open.
    void openOn(QSize screen, std::int16_t layoutMode)
    {
        start();
        main->setWindowState(Qt::WindowNoState);
        main->setGeometry(QRect(QPoint(0, 0), screen));
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
        app->Win.WinLayoutMode = layoutMode;
        openText(write(QStringLiteral("growth.txt"), simulated(400, growth)));
        main->mnuModel->trigger();
        ASSERT_NE(main->modelDialog(), nullptr);
    }

    ResultWindowSet& set() const { return dynamic_cast<ResultWindowSet&>(main->resultWindows()); }
    QMdiSubWindow* chart(GraphKind kind) const { return set().subWindow(kind); }
    QList<QMdiSubWindow*> stacking() const { return main->mdiArea->subWindowList(QMdiArea::StackingOrder); }

    // A rectangle of a window's widget in the area's coordinates, where the windows are.
    QRect inArea(const QWidget& w, const QRect& rect) const
    {
        return rect.translated(w.mapTo(main->mdiArea->viewport(), QPoint(0, 0)));
    }

    // The windows that lie over the rectangle, of all above `window` in the stacking order.
    QStringList coveringWindows(const QMdiSubWindow* window, const QRect& rect) const
    {
        QStringList over;
        const QList<QMdiSubWindow*> order = stacking();
        for (qsizetype i = order.indexOf(window) + 1; i < order.size(); ++i)
            if (order[i]->isVisible() && order[i]->geometry().intersects(rect))
                over << order[i]->windowTitle();
        return over;
    }

    // Every visible control of every window that a window above it covers, as
    // "window: control under window".
    QStringList coveredControls() const
    {
        QStringList covered;
        for (const QMdiSubWindow* const window : stacking()) {
            QWidget* const form = window->widget();
            if (form == nullptr || !window->isVisible())
                continue;
            for (const QWidget* const w : form->findChildren<QWidget*>()) {
                if (!w->isVisibleTo(form) || !isControl(*w))
                    continue;
                const QStringList over = coveringWindows(window, inArea(*w, w->rect()));
                const auto* const button = qobject_cast<const QAbstractButton*>(w);
                const QString name = button != nullptr ? button->text() : w->metaObject()->className();
                for (const QString& by : over)
                    covered << window->windowTitle() + QStringLiteral(": ") + name + QStringLiteral(" under ") + by;
            }
        }
        return covered;
    }

    void expectNothingCovered() const
    {
        const QStringList covered = coveredControls();
        EXPECT_TRUE(covered.isEmpty()) << covered.join(QStringLiteral("; ")).toStdString();
    }

    void fit() { press(main->modelDialog()->cmdFit); }

    // An edf loop of four models after the single fit: L and S up to 4.
    void runEdfLoop(frmModel& model)
    {
        model.cmdFit->setFocus();
        model.chkLoop->click();
        type(model.txtLoop[L], QStringLiteral("4"));
        type(model.txtLoop[S], QStringLiteral("4"));
        press(model.cmdFit);
    }

    // Ends the program as it stands and starts it again from a clean state.
    void restart()
    {
        main.reset();
        app = std::make_unique<AppState>();
        desktop = std::make_unique<Desktop>(Desktop{*app, messages, fileDialogs, folder, fitFolder, [this] { ++ended; }});
    }

    // Chooses a Graph item as the user does: a click on the menu bar's Graph, then on
    // the item.
    void chooseFromGraphMenu(GraphKind kind)
    {
        QMenuBar* const bar = main->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(main->mnuGraph->menuAction()).center());
        ASSERT_TRUE(main->mnuGraph->isVisible());
        QAction* const item = main->mnuGraphItem[kind - 1];
        QTest::mouseClick(main->mnuGraph, Qt::LeftButton, {}, main->mnuGraph->actionGeometry(item).center());
        // The window system gives the main window back its activation when the menu
        // closes; the offscreen one leaves it with the menu.
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    }

    // The frame's client area, in the coordinates of its windows and of the screen.
    QRect clientArea() const { return {QPoint(0, 0), main->mdiArea->viewport()->size()}; }
    QRect clientAreaOnScreen() const
    {
        return clientArea().translated(main->mdiArea->viewport()->mapToGlobal(QPoint(0, 0)));
    }

    // Every open window that reaches past the client area, as "title at rectangle".
    std::string windowsOutside() const
    {
        QStringList outside;
        for (const QMdiSubWindow* const window : stacking())
            if (window->isVisible() && !clientArea().contains(window->geometry()))
                outside << describe(window->windowTitle(), window->geometry());
        return outside.join(QStringLiteral("; ")).toStdString();
    }

    static QString describe(const QString& title, const QRect& r)
    {
        return QStringLiteral("%1 at %2,%3 %4x%5").arg(title).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }

    void picture(const QString& name) const
    {
        if (const QString target = ScreensFolder(); !target.isEmpty()) {
            QApplication::processEvents();
            EXPECT_TRUE(main->grab().save(QDir(target).filePath(name)));
        }
    }
};

TEST_F(WindowPlacesOnScreen, BuiltInPlacesCoverNoWindowsControls)
{
    for (const QSize screen : {LargeScreen, SmallScreen}) {
        SCOPED_TRACE(screen.width());
        openOn(screen, 1);
        fit();
        // Q Tests, L, M, S and Centiles open at their places.
        for (const GraphKind kind : {KindQTests, KindLCurve, KindMCurve, KindSCurve, KindCentiles})
            ASSERT_NE(chart(kind), nullptr) << kind;
        expectNothingCovered();
        picture(QStringLiteral("places-built-in-%1.png").arg(screen.width()));

        // The charts the layout left closed open at their built-in places.
        for (const GraphKind kind : {KindDataPlot, KindZScores, KindDetrendedQQ, KindMVelocity, KindMAcceleration})
            chooseFromGraphMenu(kind);
        expectNothingCovered();
        // The Monitor at its own place: beside the dialogs where there is room for it;
        // on the small screen over the model dialog's right, clear of its buttons.
        press(main->modelDialog()->cmdMoni);
        ASSERT_NE(main->monitorWindow(), nullptr);
        if (screen == LargeScreen) {
            expectNothingCovered();
        } else {
            frmModel& model = *main->modelDialog();
            for (const QPushButton* const button : {model.cmdFit, model.cmdReset, model.cmdMoni})
                EXPECT_TRUE(coveringWindows(main->child(CodeModelDialog), inArea(*button, button->rect())).isEmpty());
        }
        picture(QStringLiteral("places-built-in-all-%1.png").arg(screen.width()));
        // A chart is at least as large as it always was (4000 twips), and on the
        // large screen larger by the room beside the dialogs.
        const int side = chart(KindLCurve)->width();
        EXPECT_EQ(chart(KindLCurve)->height(), side);
        EXPECT_GE(side, platform::twipsToPixelsX(4000));
        if (screen == LargeScreen) {
            EXPECT_GE(side, 350);
        }

        restart();
    }
}

TEST_F(WindowPlacesOnScreen, StackedCascadesEveryOpenChartBesideTheDialogs)
{
    for (const QSize screen : {LargeScreen, SmallScreen}) {
        SCOPED_TRACE(screen.width());
        openOn(screen, 0);
        fit();
        picture(QStringLiteral("places-stacked-%1.png").arg(screen.width()));
        for (int kind = KindDataPlot; kind <= KindMAcceleration; ++kind)
            chooseFromGraphMenu(static_cast<GraphKind>(kind));
        main->mnuWindowItem[0]->trigger();  // Stacked

        // Every chart a step right of and below the one before it, in this order, the
        // last on top.
        const GraphKind order[] = {KindMAcceleration, KindMVelocity, KindDataPlot, KindZScores, KindDetrendedQQ,
                                   KindQTests,        KindLCurve,    KindMCurve,   KindSCurve,  KindCentiles};
        const QPoint step = chart(order[1])->pos() - chart(order[0])->pos();
        EXPECT_GE(step.x(), 0);
        EXPECT_GE(step.y(), 15) << "a title bar hidden under the next window";
        for (std::size_t i = 1; i < std::size(order); ++i) {
            SCOPED_TRACE(order[i]);
            const QPoint from = chart(order[i])->pos() - chart(order[i - 1])->pos();
            EXPECT_LE((from - step).manhattanLength(), 2);  // whole pixels of an exact step
            EXPECT_EQ(chart(order[i])->size(), chart(order[0])->size());
            EXPECT_GT(stacking().indexOf(chart(order[i])), stacking().indexOf(chart(order[i - 1])));
        }
        EXPECT_EQ(main->mdiArea->currentSubWindow(), chart(KindCentiles));
        expectNothingCovered();
        picture(QStringLiteral("places-stacked-all-%1.png").arg(screen.width()));

        restart();
    }
}

// Every window the program opens or places lies inside the frame's client area on the
// small screens, in both layouts: the data window and the model dialog, the Monitor
// after a failed fit (its button) and after an edf loop, every chart opened from the
// Graph menu one after another (each with its title in view, none exactly over another),
// the deviance chart, and the windows the layout commands place. At 1024 by 768 the
// Monitor once opened past the right and bottom edges.
TEST_F(WindowPlacesOnScreen, EveryWindowOpensInsideTheClientArea)
{
    for (const QSize screen : {MiddleScreen, SmallScreen}) {
        for (const std::int16_t mode : {0, 1}) {
            SCOPED_TRACE(QStringLiteral("%1 mode %2").arg(screen.width()).arg(mode).toStdString());
            openOn(screen, mode);
            frmModel& model = *main->modelDialog();
            EXPECT_EQ(windowsOutside(), "");

            failNextFit(model);
            press(model.cmdMoni);
            ASSERT_NE(main->monitorWindow(), nullptr);
            EXPECT_EQ(windowsOutside(), "") << "after a failed fit";
            press(model.cmdMoni);

            fit();
            EXPECT_EQ(windowsOutside(), "") << "after the first fit";
            for (int kind = KindDataPlot; kind <= KindMAcceleration; ++kind)
                chooseFromGraphMenu(static_cast<GraphKind>(kind));
            EXPECT_EQ(windowsOutside(), "") << "every chart open";
            if (screen == MiddleScreen)
                picture(QStringLiteral("places-all-charts-%1-mode%2.png").arg(screen.width()).arg(mode));
            // No chart exactly over another: each stands a step apart from every other,
            // so that its title shows when it is brought forward.
            for (int a = KindDataPlot; a <= KindMAcceleration; ++a)
                for (int b = a + 1; b <= KindMAcceleration; ++b)
                    EXPECT_GE((chart(GraphKind(a))->pos() - chart(GraphKind(b))->pos()).manhattanLength(), 10)
                        << a << " and " << b;

            // An edf loop opens the Monitor again, and its Plot the deviance chart.
            runEdfLoop(model);
            ASSERT_NE(main->monitorWindow(), nullptr);
            EXPECT_EQ(windowsOutside(), "") << "after an edf loop";
            if (screen == MiddleScreen)
                picture(QStringLiteral("places-monitor-after-loop-%1-mode%2.png").arg(screen.width()).arg(mode));
            press(main->monitorWindow()->cmdPlot);
            ASSERT_NE(set().devianceWindow(), nullptr);
            EXPECT_EQ(windowsOutside(), "") << "with the deviance chart";
            if (screen == MiddleScreen)
                picture(QStringLiteral("places-deviance-chart-%1-mode%2.png").arg(screen.width()).arg(mode));

            for (const int item : {0, 1}) {
                main->mnuWindowItem[item]->trigger();
                EXPECT_EQ(windowsOutside(), "") << "Window item " << item;
            }
            if (screen == MiddleScreen)
                picture(QStringLiteral("places-after-layout-%1-mode%2.png").arg(screen.width()).arg(mode));
            restart();
        }
    }
}

// The dialogs and message boxes of the frame open inside its client area on the small
// screens: the graph-edit dialog once opened at the top of the screen, over the menus.
TEST_F(WindowPlacesOnScreen, DialogsOpenInsideTheClientArea)
{
    for (const QSize screen : {MiddleScreen, SmallScreen}) {
        SCOPED_TRACE(screen.width());
        openOn(screen, 1);
        fit();
        QStringList outside;
        const auto inside = [&](QDialog& dialog) {
            QApplication::processEvents();
            if (!clientAreaOnScreen().contains(dialog.frameGeometry()))
                outside << describe(dialog.windowTitle(), dialog.frameGeometry());
            dialog.reject();
        };
        frmData& data = *main->dataWindow();
        for (QPushButton* const button : {data.cmdGo, data.cmdSelect, data.cmdRename, data.cmdSum}) {
            modals.script(inside);
            button->click();
        }
        main->mnuEdit_Click();
        for (QAction* const item : main->mnuEditPItem) {
            if (!item->isEnabled())
                continue;
            modals.script(inside);
            item->trigger();
        }
        main->mdiArea->setActiveSubWindow(chart(KindCentiles));
        main->mnuEdit_Click();
        modals.script(inside);
        main->mnuEditItem[5]->trigger();  // Graph: the chart's settings
        modals.script(inside);
        main->mnuFileItem[FileExportItem]->trigger();
        modals.script(inside);
        main->mnuWindowItem[3]->trigger();  // Customise
        modals.script(inside);
        main->HAbout->trigger();
        // The data-type dialog of the next text file.
        app->Data.DataSaved = 1;
        fileDialogs.script(write(QStringLiteral("more.txt"), simulated(50, growth)));
        modals.script(inside);
        main->mnuFileItem[1]->trigger();
        EXPECT_EQ(modals.unused(), 0u);
        EXPECT_EQ(outside.join(QStringLiteral("; ")).toStdString(), "");
        restart();
    }
}

TEST_F(WindowPlacesOnScreen, AWindowTheUserAsksForComesToTheFront)
{
    openOn(LargeScreen, 0);
    frmModel& model = *main->modelDialog();
    fit();
    const auto onTop = [&](const QMdiSubWindow* window) {
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(stacking().constLast(), window);
        EXPECT_EQ(main->mdiArea->currentSubWindow(), window);
    };

    // A Graph item, of a window not open and of one open under others.
    chooseFromGraphMenu(KindZScores);
    onTop(chart(KindZScores));
    chooseFromGraphMenu(KindLCurve);
    onTop(chart(KindLCurve));

    // The Monitor button, then an edf loop: the monitor on top, with nothing over the
    // column of the criterion, where the loop's deviances are read.
    press(model.cmdMoni);
    onTop(main->child(CodeMonitor));
    runEdfLoop(model);
    ASSERT_EQ(app->Mon.MonCount, 5);  // the single fit and four of the loop
    QMdiSubWindow* const monitor = main->child(CodeMonitor);
    onTop(monitor);
    const platform::Grid& grid = *main->monitorWindow()->GrdMoni;
    const QString header = grid.text(1, 0);
    const qsizetype nameEnd = header.indexOf(QRegularExpression(QStringLiteral("\\S\\s"))) + 1;
    ASSERT_GT(nameEnd, 0);
    const QRect cells = grid.cellRect(1, 0).united(grid.cellRect(app->Mon.MonCount + 1, 0));
    const QRect criterion(cells.topLeft(), QSize(grid.fontMetrics().horizontalAdvance(header.left(nameEnd)), cells.height()));
    const QWidget& view = *grid.table();
    EXPECT_EQ(coveringWindows(monitor, inArea(view, criterion)), QStringList());
    EXPECT_TRUE(QRect(QPoint(0, 0), main->mdiArea->viewport()->size()).contains(inArea(view, criterion)));
    // The loop's chart opens beside the monitor, over none of its controls.
    press(main->monitorWindow()->cmdPlot);
    ASSERT_NE(set().devianceWindow(), nullptr);
    expectNothingCovered();
    picture(QStringLiteral("places-after-loop-1600.png"));

    // Closing a window opened before and asking for it again.
    press(model.cmdMoni);
    ASSERT_EQ(main->monitorWindow(), nullptr);
    press(model.cmdMoni);
    onTop(main->child(CodeMonitor));
}

}  // namespace
