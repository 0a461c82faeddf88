/*
 * Prints a picture of a window and copies a window's chart to the clipboard. Printing asks about
 * the border, grabs the picture, lets the caller's chooser set up the printer and then prints;
 * each step can end the job.
 */
#include "windows/print_window.h"

#include "platform/chart_view.h"
#include "platform/modal.h"
#include "platform/window_print.h"

#include <QPrintDialog>
#include <QPrinter>

bool ShowPrintDialog(QPrinter& printer, QWidget* parent)
{
    QPrintDialog dialog(&printer, parent);
    return platform::showModal(dialog) == QDialog::Accepted;
}

void PrintActiveWindow(QWidget* active, Messages& messages, const PrinterChooser& choose)
{
    const Messages::Answer answer = messages.ask(BorderQuestion, Messages::Buttons::YesNoCancel);
    if (answer == Messages::Answer::Cancel)
        return;
    platform::WindowPicture picture;
    if (active != nullptr)
        picture = answer == Messages::Answer::Yes ? platform::GrabFormImage(*active)
                                                  : platform::GrabFormClientImage(*active);
    // The picture is also null when there was no active window, so both cases share this message
    // and the printer is never asked for.
    if (picture.isNull()) {
        messages.show(PrintingFailedText, ProgramTitle);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    if (!choose(printer))
        return;
    if (!platform::PrintPictureToPage(printer, picture))
        messages.show(PrintingFailedText, ProgramTitle);
}

bool CopyWindowChart(QWidget* window)
{
    if (window == nullptr)
        return false;
    // The window may itself be the chart, which findChild would miss because it searches only
    // descendants.
    auto* chart = qobject_cast<chart::ChartView*>(window);
    if (chart == nullptr)
        chart = window->findChild<chart::ChartView*>();
    if (chart == nullptr)
        return false;
    chart->setRenderAction(chart::RenderAction::CopyToClipboard);
    return true;
}
