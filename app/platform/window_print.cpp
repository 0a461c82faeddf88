#include "platform/window_print.h"

#include <QFontMetrics>
#include <QMdiSubWindow>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QWidget>

#include <cmath>

namespace platform {

QSizeF WindowPicture::himetric() const
{
    if (isNull())
        return {};
    const QSizeF logical = image.deviceIndependentSize();
    return {std::round(logical.width() / dpiX * HimetricPerInch), std::round(logical.height() / dpiY * HimetricPerInch)};
}

namespace {

bool hasNoArea(const QWidget& window)
{
    return window.isMinimized() || window.width() <= 0 || window.height() <= 0;
}

WindowPicture pictureOf(const QWidget& window, QImage image)
{
    WindowPicture picture;
    picture.image = std::move(image);
    picture.dpiX = window.logicalDpiX() > 0 ? window.logicalDpiX() : 96.0;
    picture.dpiY = window.logicalDpiY() > 0 ? window.logicalDpiY() : 96.0;
    return picture;
}

// The frame a top-level window shows, drawn around its client picture: a border and a
// caption bar with the window's title.
QImage withDrawnFrame(const QWidget& window, const QImage& client)
{
    constexpr int Border = 4;
    const QFontMetrics fm(window.font());
    const int caption = fm.height() + 8;
    const qreal dpr = client.devicePixelRatio();
    const QSize logicalClient = client.deviceIndependentSize().toSize();
    const QSize outer(logicalClient.width() + 2 * Border, logicalClient.height() + caption + 2 * Border);
    QImage framed(outer * dpr, QImage::Format_ARGB32_Premultiplied);
    framed.setDevicePixelRatio(dpr);
    framed.fill(QColor(0x80, 0x80, 0x80));
    QPainter p(&framed);
    p.fillRect(QRect(Border, Border, logicalClient.width(), caption), QColor(0x2B, 0x57, 0x9A));
    p.setPen(Qt::white);
    p.setFont(window.font());
    p.drawText(QRect(Border + 6, Border, logicalClient.width() - 12, caption), Qt::AlignVCenter | Qt::AlignLeft,
               fm.elidedText(window.windowTitle(), Qt::ElideRight, logicalClient.width() - 12));
    p.drawImage(QPointF(Border, Border + caption), client);
    p.end();
    return framed;
}

}  // namespace

WindowPicture GrabFormClientImage(QWidget& window)
{
    if (hasNoArea(window))
        return {};
    QWidget* client = &window;
    if (auto* const sub = qobject_cast<QMdiSubWindow*>(&window); sub != nullptr && sub->widget() != nullptr)
        client = sub->widget();
    if (client->width() <= 0 || client->height() <= 0)
        return {};
    return pictureOf(window, client->grab().toImage());
}

WindowPicture GrabFormImage(QWidget& window)
{
    if (hasNoArea(window))
        return {};
    if (qobject_cast<QMdiSubWindow*>(&window) != nullptr || !window.isWindow())
        return pictureOf(window, window.grab().toImage());
    return pictureOf(window, withDrawnFrame(window, window.grab().toImage()));
}

PagePlacement FitPictureToPage(const QSizeF& picture, const QSizeF& printable)
{
    PagePlacement placement;
    const double w = picture.width();
    const double h = picture.height();
    const double pw = printable.width();
    const double ph = printable.height();
    // A picture or page of no extent would divide by zero below: nothing is printed.
    if (!(w > 0.0) || !(h > 0.0) || !(pw > 0.0) || !(ph > 0.0))
        return placement;
    const double ratio = w / h;
    placement.orientation = (h >= w || w <= pw) ? PageOrientation::Portrait : PageOrientation::Landscape;
    if (w <= pw && h <= ph) {
        placement.size = QSizeF(w, h);
    } else if (ratio >= pw / ph) {
        placement.size = QSizeF(pw, pw / ratio);
        placement.scaled = true;
    } else {
        placement.size = QSizeF(ph * ratio, ph);
        placement.scaled = true;
    }
    return placement;
}

QSizeF PrintableHimetric(const QPrinter& printer)
{
    constexpr double HimetricPerMillimetre = 100.0;
    return printer.pageLayout().paintRect(QPageLayout::Millimeter).size() * HimetricPerMillimetre;
}

void DrawPictureAtPlacement(QPainter& painter, const WindowPicture& picture, const PagePlacement& placement,
                            double dotsPerInch)
{
    const double toDevice = dotsPerInch / HimetricPerInch;
    const QRectF target(0.0, 0.0, placement.size.width() * toDevice, placement.size.height() * toDevice);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, placement.scaled);
    painter.drawImage(target, picture.image);
}

bool PrintPictureToPage(QPrinter& printer, const WindowPicture& picture)
{
    if (picture.isNull())
        return false;
    // The printable area is measured once, in the orientation the printer has now.
    const PagePlacement placement = FitPictureToPage(picture.himetric(), PrintableHimetric(printer));
    if (placement.size.isEmpty())
        return false;
    printer.setPageOrientation(placement.orientation == PageOrientation::Landscape ? QPageLayout::Landscape
                                                                                   : QPageLayout::Portrait);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;  // no printer, or its file cannot be written: no job was started
    DrawPictureAtPlacement(painter, picture, placement, printer.resolution());
    return painter.end();
}

}  // namespace platform
