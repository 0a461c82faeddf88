// The model dialog and the data window at the sizes of the layouts: every control inside
// its window, at least as large as it needs, and none over another, in each state that
// shows or hides controls. Screens of both for a person to look at.

#include "model_fixture.h"

#include "platform/twips.h"
#include "windows/window_layout.h"
#include "support/screens_folder.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>

namespace {

using Answer = Messages::Answer;

// Every visible control of `window` lies inside it, is as large as its minimum size
// hint, and overlaps none of its visible siblings.
void expectNothingClipped(const QWidget& window)
{
    // The window itself shows whole inside its frame.
    if (const auto* const frame = qobject_cast<const QMdiSubWindow*>(window.parentWidget())) {
        EXPECT_TRUE(frame->rect().contains(window.geometry()))
            << "cut by its frame: " << window.width() << "x" << window.height() << " at " << window.x() << ","
            << window.y() << " in " << frame->width() << "x" << frame->height() << ", min "
            << window.minimumSizeHint().width() << "x" << window.minimumSizeHint().height();
        EXPECT_GE(window.width(), window.minimumSizeHint().width());
        EXPECT_GE(window.height(), window.minimumSizeHint().height());
    }
    const QRect area = window.rect();
    const auto controls = window.findChildren<QWidget*>();
    for (const QWidget* const w : controls) {
        const bool control = qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w)
                             || qobject_cast<const QLineEdit*>(w) || qobject_cast<const QScrollBar*>(w)
                             || qobject_cast<const QGroupBox*>(w);
        if (!control || !w->isVisibleTo(&window) || w->parentWidget() == nullptr
            || qobject_cast<const QTableWidget*>(w->parentWidget()) != nullptr)
            continue;
        // Scroll bars of the grid belong to the grid.
        if (w->parentWidget()->inherits("QAbstractScrollArea") || w->parentWidget()->objectName() == QStringLiteral("qt_scrollarea_vcontainer")
            || w->parentWidget()->objectName() == QStringLiteral("qt_scrollarea_hcontainer"))
            continue;
        const QString name = w->metaObject()->className() + QStringLiteral(" ")
                             + (qobject_cast<const QAbstractButton*>(w) ? qobject_cast<const QAbstractButton*>(w)->text()
                                : qobject_cast<const QLabel*>(w)     ? qobject_cast<const QLabel*>(w)->text().left(20)
                                                                     : w->objectName());
        SCOPED_TRACE(name.toStdString());
        const QRect inWindow(w->mapTo(&window, QPoint(0, 0)), w->size());
        EXPECT_TRUE(area.contains(inWindow)) << "outside the window";
        if (const auto* const button = qobject_cast<const QPushButton*>(w)) {
            // A push button's caption with the style's margins; the style's own minimum
            // width of a button is a preference, not a need.
            const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin);
            EXPECT_GE(w->width(), button->fontMetrics().horizontalAdvance(button->text()) + 2 * margin)
                << "too narrow";
            EXPECT_GE(w->height(), w->minimumSizeHint().height()) << "too low";
        } else if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w)) {
            EXPECT_GE(w->width(), w->minimumSizeHint().width()) << "too narrow";
            EXPECT_GE(w->height(), w->minimumSizeHint().height()) << "too low";
        }
        for (const QWidget* const other : w->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (other == w || !other->isVisibleTo(&window) || other->inherits("QMdiSubWindow"))
                continue;
            EXPECT_FALSE(w->geometry().intersects(other->geometry()))
                << "overlaps " << other->metaObject()->className() << " " << other->objectName().toStdString();
        }
    }
}

class WindowFit : public ModelFixture {};

TEST_F(WindowFit, TheModelDialogShowsEveryControlInEachLayoutAndState)
{
    openModel();
    for (const std::int16_t mode : {0, 1}) {
        SCOPED_TRACE(mode);
        // Opened anew in this mode, at the layout's place.
        app->Win.WinLayoutMode = mode;
        main->closeModelDialog();
        main->mnuModel->trigger();
        frmModel* const model = main->modelDialog();
        ASSERT_NE(model, nullptr);
        QMdiSubWindow* const window = main->child(CodeModelDialog);
        const QRect place = platform::twipsToPixels(layoutRect(app->Win, CodeModelDialog, main->windowPlaces()));
        EXPECT_EQ(window->pos(), place.topLeft());
        EXPECT_GE(window->width(), place.width());
        EXPECT_GE(window->height(), place.height());
        {
            SCOPED_TRACE("as loaded");
            expectNothingClipped(*model);
        }
        // Two fits for the comparison table, then L held fixed, the power boxes, the loop.
        press(model->cmdFit);
        type(model->txtEdf[M], QStringLiteral("6"));
        press(model->cmdFit);
        const QStringList table = model->lblLH->text().split(u'\n');
        ASSERT_EQ(table.size(), 6);
        EXPECT_TRUE(table[5].startsWith(QStringLiteral("  Change")));
        // The whole table shows: six lines in the label's height, the widest in its width.
        const QFontMetrics fm(model->lblLH->font());
        EXPECT_GE(model->lblLH->height(), 6 * fm.lineSpacing());
        for (const QString& line : table)
            EXPECT_LE(fm.horizontalAdvance(line), model->lblLH->width()) << line.toStdString();
        type(model->txtEdf[L], QStringLiteral("0"));
        model->selectAgeOption(model->optPower);
        model->chkLoop->click();
        {
            SCOPED_TRACE("fixed, power and loop shown");
            expectNothingClipped(*model);
        }
        model->chkLoop->click();
        model->selectAgeOption(model->optOriginal);
        type(model->txtEdf[L], QStringLiteral("3"));
    }
}

TEST_F(WindowFit, TheDataWindowShowsItsFiveColumnsAndItsButtons)
{
    start();
    for (const std::int16_t mode : {0, 1}) {
        SCOPED_TRACE(mode);
        app->Win.WinLayoutMode = mode;
        openText(write(QStringLiteral("w.txt"), "1 10 2 A\r\n2 20 3 B\r\n"), QStringLiteral("1"),
                 QStringLiteral("2"));
        ASSERT_NE(data(), nullptr);
        frmData& d = *data();
        QMdiSubWindow* const window = main->child(CodeDataWindow);
        const QRect place = platform::twipsToPixels(layoutRect(app->Win, CodeDataWindow, main->windowPlaces()));
        EXPECT_EQ(window->pos(), place.topLeft());
        EXPECT_GE(window->width(), place.width());
        expectNothingClipped(d);
        // The Selector column ends inside the grid's view, beside the vertical scroll bar.
        const QTableWidget* const table = d.GrdData->table();
        const int selectorRight = d.GrdData->colPos(4) + d.GrdData->colWidth(4);
        EXPECT_LE(selectorRight, table->viewport()->geometry().right() + table->frameWidth() + 1);
        messages.script({Answer::Ok});
        main->mnuFileItem[2]->trigger();
    }
}

TEST_F(WindowFit, SavedPlacesOffTheFrameOrWithoutSizeOpenOnItWithTheirControls)
{
    openModel();
    main->resize(1200, 800);
    app->Win.WinLayoutMode = 2;
    // The data window far off the frame with no size; the model dialog off the left top.
    app->Win.WinLeft[SlotDataWindow] = 200000;
    app->Win.WinTop[SlotDataWindow] = 150000;
    app->Win.WinWidth[SlotDataWindow] = 0;
    app->Win.WinHeight[SlotDataWindow] = 0;
    app->Win.WinLeft[SlotModelDialog] = -90000;
    app->Win.WinTop[SlotModelDialog] = -90000;
    app->Win.WinWidth[SlotModelDialog] = 6000;
    app->Win.WinHeight[SlotModelDialog] = 4200;
    main->closeModelDialog();
    main->mnuModel->trigger();
    messages.script({Answer::Ok});
    main->mnuFileItem[2]->trigger();
    fileDialogs.script(QDir(folder).filePath(QStringLiteral("growth.txt")));
    modals.script(freeFormat(QStringLiteral("1"), QStringLiteral("2")));
    main->mnuFileItem[1]->trigger();
    main->mnuModel->trigger();
    const QRect frame(QPoint(0, 0), main->mdiArea->viewport()->size());
    for (const int code : {static_cast<int>(CodeDataWindow), static_cast<int>(CodeModelDialog)}) {
        SCOPED_TRACE(code);
        QMdiSubWindow* const window = main->child(code);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(frame.intersects(window->geometry()));
        EXPECT_GE(window->width(), window->minimumSizeHint().width());
        EXPECT_GE(window->height(), window->minimumSizeHint().height());
        expectNothingClipped(*window->widget());
    }
}

// Pictures for a person to look at, made only when LMS_SCREENS_DIR names a folder.
TEST_F(WindowFit, Screens)
{
    const QString target = ScreensFolder();
    if (target.isEmpty())
        GTEST_SKIP() << "LMS_SCREENS_DIR not set";
    openModel();
    app->Win.WinLayoutMode = 1;  // the built-in places and sizes
    main->closeModelDialog();
    main->mnuModel->trigger();
    frmModel& model = *main->modelDialog();
    press(model.cmdFit);
    type(model.txtEdf[M], QStringLiteral("6"));
    type(model.txtEdf[L], QStringLiteral("0"));
    model.selectAgeOption(model.optPower);
    press(model.cmdFit);
    EXPECT_TRUE(main->child(CodeModelDialog)->grab().save(QDir(target).filePath(QStringLiteral("model-dialog-layout.png"))));
    model.chkLoop->click();
    EXPECT_TRUE(main->child(CodeModelDialog)->grab().save(QDir(target).filePath(QStringLiteral("model-dialog-loop.png"))));
    data()->cmdEnd_Click();
    EXPECT_TRUE(main->child(CodeDataWindow)->grab().save(QDir(target).filePath(QStringLiteral("data-window.png"))));
}

}  // namespace
