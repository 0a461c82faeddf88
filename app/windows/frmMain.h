#pragma once
// The main window: the frame of every other window, its menu tree, start-up from the
// defaults and the settings files, File > New, Open (text data) and Close, the recent
// files, Exit, Help, About and the window layouts.
// Built by main() and shown by the splash window; the child windows reach it through
// FrameHost, and the result-window registry plugs into it as ResultWindows.

#include "data/settings_files.h"
#include "platform/file_dialog.h"
#include "windows/desktop.h"
#include "windows/frame_host.h"
#include "windows/print_window.h"
#include "windows/result_windows.h"
#include "windows/window_layout.h"

#include <QMainWindow>
#include <QPointer>
#include <QRect>

#include <array>
#include <functional>
#include <optional>
#include <memory>

class QDialog;
class QKeyEvent;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class frmData;
class frmModel;
class frmMoni;

class frmMain : public QMainWindow, public FrameHost, private LayoutHost {
    Q_OBJECT
public:
    explicit frmMain(Desktop& desktop, QWidget* parent = nullptr);
    ~frmMain() override;

    // Start-up, run when the splash window shows the main window.
    void MDIForm_Load();

    // Menu handlers; control arrays take the item's index.
    void mnuFileItem_Click(int index);
    void mnuFileArray_Click(int index);
    void mnuExitItem_Click(int index);
    void mnuEdit_Click();
    void mnuEditItem_Click(int index);
    void mnuEditPItem_Click(int index);
    void mnuModel_Click();
    void mnuGraphItem_Click(int index);  // index = GraphKind - 1
    void mnuWindowItem_Click(int index);
    void HContents_Click();
    void HAbout_Click();

    // The frame as its child windows see it.
    QWidget* window(int code) const override;
    QWidget* showWindow(int code) override;
    void closeWindow(int code) override;
    QMdiSubWindow* addChild(int code, QWidget* widget) override;
    void menuStatesChanged() override;
    // After the records or the weights changed: result windows closed below 20 records,
    // otherwise marked out of date.
    void dataChanged() override;
    void settingsChanged() override;
    // The hand-over of a fit to the result windows: by the layout mode after a first
    // fit, the refreshers after a refit, or the closing of the results.
    void fitFinished(const FitOutcome& outcome) override;
    // The data window, loaded when it is not, shows that record's page with its whole
    // row selected.
    void showDataRow(std::int32_t row) override;
    QWidget* dialogParent() override { return this; }
    WindowPlaces windowPlaces() override;
    ResultWindows& resultWindows() override { return *m_results; }
    void setResultWindows(std::unique_ptr<ResultWindows> registry) override;

    // The child window of a code in the frame, open or closing; none when there is none.
    QMdiSubWindow* child(int code) const;
    // The recent-file items from SetRecentFiles.
    void RefreshRecentFileItems();
    // The program's single data window, model dialog and monitor window: the open one,
    // or none; opening one that is open brings it forward.
    frmData* dataWindow() const;
    frmModel* modelDialog() const;
    frmModel* openModelDialog();
    void closeModelDialog();
    frmMoni* monitorWindow() const;
    frmMoni* openMonitor();
    void closeMonitor();
    // The built-in and the saved places, as the first fit of a data set applies them.
    void ApplyDefaultLayout();
    void ApplySavedLayout();
    // The System File road from its reading on, with the refit of the stored model;
    // true when the file was read and the model's fit run, whatever came of the fit.
    bool SystemFileRoad(const QString& path);

    // The menu tree, named as the handlers know it. Separators are actions too.
    QMdiArea* mdiArea = nullptr;
    QMenu* mnuFile = nullptr;
    std::array<QAction*, 7> mnuFileItem{};
    std::array<QAction*, 1 + MaxRecentFiles> mnuFileArray{};  // 0 separator, 1..9 recent files
    std::array<QAction*, 2> mnuExitItem{};                   // 0 separator, 1 "E&xit"
    QMenu* mnuEdit = nullptr;
    std::array<QAction*, 8> mnuEditItem{};                   // 6 separator, 7 Preferences
    QMenu* mnuEditP = nullptr;
    std::array<QAction*, 5> mnuEditPItem{};
    QAction* mnuModel = nullptr;                             // a title without items
    QMenu* mnuGraph = nullptr;
    std::array<QAction*, GraphKindCount> mnuGraphItem{};     // index = GraphKind - 1
    QMenu* mnuHelp = nullptr;
    QAction* HContents = nullptr;
    QAction* HLine = nullptr;
    QAction* HAbout = nullptr;
    QMenu* mnuWindow = nullptr;
    std::array<QAction*, 4> mnuWindowItem{};                 // 2 separator
    platform::CommonDialog CMDialog1;
    // File > Print Active Window chooses its printer here: the print dialog, replaceable
    // so that a test prints to a file.
    PrinterChooser choosePrinter;
    // The program's title with its version, set at start-up; the About box shows it.
    QString AppTitle;
    QString HelpFile;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A menu key (platform/menu_keys.h) that reached the frame: no shortcut took it,
    // since the window system had not yet given the frame its activation back (after a
    // message box or a dialog). The frame takes the activation and its menus the key.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Opens the menu of the menu bar whose mnemonic the key is, or runs the enabled
    // item whose shortcut it is and acts where the key was typed (the frame's focus
    // widget); false when it is neither.
    bool takeMenuKey(const QKeyEvent& event);
    // A dialog or message box of the frame (or of its dialogs), as it shows: inside the
    // frame's client area, shrunk to its least size before it leaves it.
    void keepDialogInside(QDialog& dialog) const;
    void buildMenus();
    // A value still being typed in the data window is stored first.
    void commitPendingCellEdit();
    void fillWindowList();
    // Closing main window: the question when records are shown, "filelist", the end.
    bool MDIForm_Unload();
    void endProgram();
    // The settings files a way out writes, and the one message when some could not be.
    void writeSettingsAtEnd(ProgramEnd end);

    // File roads.
    void FileNew();
    void FileOpen();
    void FileClose();
    void FileSave();
    void FileSaveAs();
    void FileExport();
    void FilePrintActiveWindow();
    // The save dialog's answer with the fits' folder made current again; none when
    // cancelled, empty or an existing file is not to be overwritten. The filter entry
    // preselected counts from 1.
    // finish, when given, makes the path to write of the name chosen and the filter
    // entry (from 1) in place of the entry's suffix added to a name without one.
    using ChosenName = std::function<QString(const QString& chosen, int entry)>;
    std::optional<QString> chooseSavePath(const QString& filter, int filterIndex = 1,
                                          const QString& title = QStringLiteral("Save As"),
                                          const ChosenName& finish = {});
    // The road of a chosen file by its kind; true when a System File was read and its
    // stored model refitted.
    bool openChosenPath(const QString& path);
    void TextDataRoad(const QString& path);
    // "Overwrite existing data?" when the data window shows unsaved records; false when
    // the user keeps them.
    bool confirmOverwrite();
    void closeDataWindow();
    void openDataWindow();
    template <class Window>
    Window* openedChild(int code, std::int32_t openFlag) const;
    template <class Window>
    Window* openChild(int code, std::int32_t openFlag);
    void closeChild(int code);
    void endRoad();

    // The layout host.
    bool isOpen(int code) const override;
    void place(int code, std::int16_t mode) override;
    void bringForward(int code) override;
    void openWindow(int code) override;
    bool graphItemEnabled(int kind) const override;
    void prepareDetrendedQQ() override;
    QRectF currentRect(int code) const override;
    // The least size of the model dialog's frame, from the open dialog or, before one
    // was ever open, from one built only to be measured.
    QSize modelDialogNeed();
    int activeWinCode() const;
    // The menu items from the program state, the active window and the clipboard.
    void applyMenuStates();
    // The model dialog's signals to the monitor, when both are open.
    void connectModelToMonitor();

    Desktop& m_desktop;
    AppState& m_app;
    std::unique_ptr<ResultWindows> m_results = std::make_unique<ResultWindows>();
    std::array<QPointer<QMdiSubWindow>, WinCount> m_children{};
    std::array<QRect, WinCount> m_normalGeometry{};
    QSize m_modelDialogNeed;
    QList<QAction*> m_windowListActions;
    bool m_ending = false;
};
