/*
 * Hosts one chart in a window and passes what happens to it on to the window set. Point hits,
 * focus and redraw requests arrive as chart signals, resizing through an event filter, and closing
 * through closeEvent. Each report first tests the pointer to the set, which detach() clears, so a
 * window that outlives the set falls silent. The small warning window reports its closing in the
 * same way.
 */
#include "windows/frmResult.h"

#include "platform/chart_view.h"
#include "windows/result_window_set.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QVBoxLayout>

frmResult::frmResult(GraphKind kind, ResultWindowSet& set) : m_kind(kind), m_set(&set)
{
    // The kind indexes this table directly, so the order must follow GraphKind and the kind may
    // not exceed 10. The empty entry fills index 0.
    static const char* const names[] = {"",          "frmtyGraph", "frmzGraph", "frmqqGraph",
                                        "frmqGraph", "frmlGraph",  "frmmGraph", "frmsGraph",
                                        "frmcGraph", "frmvmGraph", "frmamGraph"};
    setObjectName(QString::fromLatin1(names[kind]));
    chart = new chart::ChartView(this);
    auto* const layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(chart);
    if (isPointWindow()) {
        // Over the chart, not in the layout: it sits beside the identified symbol.
        Text1 = new QLineEdit(chart);
        Text1->setObjectName(QStringLiteral("Text1"));
        Text1->setReadOnly(true);
        Text1->setFrame(false);
        Text1->setFocusPolicy(Qt::NoFocus);
        Text1->hide();
    }
    chart->installEventFilter(this);
    connect(chart, &chart::ChartView::PointHit, this, [this](int, int point) {
        if (m_set != nullptr)
            m_set->pointHit(m_kind, point);
    });
    connect(chart, &chart::ChartView::FocusWindow, this, [this] {
        if (m_set != nullptr)
            m_set->chartFocus(m_kind);
    });
    connect(chart, &chart::ChartView::Redraw, this, [this] {
        if (m_set != nullptr)
            m_set->chartRedraw(m_kind);
    });
}

bool frmResult::isPointWindow() const
{
    return m_kind == KindDataPlot || m_kind == KindZScores || m_kind == KindDetrendedQQ;
}

// The width comes from the count and not from the text: with zeros = 5 the box is as wide as
// "00000" whatever it shows. The position is left alone; moveLabel() sets it. Windows without a
// label ignore the call.
void frmResult::showLabel(const QString& text, int zeros)
{
    if (Text1 == nullptr)
        return;
    const QFontMetrics metrics(Text1->font());
    Text1->setText(text);
    Text1->resize(metrics.horizontalAdvance(QString(zeros, QLatin1Char('0'))),
                  metrics.boundingRect(QStringLiteral("k")).height() + 2);
    Text1->show();
    Text1->raise();
}

void frmResult::moveLabel(QPoint topLeft)
{
    if (Text1 != nullptr)
        Text1->move(topLeft);
}

void frmResult::hideLabel()
{
    if (Text1 != nullptr)
        Text1->hide();
}

// Asks isHidden() rather than isVisible(), which would also be false while the window itself is
// not shown.
bool frmResult::labelVisible() const { return Text1 != nullptr && !Text1->isHidden(); }

QSize frmResult::sizeHint() const { return chart->sizeHint(); }

bool frmResult::eventFilter(QObject* watched, QEvent* event)
{
    // The chart takes its new size after its filters have run: the points are laid out
    // for the size it is about to have.
    if (watched == chart && event->type() == QEvent::Resize && m_set != nullptr) {
        const QSize size = static_cast<QResizeEvent*>(event)->size();
        // The model must have the new size before the set hears of it, since the set works from
        // the model when it lays out the points.
        chart->model().setControlSize(size.width(), size.height());
        m_set->windowResized(*this);
    }
    return QWidget::eventFilter(watched, event);
}

void frmResult::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // An ignored close leaves the window open and is not reported. The flag is set before the
    // call, so a further close, even one made from within windowUnloaded(), is not reported twice.
    if (event->isAccepted() && !m_unloaded && m_set != nullptr) {
        m_unloaded = true;
        m_set->windowUnloaded(*this);
    }
}

frmWarning::frmWarning(ResultWindowSet& set) : m_set(&set)
{
    setObjectName(QStringLiteral("frmWarning"));
    setWindowTitle(QStringLiteral("Message"));
    lblWarning = new QLabel(CentilesWarningText, this);
    lblWarning->setObjectName(QStringLiteral("lblWarning"));
    auto* const layout = new QVBoxLayout(this);
    layout->addWidget(lblWarning);
}

void frmWarning::closeEvent(QCloseEvent* event)
{
    // The base class settles first whether the close is accepted; only then is the set told that
    // the warning has gone.
    QWidget::closeEvent(event);
    if (event->isAccepted() && m_set != nullptr)
        m_set->warningUnloaded();
}
