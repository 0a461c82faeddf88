/*
 * Captures a window as pixels plus a list of the charts in it, then fits that picture to a page
 * and draws it there. The grab functions build the WindowPicture; PrintPictureToPage takes its
 * size in HIMETRIC, chooses orientation and scale, starts the painter and hands over to
 * DrawPictureAtPlacement. Part rectangles are kept in logical pixels of the picture, so the origin
 * given at capture has to match where the client pixels lie.
 */
#include "platform/window_print.h"

#include "platform/chart_view.h"

#include <QFontMetrics>
#include <QMdiSubWindow>
#include <QPageLayout>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QRegion>
#include <QWidget>

#include <cmath>

namespace platform {

QSizeF WindowPicture::himetric() const
{
    if (isNull())
        return {};
    // Logical pixels, not stored ones, go with the logical dpi: an image 1920 pixels wide at a
    // device ratio of 2 counts as 960, and at 96 dpi that is 10 inches, or 25400.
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
    // himetric() divides by these, so a window that reports no resolution is taken as 96 dpi.
    picture.dpiX = window.logicalDpiX() > 0 ? window.logicalDpiX() : 96.0;
    picture.dpiY = window.logicalDpiY() > 0 ? window.logicalDpiY() : 96.0;
    return picture;
}

// The chart controls inside `root` as parts of its picture, `origin` being where root's
// top-left corner lies in the picture.
std::vector<DrawnPart> drawnPartsOf(QWidget& root, QPoint origin)
{
    std::vector<DrawnPart> parts;
    QList<chart::ChartView*> views = root.findChildren<chart::ChartView*>();
    // findChildren looks only below root, so a root that is itself a chart has to be added here.
    if (auto* const self = qobject_cast<chart::ChartView*>(&root))
        views.prepend(self);
    for (chart::ChartView* const view : views) {
        // Visibility is judged relative to root, not to the screen: a chart hidden within root is
        // left out, while one whose root is covered or not yet shown still counts.
        if (!view->isVisibleTo(&root) || view->width() <= 0 || view->height() <= 0)
            continue;
        DrawnPart part;
        const QPoint at = view->mapTo(&root, QPoint(0, 0)) + origin;
        part.rect = QRectF(at, QSizeF(view->size()));
        // Direct children are enough, since a child's rectangle takes in whatever it shows of its
        // own children. Child windows such as popups are not in the grabbed pixels and are
        // skipped.
        for (QObject* const object : view->children()) {
            auto* const child = qobject_cast<QWidget*>(object);
            if (child != nullptr && !child->isWindow() && child->isVisibleTo(view))
                part.covers.emplace_back(QRectF(child->mapTo(&root, QPoint(0, 0)) + origin, QSizeF(child->size())));
        }
        // The picture can outlive the chart, so the closure holds a guarded pointer, which turns
        // null when the chart is destroyed.
        part.paint = [guard = QPointer<chart::ChartView>(view)](QPainter& painter, const QRectF& target) {
            if (guard)
                guard->renderAsShown(painter, target);
        };
        parts.push_back(std::move(part));
    }
    return parts;
}

constexpr int DrawnBorder = 4;

// Used both to draw the frame and to offset the parts in GrabFormImage; if the two heights
// differed, charts would print beside their own pixels.
int drawnCaptionHeight(const QWidget& window) { return QFontMetrics(window.font()).height() + 8; }

// The frame a top-level window shows, drawn around its client picture: a border and a
// caption bar with the window's title.
QImage withDrawnFrame(const QWidget& window, const QImage& client)
{
    constexpr int Border = DrawnBorder;
    const QFontMetrics fm(window.font());
    const int caption = drawnCaptionHeight(window);
    const qreal dpr = client.devicePixelRatio();
    const QSize logicalClient = client.deviceIndependentSize().toSize();
    // A client of 400 by 300 with a caption of 24 gives 408 by 332: a border on each side, and the
    // caption above the client.
    const QSize outer(logicalClient.width() + 2 * Border, logicalClient.height() + caption + 2 * Border);
    // Allocated in stored pixels and then given the client's device ratio, so the painting below
    // works in logical units and the client keeps its full resolution.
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
    // The pixels come from the client, the resolution from the window around it.
    WindowPicture picture = pictureOf(window, client->grab().toImage());
    picture.parts = drawnPartsOf(*client, QPoint(0, 0));
    return picture;
}

WindowPicture GrabFormImage(QWidget& window)
{
    if (hasNoArea(window))
        return {};
    // A sub-window or an embedded widget draws all it shows, so a plain grab is complete and its
    // parts need no offset.
    if (qobject_cast<QMdiSubWindow*>(&window) != nullptr || !window.isWindow()) {
        WindowPicture picture = pictureOf(window, window.grab().toImage());
        picture.parts = drawnPartsOf(window, QPoint(0, 0));
        return picture;
    }
    WindowPicture picture = pictureOf(window, withDrawnFrame(window, window.grab().toImage()));
    picture.parts = drawnPartsOf(window, QPoint(DrawnBorder, DrawnBorder + drawnCaptionHeight(window)));
    return picture;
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
    // With a printable area of 19000 by 27700, a picture of 25400 by 12700 is wider than both its
    // height and the area, so it goes landscape.
    placement.orientation = (h >= w || w <= pw) ? PageOrientation::Portrait : PageOrientation::Landscape;
    if (w <= pw && h <= ph) {
        placement.size = QSizeF(w, h);
    } else if (ratio >= pw / ph) {
        // The area is still the one measured before the turn: that same picture, of ratio 2, gets
        // 19000 by 9500.
        placement.size = QSizeF(pw, pw / ratio);
        placement.scaled = true;
    } else {
        // A picture of 20000 by 40000 has ratio 0.5, below the area's 0.69, so the height decides:
        // 13850 by 27700.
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
    const QSizeF logical = picture.image.deviceIndependentSize();
    // Without parts the pixels are the whole picture; an image of no size must also stop here,
    // before the divisions below.
    if (picture.parts.empty() || logical.isEmpty()) {
        painter.drawImage(target, picture.image);
        return;
    }
    const double sx = target.width() / logical.width();
    const double sy = target.height() / logical.height();
    const auto onPage = [&](const QRectF& r) {
        return QRectF(target.left() + r.left() * sx, target.top() + r.top() * sy, r.width() * sx, r.height() * sy);
    };
    const double dpr = picture.image.devicePixelRatio();
    // Source rectangles of drawImage count stored pixels, so logical ones are multiplied by the
    // device ratio.
    const auto inImage = [dpr](const QRectF& r) { return QRectF(r.topLeft() * dpr, r.size() * dpr); };

    // The pixels of what does not paint itself; none at all when the parts fill the
    // picture (a chart window printed without its frame).
    QRegion rest(QRect(QPoint(0, 0), logical.toSize()));
    for (const DrawnPart& part : picture.parts)
        rest -= part.rect.toAlignedRect();
    if (!rest.isEmpty()) {
        // Works on a copy because the covers are cut from the untouched picture further down. A
        // ratio of 1 makes the painter's units stored pixels, as inImage gives them.
        QImage base = picture.image.copy();
        base.setDevicePixelRatio(1.0);
        QPainter blank(&base);
        // Blanks the charts' pixels, which would otherwise show wherever a part's own drawing
        // leaves the page unpainted.
        for (const DrawnPart& part : picture.parts)
            blank.fillRect(inImage(part.rect), Qt::white);
        blank.end();
        painter.drawImage(target, base);
    }
    for (const DrawnPart& part : picture.parts) {
        // Save and restore keep the clip, and whatever the part changes on the painter, away from
        // its covers and the next part. Covers come after the part, or its drawing would hide
        // them.
        painter.save();
        painter.setClipRect(onPage(part.rect), Qt::IntersectClip);
        part.paint(painter, onPage(part.rect));
        painter.restore();
        for (const QRectF& cover : part.covers)
            painter.drawImage(onPage(cover), picture.image, inImage(cover));
    }
}

bool PrintPictureToPage(QPrinter& printer, const WindowPicture& picture)
{
    if (picture.isNull())
        return false;
    // The printable area is measured once, in the orientation the printer has now.
    const PagePlacement placement = FitPictureToPage(picture.himetric(), PrintableHimetric(printer));
    if (placement.size.isEmpty())
        return false;
    // Set before begin(), which starts the first page, so that this page already has the
    // orientation.
    printer.setPageOrientation(placement.orientation == PageOrientation::Landscape ? QPageLayout::Landscape
                                                                                   : QPageLayout::Portrait);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;  // no printer, or its file cannot be written: no job was started
    DrawPictureAtPlacement(painter, picture, placement, printer.resolution());
    return painter.end();
}

}  // namespace platform
