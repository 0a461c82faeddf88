#pragma once
// Window capture and printing: the picture of a window with or without its frame, the
// placement of a picture on the printable area of a page (orientation and scale), and the
// drawing of it on a printer. Used by File > Print Active Window; holds nothing between calls.

#include <QImage>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <vector>

class QPainter;
class QPrinter;
class QWidget;

namespace platform {

// HIMETRIC: the unit picture and page sizes are compared in, 0.01 mm.
inline constexpr double HimetricPerInch = 2540.0;

// A part of a captured window that paints itself (a chart control): printed by its own
// drawing at the printer's resolution in place of its pixels, so that its lines and text
// stay sharp. `paint` draws the part as shown on screen, scaled into the target rectangle
// of the painter; it draws nothing once the control is gone.
struct DrawnPart {
    QRectF rect;                 // where the part lies in the picture, logical pixels
    std::vector<QRectF> covers;  // the part's own child widgets (a record label): printed as pixels over it
    std::function<void(QPainter&, const QRectF&)> paint;
};

// A captured picture: its pixels and the resolution of the screen they were taken from,
// which gives its printed size, and the parts that paint themselves.
struct WindowPicture {
    QImage image;
    std::vector<DrawnPart> parts;
    double dpiX = 96.0;
    double dpiY = 96.0;
    bool isNull() const { return image.isNull() || image.width() <= 0 || image.height() <= 0; }
    // Width and height in HIMETRIC, as whole numbers.
    QSizeF himetric() const;
};

// GrabFormImage: the whole window, frame and caption included. A sub-window of the main
// window's workspace is taken with the frame its style draws; a window whose frame belongs
// to the platform (a top-level window), whose pixels the program cannot read, gets its
// caption and border drawn by us around the client picture. A minimised window or one of
// no area gives a null picture.
WindowPicture GrabFormImage(QWidget& window);
// GrabFormClientImage: the client area only (the sub-window's widget).
WindowPicture GrabFormClientImage(QWidget& window);

enum class PageOrientation : int { Portrait = 1, Landscape = 2 };

// Where a picture goes on the page: the orientation to set and the printed size in
// HIMETRIC, its top-left corner at the top-left corner of the printable area.
struct PagePlacement {
    PageOrientation orientation = PageOrientation::Portrait;
    QSizeF size;
    bool scaled = false;  // false: the picture's own size
};

// The fitting of a picture (HIMETRIC) into the printable area measured in the printer's
// orientation before any change (HIMETRIC):
// - portrait when the picture is at least as tall as wide, or no wider than the area;
//   landscape otherwise;
// - its own size when it fits the area; else scaled with its proportions kept to the full
//   width of the area when its width-to-height ratio is at least the area's, otherwise to
//   the full height.
// A picture or area with no extent gives a placement of size 0 (nothing to print).
PagePlacement FitPictureToPage(const QSizeF& picture, const QSizeF& printable);

// The printable area of the printer in HIMETRIC, in its current orientation.
QSizeF PrintableHimetric(const QPrinter& printer);

// PrintPictureToPage: sets the printer's orientation by FitPictureToPage and prints the
// picture as one page, which ends the print job. Returns false, with no job left open,
// when there is nothing to print (a null picture, a placement of no size) or the printer
// cannot be started (no printer, a file that cannot be written).
bool PrintPictureToPage(QPrinter& printer, const WindowPicture& picture);

// Draws the picture at its placement on a painter whose origin is the top-left corner of
// the printable area, `dotsPerInch` device units to the inch: the pixels of what does
// not paint itself (the frame and caption, other controls), then each part by its own
// drawing, then the pixels of the controls over it.
void DrawPictureAtPlacement(QPainter& painter, const WindowPicture& picture,
                            const PagePlacement& placement, double dotsPerInch);

}  // namespace platform
