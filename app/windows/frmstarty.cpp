/*
 * Shows a painted start window while events keep being processed, then loads and shows the main
 * window and closes itself. Form_Load runs this whole sequence and returns only when it is over.
 * The picture is drawn from the window's current size on each paint, with no stored state.
 */
#include "windows/frmstarty.h"

#include "windows/frmMain.h"
#include "windows/screen_centre.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QThread>

#include <cmath>

frmstarty::frmstarty(frmMain& main) : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint), m_main(main)
{
    setObjectName(QStringLiteral("frmstarty"));
    setWindowTitle(QStringLiteral("LMStavoli"));
    // close() at the end of Form_Load therefore deletes this object, so it must be created with
    // new and not be used after that call.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(420, 240);
}

void frmstarty::Form_Load(int waitMilliseconds)
{
    centreOnScreen(*this);
    show();
    // Elapsed time, not the time of day, so a start just before midnight waits as long.
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < waitMilliseconds) {
        // Handles waiting events for up to about 20 ms so the window gets painted; the short sleep
        // keeps the loop from taking a full processor core.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    m_main.MDIForm_Load();
    m_main.show();
    close();
}

void frmstarty::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, height());
    sky.setColorAt(0.0, QColor(32, 64, 112));
    sky.setColorAt(1.0, QColor(120, 170, 210));
    painter.fillRect(rect(), sky);

    // Seven centile curves fanning out with age, the picture of what the program makes.
    const double w = width();
    const double h = height();
    for (int j = -3; j <= 3; ++j) {
        QPainterPath curve;
        for (int i = 0; i <= 40; ++i) {
            const double t = i / 40.0;
            // With the height of 240, the median falls from y = 204 at t = 0 to y = 96 at t = 1; y
            // grows downwards, so the curve rises.
            const double median = h * (0.85 - 0.45 * std::sqrt(t));
            // The spacing widens 2.5 times from left to right: for j = 3 and height 240 it goes
            // from 18 to 45 pixels. Subtracting it puts positive j above the median.
            const double spread = h * 0.025 * (1.0 + 1.5 * t) * j;
            const QPointF p(w * (0.08 + 0.84 * t), median - spread);
            if (i == 0)
                curve.moveTo(p);
            else
                curve.lineTo(p);
        }
        painter.setPen(QPen(j == 0 ? QColor(255, 255, 255) : QColor(255, 255, 255, 140), j == 0 ? 2.5 : 1.2));
        painter.drawPath(curve);
    }

    QFont title = font();
    title.setPointSize(28);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(Qt::white);
    painter.drawText(rect().adjusted(0, 16, 0, 0), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("LMStavoli"));
    QFont subtitle = font();
    subtitle.setPointSize(10);
    painter.setFont(subtitle);
    painter.drawText(rect().adjusted(0, 0, 0, -12), Qt::AlignHCenter | Qt::AlignBottom,
                     QStringLiteral("Age-related reference centiles by the LMS method"));
}
