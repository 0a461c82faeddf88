/*
 * Converts window places between twips and pixels at the primary screen's logical resolution,
 * asked for anew at each call, so results follow a change of screen. The rectangle and size forms
 * go through the one-number forms, each axis with its own resolution.
 */
#include "platform/twips.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace platform {

namespace {
// Without a screen (no application yet) a window is placed as on a common desktop.
constexpr double FallbackDpi = 96.0;
}  // namespace

double screenDpiX()
{
    const QScreen* const screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->logicalDotsPerInchX() : FallbackDpi;
}

double screenDpiY()
{
    const QScreen* const screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->logicalDotsPerInchY() : FallbackDpi;
}

// Rounds to the nearest pixel, halves away from zero: at 96 dpi a pixel is 15 twips, so 100 twips
// (6.67) give 7 pixels and -100 give -7.
int twipsToPixelsX(double twips) { return static_cast<int>(std::lround(twips * screenDpiX() / TwipsPerInch)); }
int twipsToPixelsY(double twips) { return static_cast<int>(std::lround(twips * screenDpiY() / TwipsPerInch)); }
double pixelsToTwipsX(int pixels) { return pixels * TwipsPerInch / screenDpiX(); }
double pixelsToTwipsY(int pixels) { return pixels * TwipsPerInch / screenDpiY(); }

QRect twipsToPixels(const QRectF& twips)
{
    // Width is rounded by itself, not taken from the rounded edges.
    return {twipsToPixelsX(twips.left()), twipsToPixelsY(twips.top()),
            twipsToPixelsX(twips.width()), twipsToPixelsY(twips.height())};
}

QRectF pixelsToTwips(const QRect& pixels)
{
    return {pixelsToTwipsX(pixels.left()), pixelsToTwipsY(pixels.top()),
            pixelsToTwipsX(pixels.width()), pixelsToTwipsY(pixels.height())};
}

QSizeF pixelsToTwips(const QSize& pixels)
{
    return {pixelsToTwipsX(pixels.width()), pixelsToTwipsY(pixels.height())};
}

QSize twipsToPixels(const QSizeF& twips)
{
    return {twipsToPixelsX(twips.width()), twipsToPixelsY(twips.height())};
}

}  // namespace platform
