#include "windows/frmMoni.h"

#include "model/model_history.h"
#include "platform/grid.h"
#include "platform/wait_cursor.h"
#include "windows/frmModel.h"
#include "windows/print_window.h"
#include "windows/window_layout.h"
#include "windows/result_windows.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <algorithm>

namespace {

// The title row: 23 blanks, "edf", 19 blanks, "Age".
const QString TitleRow = QString(23, u' ') + QStringLiteral("edf") + QString(19, u' ')
                         + QStringLiteral("Age");
// The one column is as wide as this many "0" in the window's font.
constexpr int ColumnCharacters = 86;

// False when nothing could be printed: no printer, or a page the printer refused (the job
// is then aborted, so that none is left open).
bool printOnDefaultPrinter(const std::vector<QStringList>& pages)
{
    QPrinter printer;
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    painter.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    const int lineHeight = painter.fontMetrics().lineSpacing();
    for (std::size_t p = 0; p < pages.size(); ++p) {
        if (p > 0 && !printer.newPage()) {
            printer.abort();
            return false;
        }
        int y = lineHeight;
        for (const QString& line : pages[p]) {
            painter.drawText(0, y, line);
            y += lineHeight;
        }
    }
    return painter.end();
}

}  // namespace

frmMoni::frmMoni(FrameHost& frame, Desktop& desktop)
    : printPages(printOnDefaultPrinter), m_frame(frame), m_desktop(desktop), m_app(desktop.app)
{
    setObjectName(QStringLiteral("frmMoni"));
    setWindowTitle(QStringLiteral("Monitor"));
    setAttribute(Qt::WA_DeleteOnClose);
    GrdMoni = new platform::Grid(this);
    GrdMoni->setObjectName(QStringLiteral("GrdMoni"));
    GrdMoni->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    PicButton = new QWidget(this);
    const auto button = [this](const char* caption) {
        auto* const b = new QPushButton(QString::fromLatin1(caption), PicButton);
        b->setAutoDefault(false);
        return b;
    };
    cmdPlot = button("Plot");
    cmdRefit = button("Re-fit");
    lblSort = new QLabel(QStringLiteral("Sort Deviance"), PicButton);
    optYes = new QRadioButton(QStringLiteral("Yes"), PicButton);
    optNo = new QRadioButton(QStringLiteral("No"), PicButton);
    optNo->setChecked(true);
    cmdPrint = button("Print");
    cmdClose = button("Close");
    cmdClear = button("Clear");
    cmdPlot->setEnabled(false);

    connect(cmdPlot, &QPushButton::clicked, this, &frmMoni::cmdPlot_Click);
    connect(cmdRefit, &QPushButton::clicked, this, &frmMoni::cmdRefit_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmMoni::cmdPrint_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmMoni::cmdClose_Click);
    connect(cmdClear, &QPushButton::clicked, this, &frmMoni::cmdClear_Click);
    connect(optYes, &QRadioButton::clicked, this, &frmMoni::optYes_Click);
    connect(optNo, &QRadioButton::clicked, this, &frmMoni::optNo_Click);
}

void frmMoni::Form_Load()
{
    m_app.Win.WinMonitorOpen = 1;
    // Its saved place, or its own place beside the model dialog in the other modes.
    if (auto* const window = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        PlaceRequest request;
        request.code = CodeMonitor;
        request.mode = m_app.Win.WinLayoutMode;
        PlaceSubWindow(*window, m_frame.windowPlaces(), request, m_app.Win);
    }
    m_stripHeight = fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) / 3
                    + fontMetrics().height();
    InitGrd();
    refill();
    // The chart of the last loop stays within reach when the monitor is opened again.
    cmdPlot->setEnabled(m_app.Mon.MonPlotAvailable == 1);
    resizeEvent(nullptr);
}

void frmMoni::InitGrd()
{
    GrdMoni->setFixedCols(0);
    // The title and the criterion header stay in place and cannot be selected.
    GrdMoni->setFixedRows(2);
    GrdMoni->setFixedRowAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    GrdMoni->setColCount(1);
    GrdMoni->setRowCount(GridRows);
    GrdMoni->setColWidth(0, QFontMetrics(GrdMoni->font()).horizontalAdvance(
                                QString(ColumnCharacters, u'0')));
    GrdMoni->setText(0, 0, TitleRow);
    GrdMoni->setText(1, 0, SetMonitorHeader(m_app.Mon.MonCriterion));
    m_app.Mon.MonSorted = optNo->isChecked() ? 0 : 1;
}

void frmMoni::refill()
{
    const platform::WaitCursor wait;
    const QStringList rows = FillMonitorGrid(m_app.Mon);
    for (qsizetype i = 0; i < rows.size() && i + 1 < GridRows; ++i)
        GrdMoni->setText(static_cast<int>(i + 1), 0, rows[i]);
    for (int row = static_cast<int>(rows.size()) + 1; row < GridRows; ++row) {
        if (GrdMoni->text(row, 0).isEmpty())
            break;
        GrdMoni->setText(row, 0, QString());
    }
}

void frmMoni::follow(frmModel& model)
{
    connect(&model, &frmModel::historyLineAdded, this, &frmMoni::refill, Qt::UniqueConnection);
    connect(&model, &frmModel::criterionChanged, this, &frmMoni::refill, Qt::UniqueConnection);
    connect(&model, &frmModel::devianceChartAvailable, cmdPlot, &QPushButton::setEnabled,
            Qt::UniqueConnection);
}

void frmMoni::resizeEvent(QResizeEvent* event)
{
    if (event != nullptr)
        QWidget::resizeEvent(event);
    const int h = height() - m_stripHeight;
    if (h > 0)
        GrdMoni->setGeometry(0, 0, width(), h);
    PicButton->setGeometry(0, GrdMoni->height(), width(), m_stripHeight);
    // The controls in one row along the strip; when it is short the buttons give way,
    // the sort label and options keep their width.
    const QList<QWidget*> strip{cmdPlot, cmdRefit, lblSort, optYes, optNo, cmdPrint, cmdClose, cmdClear};
    int buttons = 0, others = 0;
    for (const QWidget* const w : strip)
        (qobject_cast<const QPushButton*>(w) != nullptr ? buttons : others) += w->sizeHint().width() + 4;
    const int room = std::max(0, width() - others - 4);
    const double scale = buttons > room ? static_cast<double>(room) / buttons : 1.0;
    int x = 2;
    for (QWidget* const w : strip) {
        const bool button = qobject_cast<const QPushButton*>(w) != nullptr;
        const int w1 = static_cast<int>((w->sizeHint().width() + 4) * (button ? scale : 1.0));
        w->setGeometry(x, 2, std::max(0, w1 - 4), m_stripHeight - 4);
        x += w1;
    }
}

void frmMoni::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    event->accept();
}

void frmMoni::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    m_app.Win.WinMonitorOpen = 0;
}

void frmMoni::setSorted(std::int16_t sorted)
{
    if (m_app.Mon.MonSorted == sorted)
        return;
    m_app.Mon.MonSorted = sorted;
    refill();
}

void frmMoni::optYes_Click() { setSorted(1); }
void frmMoni::optNo_Click() { setSorted(0); }

void frmMoni::cmdClear_Click()
{
    ClearMonitorHistory(m_app.Mon);
    refill();
}

void frmMoni::cmdClose_Click()
{
    if (auto* const window = qobject_cast<QMdiSubWindow*>(parentWidget()))
        window->close();
    else
        close();
}

void frmMoni::cmdPlot_Click()
{
    if (m_app.Win.WinDevOpen == 1)
        return;
    m_frame.resultWindows().OpenDevianceWindow();
}

void frmMoni::cmdPrint_Click()
{
    QStringList models;
    for (std::int32_t j = 1; j <= m_app.Mon.MonCount; ++j)
        models.append(GrdMoni->text(j + 1, 0));
    bool printed = false;
    try {
        printed = printPages(MonitorPrintPages({GrdMoni->text(0, 0), GrdMoni->text(1, 0)}, models));
    } catch (const std::exception&) {
        printed = false;
    }
    if (!printed)
        m_desktop.messages.show(PrintingFailedText, ProgramTitle);
}

void frmMoni::EditCopyMonitor()
{
    QString text = GrdMoni->text(0, 0) + u'\n' + GrdMoni->text(1, 0) + u'\n';
    for (std::int32_t i = 1; i <= m_app.Mon.MonCount; ++i)
        text += GrdMoni->text(i + 1, 0) + u'\n';
    QApplication::clipboard()->clear();
    QApplication::clipboard()->setText(text);
}

void frmMoni::selectAllRows()
{
    // The rows of the stored models, below the title and the criterion header, so that
    // a Re-fit that follows takes the first model. The selection is the monitor's own
    // mark: the data window's Select All mark stays as it is, so that the data window's
    // Cut and Clear never act on every record after a Select All in this window.
    GrdMoni->setSelection(2, 0, m_app.Mon.MonCount + 1, 0);
}

void frmMoni::cmdRefit_Click()
{
    const MonState& mon = m_app.Mon;
    const int r = GrdMoni->selStartRow();
    if (r <= 1 || r > mon.MonCount + 1)
        return;
    const std::int32_t line = mon.MonSorted == 0 ? r - 1 : mon.MonSortTag[r - 1];
    frmModel* const model = m_frame.showWindowAs<frmModel>(CodeModelDialog);
    if (model == nullptr)
        return;
    model->loadListedModel(ReadListedModel(mon.MonLines[line]));
    model->cmdFit_Click();
}
