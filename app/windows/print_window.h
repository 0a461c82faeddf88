#pragma once
// File > Print Active Window: the border question, the capture of the active window, the
// print dialog and the page; and Edit > Copy of a chart window. Called by the main window's File menu with its active child
// window; the printer is chosen through a replaceable chooser so that a test prints to PDF.

#include "data/messages.h"

#include <QString>

#include <functional>

class QPrinter;
class QWidget;

inline const QString BorderQuestion = QStringLiteral("Including window border in copied image?");
inline const QString PrintingFailedText = QStringLiteral("Printing failed.");

// Lets the user choose and set up the printer; false when the choice was cancelled.
using PrinterChooser = std::function<bool(QPrinter&)>;

// The toolkit's print dialog, shown modal through the platform (tests can answer it).
bool ShowPrintDialog(QPrinter& printer, QWidget* parent);

// The road: asks BorderQuestion (Yes, No, Cancel; Cancel ends it), captures `active` with
// its frame (Yes) or its client area (No), lets `choose` set up the printer (a cancel ends
// the road without a word) and prints the picture as one page. No window, a window with
// no area (minimised), no usable printer or a failed print show PrintingFailedText and
// leave no print job open.
void PrintActiveWindow(QWidget* active, Messages& messages, const PrinterChooser& choose);

// Edit > Copy on a chart window: the chart control in `window` (a result window or its
// workspace frame) puts its picture on the clipboard (ChartRenderAction 4). False, and the
// clipboard untouched, when the window holds no chart.
bool CopyWindowChart(QWidget* window);
