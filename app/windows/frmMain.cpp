#include "windows/frmMain.h"

#include "data/closing_step.h"
#include "data/data_columns.h"
#include "data/data_paths.h"
#include "data/file_text.h"
#include "data/graph_resets.h"
#include "data/recent_files.h"
#include "data/settings_files.h"
#include "data/start_defaults.h"
#include "data/system_file.h"
#include "data/zscore_file.h"
#include "model/default_name.h"
#include "model/export_model.h"
#include "model/fit_outcome.h"
#include "model/fit_run.h"
#include "model/menu_states.h"
#include "data/text_reader.h"
#include "model/fit_data.h"
#include "model/fit_preconditions.h"
#include "model/model_history.h"
#include "model/qq_band.h"
#include "platform/grid.h"
#include "platform/help_viewer.h"
#include "platform/menu_keys.h"
#include "platform/modal.h"
#include "platform/twips.h"
#include "platform/wait_cursor.h"
#include "windows/data_edit_support.h"
#include "windows/frmAbout.h"
#include "windows/frmData.h"
#include "windows/frmExport.h"
#include "windows/frmModel.h"
#include "windows/frmMoni.h"
#include "windows/frmOption.h"
#include "windows/frmType.h"
#include "windows/frmWeight.h"
#include "windows/preference_menu.h"
#include "windows/result_window_set.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>

namespace {

const QString ExitQuestion = QStringLiteral("Exit without saving the data?");
const QString OpenFilter =
    QStringLiteral("Text Files (*.txt)|*.txt|System Files (*.lms)|*.lms|All Files (*.*)|*.*");
// A File item whose road ends before it starts.
constexpr int NoFileRoad = -1;

QAction* separator(QMenu* menu)
{
    QAction* const action = menu->addSeparator();
    return action;
}

}  // namespace

frmMain::frmMain(Desktop& desktop, QWidget* parent)
    : QMainWindow(parent), CMDialog1(desktop.fileDialogs), m_desktop(desktop), m_app(desktop.app)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("LMStavoli"));
    mdiArea = new QMdiArea(this);
    mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdiArea);
    // The Edit items' shortcuts act without the menu ever being opened: their states
    // follow the active window and the clipboard as they change (and the data through
    // menuStatesChanged).
    connect(mdiArea, &QMdiArea::subWindowActivated, this, &frmMain::menuStatesChanged);
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &frmMain::menuStatesChanged);
    choosePrinter = [this](QPrinter& printer) { return ShowPrintDialog(printer, this); };
    buildMenus();
    // Every item as the clean state has it: only New, Open, Print, Exit and the
    // Preferences but Weighting.
    applyMenuStates();
    // The result windows of the ten chart kinds; they go with the frame.
    setResultWindows(std::make_unique<ResultWindowSet>(*this, *mdiArea, desktop));
    // The dialogs and message boxes of the frame are kept inside it as they show.
    qApp->installEventFilter(this);
}

frmMain::~frmMain()
{
    // The children go with the frame; none of their unloading may reach back into a
    // frame that is half destroyed.
    m_ending = true;
    qApp->removeEventFilter(this);
    disconnect(mdiArea, nullptr, this, nullptr);
    disconnect(QApplication::clipboard(), nullptr, this, nullptr);
    for (auto& child : m_children)
        if (child)
            child->removeEventFilter(this);
}

void frmMain::buildMenus()
{
    QMenuBar* const bar = menuBar();

    mnuFile = bar->addMenu(QStringLiteral("&File"));
    const char* const fileCaptions[] = {"&New", "&Open", "&Close", "&Save", "Save &As",
                                        "Expo&rt", "&Print Active Window"};
    for (int i = 0; i < 7; ++i) {
        mnuFileItem[i] = mnuFile->addAction(QString::fromLatin1(fileCaptions[i]));
        connect(mnuFileItem[i], &QAction::triggered, this, [this, i] { mnuFileItem_Click(i); });
    }
    mnuFileArray[0] = separator(mnuFile);
    mnuFileArray[0]->setVisible(false);
    for (int i = 1; i <= MaxRecentFiles; ++i) {
        mnuFileArray[i] = mnuFile->addAction(QString());
        mnuFileArray[i]->setVisible(false);
        connect(mnuFileArray[i], &QAction::triggered, this, [this, i] { mnuFileArray_Click(i); });
    }
    mnuExitItem[0] = separator(mnuFile);
    mnuExitItem[1] = mnuFile->addAction(QStringLiteral("E&xit"));
    connect(mnuExitItem[1], &QAction::triggered, this, [this] { mnuExitItem_Click(1); });

    mnuEdit = bar->addMenu(QStringLiteral("&Edit"));
    const char* const editCaptions[] = {"C&ut", "&Copy", "&Paste", "Clea&r", "Se&lect All", "&Graph"};
    const QKeySequence editKeys[] = {QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::CTRL | Qt::Key_C),
                                     QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(),
                                     QKeySequence(Qt::CTRL | Qt::Key_A), QKeySequence()};
    for (int i = 0; i < 6; ++i) {
        mnuEditItem[i] = mnuEdit->addAction(QString::fromLatin1(editCaptions[i]));
        mnuEditItem[i]->setShortcut(editKeys[i]);
        connect(mnuEditItem[i], &QAction::triggered, this, [this, i] { mnuEditItem_Click(i); });
    }
    mnuEditItem[6] = separator(mnuEdit);
    mnuEditP = mnuEdit->addMenu(QStringLiteral("Prefere&nces"));
    mnuEditItem[7] = mnuEditP->menuAction();
    const char* const preferenceCaptions[] = {"Cen&tiles", "&Graph", "Li&mits", "&Link", "&Weighting"};
    for (int i = 0; i < 5; ++i)
        mnuEditPItem[i] = mnuEditP->addAction(QString::fromLatin1(preferenceCaptions[i]));
    connect(mnuEditPItem[4], &QAction::triggered, this, [this] { mnuEditPItem_Click(4); });
    for (const PreferenceItem item : {PrefCentiles, PrefSeBand, PrefLimits, PrefLink})
        connect(mnuEditPItem[item], &QAction::triggered, this,
                [this, item] { ShowPreferenceDialog(*this, m_desktop, item); });
    connect(mnuEdit, &QMenu::aboutToShow, this, &frmMain::mnuEdit_Click);

    mnuModel = bar->addAction(QStringLiteral("&Model"));
    connect(mnuModel, &QAction::triggered, this, &frmMain::mnuModel_Click);

    mnuGraph = bar->addMenu(QStringLiteral("&Graph"));
    const char* const graphCaptions[] = {"Data Plot", "Z Scores", "Detrended Q-Q Plot",
                                         "Q Tests for Fit", "L Curve", "M Curve", "S Curve",
                                         "Centiles", "M Curve Velocity", "M Curve Acceleration"};
    for (int i = 0; i < GraphKindCount; ++i) {
        mnuGraphItem[i] = mnuGraph->addAction(QString::fromLatin1(graphCaptions[i]));
        connect(mnuGraphItem[i], &QAction::triggered, this, [this, i] { mnuGraphItem_Click(i); });
    }
    // A value still being typed counts before a chart is chosen, as before the Edit
    // commands and the Model dialog; the File, Help and Window menus leave it pending.
    connect(mnuGraph, &QMenu::aboutToShow, this, &frmMain::commitPendingCellEdit);

    mnuHelp = bar->addMenu(QStringLiteral("&Help"));
    HContents = mnuHelp->addAction(QStringLiteral("&Contents and Index"));
    HLine = separator(mnuHelp);
    HAbout = mnuHelp->addAction(QStringLiteral("&About LMStavoli..."));
    connect(HContents, &QAction::triggered, this, &frmMain::HContents_Click);
    connect(HAbout, &QAction::triggered, this, &frmMain::HAbout_Click);

    mnuWindow = bar->addMenu(QStringLiteral("&Window"));
    mnuWindowItem[0] = mnuWindow->addAction(QStringLiteral("&Stacked"));
    mnuWindowItem[1] = mnuWindow->addAction(QStringLiteral("&Customised"));
    mnuWindowItem[2] = separator(mnuWindow);
    mnuWindowItem[3] = mnuWindow->addAction(QStringLiteral("&Customise"));
    for (const int i : {0, 1, 3})
        connect(mnuWindowItem[i], &QAction::triggered, this, [this, i] { mnuWindowItem_Click(i); });
    connect(mnuWindow, &QMenu::aboutToShow, this, &frmMain::fillWindowList);
}

void frmMain::MDIForm_Load()
{
    HelpFile = m_desktop.programFolder + QStringLiteral("/LMS.html");
    // The fitting library writes its files into the current folder, and the model side
    // reads them from this copy's own folder: the two must be one. The file dialogs
    // open in the program's folder, beside the example, until a data path names another.
    QDir::setCurrent(m_desktop.fitFolder);
    CMDialog1.DialogInitDir = m_desktop.programFolder;
    // Maximised; without a window manager to do it, the screen's area is taken at once.
    if (const QScreen* const screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
    SetStartupDefaults(m_app);
    ReadLimitsFile(m_desktop.programFolder, m_app);
    ReadWinuseFile(m_desktop.programFolder, m_app);
    ReadPrefsdsFile(m_desktop.programFolder, m_app);
    ReadFileList(m_app.Set, m_desktop.programFolder);
    RefreshRecentFileItems();
    AppTitle = ::AppTitle;
    // The saved places come back from "winuse", the mode they were used in does not.
    m_app.Win.WinLayoutMode = 0;
}

void frmMain::RefreshRecentFileItems()
{
    const int count = m_app.Set.SetRecentCount;
    for (int i = 1; i <= MaxRecentFiles; ++i) {
        mnuFileArray[i]->setVisible(i <= count);
        // The path as it is: an "&" in it is no accelerator.
        mnuFileArray[i]->setText(i <= count ? QString(m_app.Set.SetRecentFiles[i]).replace(u'&', QStringLiteral("&&"))
                                            : QString());
    }
    mnuFileArray[0]->setVisible(count > 0);
}

// ---- File menu ----------------------------------------------------------------

void frmMain::mnuFileItem_Click(int index)
{
    // Every road runs under one trap: an error that a step does not handle itself ends
    // the road where it stands, without a message, as a cancelled dialog does.
    try {
        // The roads that write the data set take a value still being typed with it;
        // opening the menu alone leaves it pending. A value committed after a fit makes
        // the fit out of date and turns the item off: the road ends there, saying that
        // nothing was saved, rather than asking for options and a file name only to
        // write nothing.
        if (index == FileSaveItem || index == FileSaveAsItem || index == FileExportItem) {
            const bool wasOn = DeriveMenuStates(m_app, MenuContext{}).fileItem[index];
            commitPendingCellEdit();
            if (!DeriveMenuStates(m_app, MenuContext{}).fileItem[index]) {
                if (wasOn)
                    m_desktop.messages.show(StaleFitMessage);
                index = NoFileRoad;
            }
        }
        switch (index) {
        case 0: FileNew(); break;
        case 1: FileOpen(); break;
        case 2: FileClose(); break;
        case 3: FileSave(); break;
        case 4: FileSaveAs(); break;
        case 5: FileExport(); break;
        case 6: FilePrintActiveWindow(); break;
        default: endRoad(); break;
        }
    } catch (const std::exception&) {
        endRoad();
    }
    menuStatesChanged();
}

// The active window is the current child; with none, the main window itself.
void frmMain::FilePrintActiveWindow()
{
    QWidget* const active = mdiArea->currentSubWindow();
    PrintActiveWindow(active != nullptr ? active : this, m_desktop.messages, choosePrinter);
    endRoad();
}

void frmMain::endRoad()
{
    m_app.Data.DataOpenPath.clear();
    platform::restoreDefaultCursor();
}

bool frmMain::confirmOverwrite()
{
    return ConfirmDataClosing(m_app, m_desktop.messages);
}

void frmMain::closeDataWindow()
{
    // Every road that replaces or closes the data set comes here: a record selected in
    // the old one is no record of the next.
    m_app.Graph.GraphSelRecord = 0;
    if (QMdiSubWindow* const window = child(CodeDataWindow)) {
        // The road asked its question already.
        if (frmData* const form = dataWindow())
            form->AskBeforeClosing = false;
        window->close();
        // Gone now, not at the next turn of the event loop, so that nothing of the old
        // data set's window is left when the new one opens.
        delete window;
    }
}

void frmMain::openDataWindow()
{
    if (dataWindow() != nullptr)
        return;
    // A data window closed by its own button is deleted at the next turn of the event
    // loop; it goes now, so that the new one is the only one.
    closeChild(CodeDataWindow);
    auto* const form = new frmData(*this, m_desktop);
    QMdiSubWindow* const window = addChild(CodeDataWindow, form);
    form->Form_Load();
    window->show();
    GrowToContents(*window);
    form->GrdData->setFocus();
}

void frmMain::FileNew()
{
    DataStore& data = m_app.Data;
    DeriveDataFolder(data);
    if (!confirmOverwrite())
        return endRoad();
    closeDataWindow();
    data.DataOpenPath.clear();
    data.DataPath = data.DataFolder + QStringLiteral("new");
    data.DataSourceName = QStringLiteral("new");
    ClearData(data, m_app.Work);
    ResetModelInputFlags(m_app.Fit, m_app.Win, m_app.Curve);
    ResetGraphTitleFlags(m_app);
    ResetGraphScaleFlags(m_app);
    SetDefaultColumnNames(data);
    ResetDataLayout(data, m_app.Work);
    data.DataState = 2;
    data.DataFromSysFile = 0;
    data.DataFormat = 0;
    data.DataSaved = 0;
    DisableSaveItems(m_app.Win);
    openDataWindow();
    menuStatesChanged();
    endRoad();
}

void frmMain::FileOpen()
{
    DataStore& data = m_app.Data;
    const QString remembered = data.DataPath;
    // The question comes first, but the data set it asks about stays loaded until a
    // new one has been read: a cancelled dialog or a failed read leaves it as it was.
    if (!confirmOverwrite())
        return endRoad();
    CMDialog1.DialogFilter = OpenFilter;
    CMDialog1.DialogFilterIndex = 1;
    CMDialog1.DialogTitle = QStringLiteral("Open");
    if (!remembered.isEmpty())
        CMDialog1.DialogFileName = remembered;
    data.DataOpenPath.clear();
    if (!CMDialog1.DialogShowOpen())
        return endRoad();
    const QString path = CMDialog1.DialogFileName;
    QDir::setCurrent(m_desktop.fitFolder);
    openChosenPath(path);
    menuStatesChanged();
    endRoad();
}

void frmMain::mnuFileArray_Click(int index)
{
    if (index < 1 || index > m_app.Set.SetRecentCount)
        return;
    // A name from a system with another encoding reaches no file here, whether or not
    // the file is there: the user learns why, before any question about the data shown,
    // and the item stays for the system where it opens.
    if (!RecentNameOpenable(m_app.Set, index)) {
        m_desktop.messages.show(UnopenableNameMessage(m_app.Set.SetRecentFiles[index]), ProgramTitle);
        return;
    }
    try {
        if (!confirmOverwrite())
            return endRoad();
        // A stored model reopened from the list can be saved again whatever its refit did.
        // A copy: the road puts the file first in the list.
        const QString path = m_app.Set.SetRecentFiles[index];
        if (openChosenPath(path))
            EnableSaveItems(m_app.Win);
    } catch (const std::exception&) {
        // The road ends where it stands, as every File road does on an error.
    }
    menuStatesChanged();
    endRoad();
}

bool frmMain::openChosenPath(const QString& path)
{
    m_app.Data.DataOpenPath = path;
    if (path.isEmpty())
        return false;
    if (const std::optional<QString> unreachable = UnreachableFileMessage(path)) {
        m_desktop.messages.show(*unreachable, ProgramTitle);
        return false;
    }
    if (IsSystemFilePath(path))
        return SystemFileRoad(path);
    TextDataRoad(path);
    return false;
}

void frmMain::TextDataRoad(const QString& path)
{
    // The file is read into a copy of the module data; the current data set is
    // replaced only once the new one has been read in full.
    auto staged = std::make_unique<AppState>(m_app);
    DataStore& data = staged->Data;
    data.DataOpenPath = path;
    ReadTextPreview(data, path, m_desktop.messages);
    if (data.DataLoadError == 1)
        return;
    ClearData(data, staged->Work);
    ResetDataLayout(data, staged->Work);
    SetDefaultColumnNames(data);
    {
        frmType dialog(*staged, m_desktop.messages, this);
        platform::showModal(dialog);
    }
    QCoreApplication::processEvents();
    if (data.DataImportCancelled == 1)
        return;
    {
        const platform::WaitCursor wait;
        ReadTextDataFile(data, path, m_desktop.messages);
    }
    if (data.DataLoadError == 1)
        return;
    // Numbers written with another decimal point read as missing: the user sees what
    // was lost before the records read replace the data shown.
    if (const QString question = UnreadNumbersQuestion(data);
        !question.isEmpty()
        && m_desktop.messages.ask(question, Messages::Buttons::OkCancel, ProgramTitle) != Messages::Answer::Ok)
        return;
    const platform::WaitCursor wait;

    closeDataWindow();
    m_app.Data = std::move(staged->Data);
    m_app.Work = std::move(staged->Work);
    staged.reset();
    ResetModelInputFlags(m_app.Fit, m_app.Win, m_app.Curve);
    ResetGraphTitleFlags(m_app);
    ResetGraphScaleFlags(m_app);
    m_app.Data.DataPath = path;
    AddRecentFile(m_app.Set, path);
    RefreshRecentFileItems();
    m_app.Data.DataOpenPath.clear();
    PrepareFitData(m_app, 1);
    openDataWindow();
    m_results->OpenGraph(KindDataPlot);
    m_app.Data.DataFromSysFile = 0;
    DisableSaveItems(m_app.Win);
    m_app.Data.DataSaved = 0;
}

void frmMain::FileClose()
{
    // Records not saved are not dropped without the closing step's question.
    if (confirmOverwrite())
        closeDataWindow();
    menuStatesChanged();
    endRoad();
}

bool frmMain::SystemFileRoad(const QString& path)
{
    AppState& app = m_app;
    DataStore& data = app.Data;
    try {
        const platform::WaitCursor wait;
        // The data set loaded before goes only once the file has been read in full: a
        // file that is refused leaves it, and its window, as they were.
        const auto startNewDataSet = [&] {
            closeDataWindow();
            data.DataFormat = 0;
            data.DataSourceName = QStringLiteral("Not specified");
            ClearData(data, app.Work);
            ResetModelInputFlags(app.Fit, app.Win, app.Curve);
            ResetGraphTitleFlags(app);
            ResetGraphScaleFlags(app);
            SetDefaultColumnNames(data);
            ResetDataLayout(data, app.Work);
        };
        if (!ReadSystemFile(path, app, m_desktop.messages, startNewDataSet)) {
            data.DataOpenPath.clear();
            data.DataLoadError = 0;
            return false;
        }
        // The reader put the file first in the list; the menu's items show the list.
        RefreshRecentFileItems();
        data.DataPath = path;
        data.DataOpenPath.clear();
        ExtractFitData(data, app.Work);
        if (data.DataGroupFilter == 1) {
            BuildSelectedGroupList(data);
            ApplyGroupSelection(data, app.Work);
        } else if (data.DataGroupCount != 0) {
            BuildGroupList(data, app.Work);
        }
        CalcStartCurves(app);
        SetFixedValuesFromCurves(app.Fit);
        data.DataFromSysFile = 1;
        openDataWindow();
        m_results->OpenGraph(KindDataPlot);
        frmModel* const model = openModelDialog();
        // The stored model once from fresh starting curves, whatever comes of it; the
        // Fit button then fits it again from there, through the whole fit run.
        std::int32_t status = 0;
        RunFit(app, m_desktop.fitFolder, status);
        app.Fit.FitRecheckL = app.Fit.FitRecheckM = app.Fit.FitRecheckS = 1;
        if (model != nullptr)
            model->cmdFit_Click();
        data.DataSaved = 0;
        return true;
    } catch (const std::exception&) {
        // The road ends where it stands, as every File road does on an error.
        return false;
    }
}

std::optional<QString> frmMain::chooseSavePath(const QString& filter, int filterIndex, const QString& title,
                                              const ChosenName& finish)
{
    CMDialog1.DialogFilter = filter;
    CMDialog1.DialogFilterIndex = filterIndex;
    CMDialog1.DialogTitle = title;
    CMDialog1.DialogFileName = DefName(m_app);
    // A name typed without a suffix gets the chosen type's, so that the file reopens
    // by the road of its type.
    CMDialog1.DialogAddSuffix = !finish;
    if (!CMDialog1.DialogShowSave())
        return std::nullopt;
    const QString path = finish ? finish(CMDialog1.DialogFileName, CMDialog1.DialogFilterIndex)
                                : CMDialog1.DialogFileName;
    m_app.Data.DataOpenPath = path;
    // The fitting library writes into the current folder, which must stay this copy's own.
    QDir::setCurrent(m_desktop.fitFolder);
    if (path.isEmpty())
        return std::nullopt;
    if (QFileInfo::exists(path)
        && m_desktop.messages.ask(QStringLiteral("File ") + QuotedText(path) + QStringLiteral(" exists - overwrite?"),
                                  Messages::Buttons::YesNo, ProgramTitle)
               != Messages::Answer::Yes)
        return std::nullopt;
    return path;
}

void frmMain::FileSave()
{
    {
        const platform::WaitCursor wait;
        if (m_app.Data.DataFromSysFile == 1) {
            WriteSystemFile(m_app.Data.DataPath, m_app, m_desktop.messages);
            return endRoad();
        }
    }
    const std::optional<QString> path = chooseSavePath(QStringLiteral("System Files (*.lms)|*.lms"));
    if (!path)
        return endRoad();
    {
        const platform::WaitCursor wait;
        // A write that failed has said so and keeps the data counted as unsaved.
        if (WriteSystemFile(*path, m_app, m_desktop.messages))
            m_app.Data.DataSaved = 1;
    }
    endRoad();
}

void frmMain::FileSaveAs()
{
    const QString filter = QStringLiteral("System Files (*.lms)|*.lms|Z Scores Files (*.txt)|*.txt");
    SaveAsTarget target;
    const std::optional<QString> path =
        chooseSavePath(filter, 1, QStringLiteral("Save As"), [&](const QString& chosen, int entry) {
            target = SaveAsTargetOf(chosen, platform::filterSuffix(filter, entry - 1));
            return target.path;
        });
    if (!path)
        return endRoad();
    {
        const platform::WaitCursor wait;
        // Only a System File holds the whole data set; a z-score file keeps age,
        // measurement and z, so the data count as saved only after the former.
        if (target.kind == SaveAsKind::SystemFile) {
            if (WriteSystemFile(*path, m_app, m_desktop.messages))
                m_app.Data.DataSaved = 1;
        } else {
            WriteZScoreFile(*path, m_app, m_desktop.messages);
        }
    }
    endRoad();
}

void frmMain::FileExport()
{
    // The table of the fitted model: its kind, units and age step from the export
    // dialog, then the file's name.
    FittedExportModel model;
    {
        frmExport dialog(m_app, m_desktop.messages, model, this);
        platform::showModal(dialog);
    }
    if (m_app.Exp.ExpCancelled == 1)
        return endRoad();
    const std::optional<QString> path = chooseSavePath(
        QStringLiteral("All Files (*.*)|*.*|Export Files (*.ept)|*.ept"), 2, QStringLiteral("Export As"));
    if (!path)
        return endRoad();
    {
        const platform::WaitCursor wait;
        WriteExportFile(*path, m_app, model, m_desktop.messages);
    }
    endRoad();
}

// ---- Model menu, model dialog and monitor ---------------------------------------------

void frmMain::mnuGraphItem_Click(int index)
{
    if (index < 0 || index >= GraphKindCount)
        return;
    commitPendingCellEdit();
    m_results->GraphItemChosen(static_cast<GraphKind>(index + 1));
}

void frmMain::mnuModel_Click()
{
    commitPendingCellEdit();
    const WorkState& work = m_app.Work;
    if (work.WorkAgeMin == work.WorkAgeMax || work.WorkMeasureMin == work.WorkMeasureMax) {
        m_desktop.messages.show(NoVariationText, ProgramTitle);
        return;
    }
    if (m_app.Data.DataRowCount < MinFitRecords || work.WorkCount < MinFitRecords) {
        m_desktop.messages.show(NotEnoughDataText, ProgramTitle);
        return;
    }
    openModelDialog();
}

void frmMain::commitPendingCellEdit()
{
    // The data window's editor boxes commit their value when they lose the focus; a
    // grid that takes the focus while no value is pending changes nothing.
    if (m_app.Data.DataState != 2)
        return;
    if (frmData* const data = dataWindow()) {
        data->GrdData->setFocus();
        // While a menu is open the focus does not move: the value is committed at once.
        if (m_app.Data.DataState == 2)
            data->CommitDataCellEdit();
    }
}

// The model dialog and the monitor are one window each: open while their flag says
// so, gone at once when closed (an unloaded one that is not deleted yet is none).
template <class Window>
Window* frmMain::openedChild(int code, std::int32_t openFlag) const
{
    QMdiSubWindow* const window = openFlag == 1 ? child(code) : nullptr;
    return window != nullptr ? qobject_cast<Window*>(window->widget()) : nullptr;
}

template <class Window>
Window* frmMain::openChild(int code, std::int32_t openFlag)
{
    if (Window* const open = openedChild<Window>(code, openFlag)) {
        bringForward(code);
        return open;
    }
    closeChild(code);
    auto* const form = new Window(*this, m_desktop);
    QMdiSubWindow* const window = addChild(code, form);
    form->Form_Load();
    window->show();
    GrowToContents(*window);
    // Opened by the user's action: in front, whatever took the focus meanwhile.
    bringForward(code);
    return form;
}

void frmMain::closeChild(int code)
{
    if (QMdiSubWindow* const window = child(code); window != nullptr && window->close())
        delete window;
}

frmModel* frmMain::modelDialog() const
{
    return openedChild<frmModel>(CodeModelDialog, m_app.Win.WinModelOpen);
}

frmModel* frmMain::openModelDialog()
{
    frmModel* const model = openChild<frmModel>(CodeModelDialog, m_app.Win.WinModelOpen);
    connectModelToMonitor();
    return model;
}

void frmMain::closeModelDialog()
{
    closeChild(CodeModelDialog);
}

frmMoni* frmMain::monitorWindow() const
{
    return openedChild<frmMoni>(CodeMonitor, m_app.Win.WinMonitorOpen);
}

frmMoni* frmMain::openMonitor()
{
    frmMoni* const monitor = openChild<frmMoni>(CodeMonitor, m_app.Win.WinMonitorOpen);
    connectModelToMonitor();
    return monitor;
}

void frmMain::connectModelToMonitor()
{
    frmModel* const model = modelDialog();
    frmMoni* const monitor = monitorWindow();
    if (model != nullptr && monitor != nullptr)
        monitor->follow(*model);
}

void frmMain::closeMonitor()
{
    closeChild(CodeMonitor);
}

void frmMain::ApplyDefaultLayout()
{
    ::ApplyDefaultLayout(*this);
}

void frmMain::ApplySavedLayout()
{
    ::ApplySavedLayout(m_app.Win, *this);
}

void frmMain::mnuEditItem_Click(int index)
{
    const int code = activeWinCode();
    // Graph: the settings of the active chart's kind.
    if (index == 5 && code >= KindDataPlot && code <= KindMAcceleration) {
        ShowGraphEdit(*this, m_desktop, static_cast<GraphKind>(code));
        return;
    }
    // Copy on a chart window: the chart's picture to the clipboard.
    if (index == 1 && code >= KindDataPlot && code <= KindMAcceleration) {
        CopyWindowChart(child(code));
        return;
    }
    // The data window's commands belong to the data window.
    if (frmData* const data = code == CodeDataWindow ? dataWindow() : nullptr) {
        switch (index) {
        case 0: data->EditCut(); break;
        case 1: data->EditCopy(); break;
        case 2: data->EditPaste(); break;
        case 3: data->EditClear(); break;
        case 4: data->EditSelectAll(); break;
        default: break;
        }
        return;
    }
    // The monitor's list: Copy, Clear and Select All.
    frmMoni* const monitor = activeWinCode() == CodeMonitor ? monitorWindow() : nullptr;
    if (monitor == nullptr)
        return;
    switch (index) {
    case 1: monitor->EditCopyMonitor(); break;
    case 3: monitor->cmdClear_Click(); break;
    case 4: monitor->selectAllRows(); break;
    default: break;
    }
}

void frmMain::mnuEditPItem_Click(int index)
{
    if (index == 4) {
        commitPendingCellEdit();
        MainDataHost host(*this, m_app);
        frmWeight dialog(m_app, host, this);
        platform::showModal(dialog);
    }
}

void frmMain::dataChanged()
{
    if (m_app.Data.DataRowCount < MinFitRecords) {
        m_results->CloseResultWindows();
    } else {
        // Marked once: a second change before the next fit adds no second mark.
        if (m_app.Fit.FitOutOfDate == 0)
            m_results->MarkWindowsOutOfDate();
        m_app.Fit.FitOutOfDate = 1;
    }
    m_results->DataChanged();
    menuStatesChanged();
}

void frmMain::settingsChanged()
{
    m_results->RefreshAllWindows();
    menuStatesChanged();
}

void frmMain::fitFinished(const FitOutcome& outcome)
{
    ResultWindows& results = *m_results;
    if (outcome.captionsReset)
        results.ResetWindowCaptions();
    switch (outcome.handOver) {
    case ResultHandOver::FirstFit:
        switch (m_app.Win.WinLayoutMode) {
        case 0: results.OpenDefaultWindows(); break;
        case 1:
            results.UpdateGraphItemsAfterFit();
            ApplyDefaultLayout();
            break;
        case 2:
            results.UpdateGraphItemsAfterFit();
            ApplySavedLayout();
            break;
        default: break;
        }
        break;
    case ResultHandOver::Refit:
        results.RefreshWindowsAfterFit();
        results.RefreshGraphQTests();
        results.RefreshGraphDetrendedQQ();
        break;
    case ResultHandOver::CloseResults: results.CloseResultWindows(); break;
    case ResultHandOver::None: break;
    }
    menuStatesChanged();
}

void frmMain::setResultWindows(std::unique_ptr<ResultWindows> registry)
{
    m_results = registry != nullptr ? std::move(registry) : std::make_unique<ResultWindows>();
}

void frmMain::showDataRow(std::int32_t row)
{
    openDataWindow();
    if (frmData* const data = dataWindow())
        data->ShowPointDataRow(row);
}

frmData* frmMain::dataWindow() const
{
    return openedChild<frmData>(CodeDataWindow, m_app.Win.WinDataOpen);
}

// ---- Exit and closing ---------------------------------------------------------

void frmMain::mnuExitItem_Click(int index)
{
    if (index != 1)
        return;
    if (m_app.Win.WinDataOpen == 1 && m_app.Data.DataRowCount >= 1
        && m_desktop.messages.ask(ExitQuestion, Messages::Buttons::OkCancel, ProgramTitle)
               != Messages::Answer::Ok) {
        platform::restoreDefaultCursor();
        return;
    }
    writeSettingsAtEnd(ProgramEnd::Exit);
    endProgram();
}

bool frmMain::MDIForm_Unload()
{
    // Records shown in the data window are never dropped without a word, whichever
    // way the program is left.
    if (m_app.Win.WinDataOpen == 1 && m_app.Data.DataRowCount >= 1
        && m_desktop.messages.ask(ExitQuestion, Messages::Buttons::OkCancel, ProgramTitle)
               != Messages::Answer::Ok)
        return false;
    writeSettingsAtEnd(ProgramEnd::CloseBox);
    return true;
}

void frmMain::writeSettingsAtEnd(ProgramEnd end)
{
    if (const QString unsaved = WriteSettingsAtEnd(m_desktop.programFolder, m_app, end); !unsaved.isEmpty())
        m_desktop.messages.show(unsaved, ProgramTitle);
}

void frmMain::closeEvent(QCloseEvent* event)
{
    if (m_ending) {
        event->accept();
        return;
    }
    if (!MDIForm_Unload()) {
        event->ignore();
        return;
    }
    event->accept();
    endProgram();
}

void frmMain::endProgram()
{
    m_ending = true;
    if (m_desktop.endProgram)
        m_desktop.endProgram();
}

// ---- Help ---------------------------------------------------------------------

void frmMain::HContents_Click()
{
    platform::showHelp(HelpFile, this);
}

void frmMain::HAbout_Click()
{
    frmAbout about(AppTitle, this);
    platform::showModal(about);
}

// ---- Edit menu states -----------------------------------------------------------

int frmMain::activeWinCode() const
{
    // The current child, not the active one: the latter is none while the program
    // is not the active application.
    const QMdiSubWindow* const current = mdiArea->currentSubWindow();
    for (int code = 0; code < WinCount; ++code)
        if (current != nullptr && m_children[code] == current)
            return code;
    return CodeModelDialog;
}

void frmMain::mnuEdit_Click()
{
    if (activeWinCode() == CodeDataWindow)
        commitPendingCellEdit();  // a value still being typed is committed first
    applyMenuStates();
}

void frmMain::menuStatesChanged()
{
    applyMenuStates();
}

void frmMain::applyMenuStates()
{
    // The frame's own destruction clears the clipboard's and the area's notifications.
    if (m_ending)
        return;
    MenuContext context;
    context.activeWinCode = activeWinCode();
    const QMimeData* const clip = QApplication::clipboard()->mimeData();
    context.clipboardHasText = clip != nullptr && clip->hasText();
    const MenuStates menus = DeriveMenuStates(m_app, context);
    for (int i = 0; i < FileItemCount; ++i)
        mnuFileItem[i]->setEnabled(menus.fileItem[i]);
    mnuModel->setEnabled(menus.model);
    mnuGraph->menuAction()->setEnabled(menus.graphMenu);
    for (int kind = KindDataPlot; kind <= KindMAcceleration; ++kind)
        mnuGraphItem[kind - 1]->setEnabled(menus.graphItem[kind]);
    // A shortcut of an Edit item acts only while the item is enabled.
    for (int i = 0; i < EditItemCount; ++i)
        mnuEditItem[i]->setEnabled(menus.editItem[i]);
    mnuEditPItem[4]->setEnabled(menus.weighting);
}

// ---- Window menu and layouts ------------------------------------------------------

void frmMain::mnuWindowItem_Click(int index)
{
    if (index == 3) {
        frmOption option(m_app.Win, this);
        platform::showModal(option);
    }
    ChooseWindowLayout(m_app.Win, *this, index);
}

void frmMain::fillWindowList()
{
    for (QAction* const action : std::as_const(m_windowListActions)) {
        mnuWindow->removeAction(action);
        action->deleteLater();
    }
    m_windowListActions.clear();
    const auto windows = mdiArea->subWindowList(QMdiArea::CreationOrder);
    if (windows.isEmpty())
        return;
    m_windowListActions.append(mnuWindow->addSeparator());
    int number = 0;
    for (QMdiSubWindow* const window : windows) {
        QAction* const action =
            mnuWindow->addAction(QStringLiteral("&%1 %2").arg(++number).arg(window->windowTitle()));
        action->setCheckable(true);
        action->setChecked(window == mdiArea->currentSubWindow());
        connect(action, &QAction::triggered, this, [this, window = QPointer(window)] {
            if (window)
                mdiArea->setActiveSubWindow(window);
        });
        m_windowListActions.append(action);
    }
}

QMdiSubWindow* frmMain::addChild(int code, QWidget* widget)
{
    QMdiSubWindow* const window = mdiArea->addSubWindow(widget);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->installEventFilter(this);
    m_children[code] = window;
    return window;
}

QMdiSubWindow* frmMain::child(int code) const
{
    return code >= 0 && code < WinCount ? m_children[code].data() : nullptr;
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show)
        if (auto* const dialog = qobject_cast<QDialog*>(watched); dialog != nullptr && dialog->isWindow())
            keepDialogInside(*dialog);
    // Keep each child's last normal rectangle: a maximised or minimised window has
    // none of its own, and the saved layout wants the place it comes back to.
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
        for (int code = 0; code < WinCount; ++code) {
            QMdiSubWindow* const window = m_children[code];
            if (window == watched && !window->isMaximized() && !window->isMinimized())
                m_normalGeometry[code] = window->geometry();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::keepDialogInside(QDialog& dialog) const
{
    bool ours = false;
    for (const QWidget* up = dialog.parentWidget(); up != nullptr && !ours; up = up->parentWidget())
        ours = up == this;
    if (!ours)
        return;
    const QWidget* const viewport = mdiArea->viewport();
    const QRect area(viewport->mapToGlobal(QPoint(0, 0)), viewport->size());
    // The title bar and borders, where the window system has told them.
    const QRect outer = dialog.frameGeometry();
    const QMargins frame(dialog.geometry().left() - outer.left(), dialog.geometry().top() - outer.top(),
                         outer.right() - dialog.geometry().right(), outer.bottom() - dialog.geometry().bottom());
    const QSize least = dialog.minimumSizeHint().expandedTo(dialog.minimumSize()).grownBy(frame);
    const QRect kept = WindowPlaces::keepInside(QRectF(outer), QSizeF(least), QRectF(area)).toRect();
    if (kept != outer)
        dialog.setGeometry(kept.marginsRemoved(frame));
}

void frmMain::keyPressEvent(QKeyEvent* event)
{
    if (platform::isMenuKey(*event) && takeMenuKey(*event)) {
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

bool frmMain::takeMenuKey(const QKeyEvent& event)
{
    activateWindow();
    const Qt::KeyboardModifiers held =
        event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier);
    const QKeySequence pressed(QKeyCombination(held, static_cast<Qt::Key>(event.key())));
    QMenuBar* const bar = menuBar();
    for (QAction* const title : bar->actions()) {
        if (!title->isVisible() || !title->isEnabled() || QKeySequence::mnemonic(title->text()) != pressed)
            continue;
        if (title->menu() != nullptr)
            bar->setActiveAction(title);
        else
            title->trigger();
        return true;
    }
    // Only the shortcuts that act where the key was typed: not, say, the Close of
    // another child window's own menu.
    const QWidget* const typedIn = focusWidget() != nullptr ? focusWidget() : this;
    for (QAction* const item : findChildren<QAction*>()) {
        if (item->isEnabled() && item->shortcuts().contains(pressed) && platform::shortcutReaches(*item, *typedIn)) {
            item->trigger();
            return true;
        }
    }
    return false;
}

bool frmMain::isOpen(int code) const { return child(code) != nullptr; }

void frmMain::place(int code, std::int16_t mode)
{
    if (QMdiSubWindow* const window = child(code)) {
        if (window->isMaximized() || window->isMinimized())
            window->showNormal();
        // A saved place off the frame or without size (another screen, a hand-edited
        // "winuse") is brought back with a usable size.
        PlaceRequest request;
        request.code = code;
        request.mode = mode;
        PlaceSubWindow(*window, windowPlaces(), request, m_app.Win);
    }
}

void frmMain::bringForward(int code)
{
    if (QMdiSubWindow* const window = child(code)) {
        window->raise();
        mdiArea->setActiveSubWindow(window);
    }
}

void frmMain::openWindow(int code)
{
    showWindow(code);
}

QWidget* frmMain::showWindow(int code)
{
    switch (code) {
    case CodeDataWindow: openDataWindow(); return dataWindow();
    case CodeModelDialog: return openModelDialog();
    case CodeMonitor: return openMonitor();
    default:
        if (code >= KindDataPlot && code <= KindMAcceleration)
            m_results->OpenGraph(static_cast<GraphKind>(code));
        return window(code);
    }
}

QWidget* frmMain::window(int code) const
{
    switch (code) {
    case CodeDataWindow: return dataWindow();
    case CodeModelDialog: return modelDialog();
    case CodeMonitor: return monitorWindow();
    default: {
        const QMdiSubWindow* const sub = child(code);
        return sub != nullptr ? sub->widget() : nullptr;
    }
    }
}

void frmMain::closeWindow(int code)
{
    switch (code) {
    case CodeDataWindow: closeDataWindow(); break;
    case CodeModelDialog: closeModelDialog(); break;
    case CodeMonitor: closeMonitor(); break;
    default:
        if (QMdiSubWindow* const window = child(code))
            window->close();
        break;
    }
}

bool frmMain::graphItemEnabled(int kind) const
{
    return kind >= KindDataPlot && kind <= KindMAcceleration
           && DeriveMenuStates(m_app, MenuContext{}).graphItem[kind];
}

void frmMain::prepareDetrendedQQ()
{
    const platform::WaitCursor wait;
    CalcExpectedQuantiles(m_app.Fit);
    CalcQQBand(m_app.Fit, m_app.Curve);
}

WindowPlaces frmMain::windowPlaces()
{
    PlaceNeeds needs;
    if (const QMdiSubWindow* const data = child(CodeDataWindow)) {
        needs.dataWindow = platform::pixelsToTwips(data->minimumSizeHint());
        needs.dataPage = platform::pixelsToTwips(data->sizeHint());
    }
    needs.modelDialog = platform::pixelsToTwips(modelDialogNeed());
    // The area inside the frame's border, with room for scroll bars or without: the
    // places then fit whether or not a window reaching past the edge shows them. A
    // window is kept inside the area as its windows see it now.
    const PlaceScreen screen{platform::pixelsToTwips(mdiArea->viewport()->size()), platform::pixelsToTwips(QSize(1, 1))};
    return WindowPlaces(platform::pixelsToTwips(mdiArea->contentsRect().size()), needs, screen);
}

QSize frmMain::modelDialogNeed()
{
    if (const QMdiSubWindow* const open = child(CodeModelDialog)) {
        m_modelDialogNeed = open->minimumSizeHint();
    } else if (!m_modelDialogNeed.isValid()) {
        // A frame in the area, never shown nor added to its windows: it has the title
        // bar and borders of the area's windows, and the dialog builds every control
        // when it is made.
        const std::unique_ptr<QMdiSubWindow> frame = std::make_unique<QMdiSubWindow>(mdiArea->viewport());
        frame->setWidget(new frmModel(*this, m_desktop));
        m_modelDialogNeed = frame->minimumSizeHint();
    }
    return m_modelDialogNeed;
}

QRectF frmMain::currentRect(int code) const
{
    const QMdiSubWindow* const window = child(code);
    if (window == nullptr)
        return {};
    const QRect pixels = window->isMaximized() || window->isMinimized() ? m_normalGeometry[code]
                                                                         : window->geometry();
    return platform::pixelsToTwips(pixels);
}
