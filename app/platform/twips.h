#pragma once
// Window positions are kept in twips (1440 to the inch, as the settings file stores
// them) and converted with the screen's resolution when a window is placed.

#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>

namespace platform {

inline constexpr double TwipsPerInch = 1440.0;

// Horizontal and vertical resolution of the primary screen, in dots per inch.
double screenDpiX();
double screenDpiY();

int twipsToPixelsX(double twips);
int twipsToPixelsY(double twips);
double pixelsToTwipsX(int pixels);
double pixelsToTwipsY(int pixels);

// Left, top, width and height in twips to a pixel rectangle, and back.
QRect twipsToPixels(const QRectF& twips);
QRectF pixelsToTwips(const QRect& pixels);
QSizeF pixelsToTwips(const QSize& pixels);
QSize twipsToPixels(const QSizeF& twips);

}  // namespace platform
