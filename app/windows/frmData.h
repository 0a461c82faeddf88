#pragma once
// The data window: the records in pages of 20 in a grid, paging, typing over cells
// (an overlay editor over the cell, or the value box above the grid), and the way to
// one record. Loaded by the File menu; closing it ends the data set's windows.

#include "model/data_edit.h"
#include "windows/desktop.h"
#include "windows/frame_host.h"

#include <QWidget>

#include <cstdint>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class GridAdapter;
class MainDataHost;
namespace platform { class Grid; struct GridKey; }

class frmData : public QWidget {
    Q_OBJECT
public:
    // Records a page of the grid shows.
    static constexpr std::int32_t RecordsPerPage = 20;

    frmData(FrameHost& frame, Desktop& desktop);
    ~frmData() override;

    // Placing, grid set-up, first page, and the main window's menus for a data set.
    void Form_Load();

    void FillDataPage();
    void InitGrdData();
    // Shows record n's page and selects its age and measurement cells (whole row for
    // a point hit, which also becomes the Edit commands' selection).
    void GotoDataRow(std::int32_t n);
    void ShowPointDataRow(std::int32_t n);
    // Commits the value being typed: stored, the working set rebuilt, the result
    // windows told. A value with a digit that is no number is refused with a message
    // naming the decimal separator expected; the cell keeps its value.
    void CommitDataCellEdit();
    // Escape in the overlay editor or the value box: the typed text is thrown away, the
    // cell and the box show the stored value again, and the grid takes the focus, so
    // that the next key begins a new value. Nothing is stored and nothing warns.
    void CancelDataCellEdit();
    TypedValue EndDataCellEdit(std::int16_t row, std::int16_t col);

    void cmdClose_Click();
    void cmdHome_Click();
    void cmdEnd_Click();
    void cmdPgUp_Click();
    void cmdPgDn_Click();
    void cmdGo_Click();
    void cmdSelect_Click();
    void cmdRename_Click();
    void cmdSum_Click();

    // The Edit menu's commands while this window is active. Each acts on the records the
    // grid shows selected: a value being typed is stored first and the grid takes the
    // focus, which marks its selection. Each change of the records warns once after a
    // fit that the model needs a refit, before the data change.
    void EditCut();
    void EditCopy();
    void EditPaste();
    void EditClear();
    void EditSelectAll();

    QWidget* PicTop;
    QLabel* Label1;
    QLineEdit* txtValue;
    QLineEdit* Text1;
    platform::Grid* GrdData;
    QWidget* PicBotton;
    QPushButton* cmdSelect;
    QPushButton* cmdClose;
    QPushButton* cmdRename;
    QPushButton* cmdSum;
    QPushButton* cmdGo;
    QPushButton* cmdPgUp;
    QPushButton* cmdPgDn;
    QPushButton* cmdHome;
    QPushButton* cmdEnd;

    // Closing asks the closing step's question when the records were not saved; the
    // frame's roads that asked it already clear this first.
    bool AskBeforeClosing = true;

    std::int16_t LastRow = 1;
    std::int16_t LastCol = 1;
    bool Updating = false;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Unload();
    void GrdData_KeyDown(platform::GridKey& key);
    void GrdData_KeyPress(QChar character);
    void GrdData_MouseDown(bool inHeaderRow, bool inHeaderCol);
    void GrdData_Click();
    void Text1_Change();
    void txtValue_Change();
    // Enter and the arrows in the grid or either editor box: move, select, back to
    // the grid, show the new cell's text.
    void moveCursorByKey(int key);
    // The value box and the cell it edits follow the grid's current cell after every
    // move of it: cursor keys, presses, paging, Go to, a chart's point, the Edit commands.
    void followCurrentCell();
    // The grid takes the focus and marks its selection at once: a desktop that gives the
    // window its activation back only some time after a dialog sends the focus event,
    // which marks the selection too, only then.
    void focusGrid();
    // The grid takes the focus and the value being typed is stored: before a cursor
    // move and before an Edit command on the records, which then acts on what the grid
    // marks selected.
    void takeRecordsFocus();
    void showRecord(std::int32_t n, int lastColumn);
    void layOut();
    void writeHeaderRow();
    // The typed value is thrown away: the cell shows the stored value, the editor is
    // hidden, the state as before the typing.
    void dropTypedValue();

    FrameHost& m_frame;
    Desktop& m_desktop;
    AppState& m_app;
    std::unique_ptr<GridAdapter> m_grid;
    std::unique_ptr<MainDataHost> m_host;
    bool m_committing = false;
    PendingCellEdit m_pendingEdit;
    // A value typed in this window waits to be stored. DataState 2 alone does not say
    // so: File > New sets it with nothing typed, and a commit then would store the empty
    // editor at the cell last edited in the data set before (a selector cell so made the
    // new, empty data set reach that record).
    bool m_valueTyped = false;
    QString m_refusedText;
    bool m_unloaded = false;
    // The closing question is being asked: a box losing the focus to it keeps its value.
    bool m_asking = false;
};
