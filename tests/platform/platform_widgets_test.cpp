// The widget layer: file-dialog filters and cancellation, the grid's header cells,
// current cell, selection text and key handling, message-box answers, twips.

#include "platform/file_dialog.h"
#include "platform/grid.h"
#include "platform/modal.h"
#include "platform/msg_box.h"
#include "platform/twips.h"
#include "support/scripted_dialogs.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

using platform::Grid;

TEST(FileDialog, FiltersBecomeNameFiltersWithTheirPatterns)
{
    EXPECT_EQ(platform::nameFiltersOf(QStringLiteral(
                  "Text Files (*.txt)|*.txt|System Files (*.lms)|*.lms|All Files (*.*)|*.*")),
              (QStringList{QStringLiteral("Text Files (*.txt)"), QStringLiteral("System Files (*.lms)"),
                           QStringLiteral("All Files (*.*)")}));
    EXPECT_EQ(platform::nameFiltersOf(QStringLiteral("Data|*.dat;*.csv")),
              QStringList{QStringLiteral("Data (*.dat *.csv)")});
}

TEST(FileDialog, CancellationKeepsTheNameAndIsReported)
{
    ScriptedFileDialogs dialogs;
    platform::CommonDialog dialog(dialogs);
    dialog.DialogFilter = QStringLiteral("All Files (*.*)|*.*|Export Files (*.ept)|*.ept");
    dialog.DialogFilterIndex = 2;
    dialog.DialogTitle = QStringLiteral("Export As");
    dialog.DialogFileName = QStringLiteral("/data/boys");
    dialogs.script(std::nullopt);
    EXPECT_FALSE(dialog.DialogShowSave());
    EXPECT_EQ(dialog.DialogFileName, QStringLiteral("/data/boys"));
    ASSERT_EQ(dialogs.requests().size(), 1u);
    EXPECT_EQ(dialogs.requests()[0].filterIndex, 1);  // the second entry, counted from 0
    EXPECT_EQ(dialogs.requests()[0].title, QStringLiteral("Export As"));
    EXPECT_EQ(dialogs.requests()[0].fileName, QStringLiteral("/data/boys"));

    dialogs.script(QStringLiteral("/data/girls.ept"));
    EXPECT_TRUE(dialog.DialogShowSave());
    EXPECT_EQ(dialog.DialogFileName, QStringLiteral("/data/girls.ept"));
}

class GridTest : public testing::Test {
protected:
    void SetUp() override
    {
        grid.setRowCount(4);
        grid.setColCount(3);
        grid.resize(400, 300);
    }
    // The application exists before the grid is built.
    struct Application {
        Application() { ensureApplication(); }
    } application;
    Grid grid;
};

TEST_F(GridTest, HeaderCellsAreFixedAndTheCurrentCellStaysOutOfThem)
{
    grid.setText(0, 0, QStringLiteral("No."));
    grid.setText(0, 1, QStringLiteral("Age"));
    grid.setText(2, 0, QStringLiteral("2"));
    grid.setText(2, 2, QStringLiteral("80.5"));
    EXPECT_EQ(grid.text(0, 0), QStringLiteral("No."));
    EXPECT_EQ(grid.text(0, 1), QStringLiteral("Age"));
    EXPECT_EQ(grid.text(2, 0), QStringLiteral("2"));
    EXPECT_EQ(grid.text(2, 2), QStringLiteral("80.5"));
    EXPECT_EQ(grid.rowCount(), 4);
    EXPECT_EQ(grid.colCount(), 3);
    grid.setCurrentCell(0, 0);
    EXPECT_EQ(grid.row(), 1);
    EXPECT_EQ(grid.col(), 1);
    grid.setCurrentCell(3, 2);
    EXPECT_EQ(grid.currentText(), QString());
    EXPECT_EQ(grid.row(), 3);
}

TEST_F(GridTest, SelectionTextUsesTabsAndCarriageReturns)
{
    grid.setText(1, 1, QStringLiteral("a"));
    grid.setText(1, 2, QStringLiteral("b"));
    grid.setText(2, 1, QStringLiteral("c"));
    grid.setSelection(1, 1, 2, 2);
    EXPECT_EQ(grid.selStartRow(), 1);
    EXPECT_EQ(grid.selEndRow(), 2);
    EXPECT_EQ(grid.selStartCol(), 1);
    EXPECT_EQ(grid.selEndCol(), 2);
    EXPECT_EQ(grid.clipText(), QStringLiteral("a\tb\rc\t"));
    grid.setClipText(QStringLiteral("x\ty\r\nz"));
    EXPECT_EQ(grid.text(1, 2), QStringLiteral("y"));
    EXPECT_EQ(grid.text(2, 1), QStringLiteral("z"));
    EXPECT_EQ(grid.text(2, 2), QString());
    grid.setClipText(QString());
    EXPECT_EQ(grid.text(1, 1), QString());
}

TEST_F(GridTest, CellRectanglesFollowWidthsAndHeights)
{
    grid.setColWidth(0, 50);
    grid.setColWidth(1, 70);
    grid.setColWidth(2, 90);
    grid.setRowHeight(0, 24);
    grid.setRowHeight(1, 20);
    grid.show();
    const int frame = grid.table()->frameWidth();
    EXPECT_EQ(grid.colWidth(1), 70);
    EXPECT_EQ(grid.colPos(1), frame + 50);
    EXPECT_EQ(grid.colPos(2), frame + 50 + 70);
    EXPECT_EQ(grid.rowPos(1), frame + 24);
    EXPECT_EQ(grid.rowPos(2), frame + 24 + 20);
    EXPECT_EQ(grid.cellRect(2, 2), QRect(frame + 120, frame + 44, 90, grid.rowHeight(2)));
}

TEST_F(GridTest, KeysGoToTheWindowFirstAndCharactersAfter)
{
    int downs = 0;
    QString typed;
    QObject::connect(&grid, &Grid::keyDown, [&](platform::GridKey& key) {
        if (key.key == Qt::Key_Down) {
            ++downs;
            key.handled = true;
        }
    });
    QObject::connect(&grid, &Grid::keyPress, [&](QChar c) { typed += c; });
    grid.setCurrentCell(1, 1);
    QTest::keyClick(grid.table(), Qt::Key_Down);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(grid.row(), 1);  // consumed: the table did not move
    QTest::keyClicks(grid.table(), QStringLiteral("7a"));
    EXPECT_EQ(typed, QStringLiteral("7a"));
}

TEST(MsgBox, AnswersFollowTheButtonPressedAndTheTitleDefaults)
{
    ensureApplication();
    ModalScript modals;
    QString title;
    modals.script([&](QDialog& dialog) {
        auto& box = static_cast<QMessageBox&>(dialog);
        title = box.windowTitle();
        EXPECT_EQ(box.icon(), QMessageBox::Warning);
        box.button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(platform::MsgBox(QStringLiteral("Failed"), platform::MsgButtons::Ok,
                               platform::MsgIcon::Exclamation, QString()),
              platform::MsgAnswer::Ok);
    EXPECT_EQ(title, QStringLiteral("LMStavoli"));

    modals.script([](QDialog& dialog) { static_cast<QMessageBox&>(dialog).button(QMessageBox::No)->click(); });
    EXPECT_EQ(platform::MsgBox(QStringLiteral("Overwrite?"), platform::MsgButtons::YesNo,
                               platform::MsgIcon::None, QStringLiteral("LMStavoli")),
              platform::MsgAnswer::No);
    // Closed without a button: Cancel where there is one, else No.
    modals.script([](QDialog&) {});
    EXPECT_EQ(platform::MsgBox(QStringLiteral("Exit?"), platform::MsgButtons::OkCancel,
                               platform::MsgIcon::None, QStringLiteral("LMStavoli")),
              platform::MsgAnswer::Cancel);
    EXPECT_EQ(modals.unused(), 0u);
}

TEST(Twips, ConvertWithTheScreensResolution)
{
    ensureApplication();
    const double dpi = platform::screenDpiX();
    EXPECT_EQ(platform::twipsToPixelsX(1440), static_cast<int>(std::lround(dpi)));
    EXPECT_EQ(platform::twipsToPixels(QRectF(0, 300, 6000, 4200)).width(),
              static_cast<int>(std::lround(6000 * dpi / 1440)));
    EXPECT_NEAR(platform::pixelsToTwipsX(platform::twipsToPixelsX(4800)), 4800, 1440 / dpi);
}

}  // namespace
