// File > Print Active Window: the border question, the capture, the printer chosen and the
// page printed (to PDF here), and the failures that say "Printing failed.".

#include "windows/print_window.h"

#include "platform/chart_view.h"
#include "platform/modal.h"
#include "platform/window_print.h"
#include "desktop_fixture.h"
#include "support/recording_messages.h"
#include "support/scripted_dialogs.h"
#include "support/screens_folder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

using Answer = Messages::Answer;

// A chart window in a workspace: a line and a title, as a result window shows.
class PrintRoad : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        area.resize(900, 700);
        auto* const chart = new chart::ChartView;
        chart::ChartModel& m = chart->model();
        m.setRenderAction(chart::RenderAction::Suspend);
        m.setSetCount(1);
        m.setPointCount(3);
        m.setCurrentSet(1);
        for (int p = 1; p <= 3; ++p) {
            m.setCurrentPoint(p);
            m.setPointX(p);
            m.setPointValue(p * p);
        }
        m.setGraphTitle(QStringLiteral("M Curve"));
        m.setLeftTitle(QStringLiteral("M"));
        m.setBottomTitle(QStringLiteral("Age"));
        m.setRenderAction(chart::RenderAction::Draw);
        window = area.addSubWindow(chart);
        window->setWindowTitle(QStringLiteral("M Curve"));
        window->resize(520, 400);
        area.show();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    }

    // A chooser that prints to a PDF file in A4 portrait, counting its calls.
    PrinterChooser toPdf(const QString& path)
    {
        return [this, path](QPrinter& printer) {
            ++chosen;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            printer.setPageSize(QPageSize(QPageSize::A4));
            printer.setPageOrientation(QPageLayout::Portrait);
            return true;
        };
    }
    QString pdf(const QString& name) const { return folder.filePath(name); }

    // The application exists before the widgets below are made.
    struct Application {
        Application() { ensureApplication(); }
    } application;
    QTemporaryDir folder;
    QMdiArea area;
    QMdiSubWindow* window = nullptr;
    RecordingMessages messages;
    int chosen = 0;
};

TEST_F(PrintRoad, CancelPrintsNothing)
{
    messages.script({Answer::Cancel});
    PrintActiveWindow(window, messages, toPdf(pdf("cancel.pdf")));
    EXPECT_EQ(chosen, 0);
    EXPECT_FALSE(QFile::exists(pdf("cancel.pdf")));
    ASSERT_EQ(messages.entries().size(), 1u);
    EXPECT_EQ(messages.entries()[0].text, QStringLiteral("Including window border in copied image?"));
    EXPECT_EQ(messages.entries()[0].buttons, Messages::Buttons::YesNoCancel);
}

TEST_F(PrintRoad, YesAndNoPrintOnePageWithOrWithoutTheBorder)
{
    for (const Answer answer : {Answer::Yes, Answer::No}) {
        const QString path = pdf(answer == Answer::Yes ? "border.pdf" : "client.pdf");
        messages.script({answer});
        PrintActiveWindow(window, messages, toPdf(path));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(bytes.startsWith("%PDF"));
        EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page "), 1);
        // The chart is drawn by its own lines and text; only the frame and caption, when
        // asked for, are pixels: one image of the window's size around the chart.
        EXPECT_TRUE(bytes.contains("/Font"));
        if (answer == Answer::Yes) {
            EXPECT_EQ(bytes.count("/Subtype /Image"), 1);
            EXPECT_TRUE(bytes.contains(QByteArray("/Width ") + QByteArray::number(window->width())));
            EXPECT_TRUE(bytes.contains(QByteArray("/Height ") + QByteArray::number(window->height())));
        } else {
            EXPECT_EQ(bytes.count("/Subtype /Image"), 0);
        }
    }
    EXPECT_EQ(chosen, 2);
    EXPECT_EQ(messages.entries().size(), 2u);  // the two questions, no failure
}

TEST_F(PrintRoad, AMinimisedWindowOrNoWindowFailsBeforeAnyPrinterIsChosen)
{
    window->showMinimized();
    messages.script({Answer::Yes, Answer::No});
    PrintActiveWindow(window, messages, toPdf(pdf("min.pdf")));
    PrintActiveWindow(nullptr, messages, toPdf(pdf("none.pdf")));
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(messages.texts(), (std::vector<QString>{BorderQuestion, "Printing failed.", BorderQuestion,
                                                      "Printing failed."}));
    EXPECT_EQ(messages.entries()[1].icon, Messages::Icon::Exclamation);
    EXPECT_EQ(messages.entries()[1].title, QStringLiteral("LMStavoli"));
}

TEST_F(PrintRoad, APrinterThatCannotPrintSaysSoAndACancelledChoiceSaysNothing)
{
    messages.script({Answer::Yes, Answer::Yes});
    PrintActiveWindow(window, messages, toPdf(pdf("missing folder/x.pdf")));
    PrintActiveWindow(window, messages, [](QPrinter&) { return false; });
    EXPECT_EQ(messages.texts(), (std::vector<QString>{BorderQuestion, "Printing failed.", BorderQuestion}));
}

TEST_F(PrintRoad, ThePrintDialogChoosesThePrinterOrCancels)
{
    QPrinter printer;
    int shown = 0;
    const auto previous = platform::setModalHandler([&shown](QDialog& dialog) {
        ++shown;
        EXPECT_NE(qobject_cast<QPrintDialog*>(&dialog), nullptr);
        dialog.reject();
    });
    EXPECT_FALSE(ShowPrintDialog(printer, window));
    platform::setModalHandler([&shown](QDialog& dialog) {
        ++shown;
        dialog.accept();
    });
    EXPECT_TRUE(ShowPrintDialog(printer, window));
    platform::setModalHandler(previous);
    EXPECT_EQ(shown, 2);
}

TEST_F(PrintRoad, EditCopyPutsTheChartsPictureOnTheClipboard)
{
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QWidget plain;
    EXPECT_FALSE(CopyWindowChart(&plain));
    EXPECT_FALSE(CopyWindowChart(nullptr));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
    ASSERT_TRUE(CopyWindowChart(window));  // the workspace frame around the chart
    const QImage copied = QApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), window->widget()->size());
    EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32),
              static_cast<chart::ChartView*>(window->widget())->picture().convertToFormat(QImage::Format_RGB32));
}

TEST_F(PrintRoad, Screens)
{
    const QString target = ScreensFolder();
    if (target.isEmpty())
        GTEST_SKIP() << "LMS_SCREENS_DIR not set";
    messages.script({Answer::Yes});
    PrintActiveWindow(window, messages, toPdf(QDir(target).filePath(QStringLiteral("printed-chart.pdf"))));
    EXPECT_TRUE(QFile::exists(QDir(target).filePath(QStringLiteral("printed-chart.pdf"))));
    // The same page drawn at 200 dots an inch into an image, to look at: the upper part of
    // the printable area of A4 less 10 mm margins, the window at its place and size.
    constexpr double Dpi = 200.0;
    const platform::WindowPicture picture = platform::GrabFormImage(*window);
    const platform::PagePlacement placement = platform::FitPictureToPage(picture.himetric(), QSizeF(19000, 27700));
    QImage page((QSizeF(19000, 14000) / platform::HimetricPerInch * Dpi).toSize(), QImage::Format_RGB32);
    page.setDotsPerMeterX(static_cast<int>(std::lround(Dpi / 0.0254)));  // fonts resolve as on a printer
    page.setDotsPerMeterY(static_cast<int>(std::lround(Dpi / 0.0254)));
    page.fill(Qt::white);
    QPainter painter(&page);
    platform::DrawPictureAtPlacement(painter, picture, placement, Dpi);
    painter.end();
    EXPECT_TRUE(page.save(QDir(target).filePath(QStringLiteral("printed-chart-page.png"))));
}

// The menu items of the main window reach the road and the copy.
class PrintMenu : public DesktopFixture {
protected:
    // A chart window of the M Curve's kind in the frame, current.
    chart::ChartView& addChart()
    {
        auto* const view = new chart::ChartView;
        chart::ChartModel& m = view->model();
        m.setRenderAction(chart::RenderAction::Suspend);
        m.setSetCount(1);
        m.setPointCount(2);
        m.setCurrentSet(1);
        m.setCurrentPoint(1);
        m.setPointX(0);
        m.setPointValue(0);
        m.setCurrentPoint(2);
        m.setPointX(1);
        m.setPointValue(1);
        m.setRenderAction(chart::RenderAction::Draw);
        QMdiSubWindow* const sub = main->addChild(KindMCurve, view);
        sub->resize(400, 300);
        sub->show();
        main->mdiArea->setActiveSubWindow(sub);
        return *view;
    }
    PrinterChooser toPdf(const QString& path)
    {
        return [path](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            return true;
        };
    }
};

TEST_F(PrintMenu, PrintActiveWindowPrintsTheCurrentChildOrElseTheMainWindow)
{
    start();
    const QString path = QDir(folder).filePath(QStringLiteral("page.pdf"));
    main->choosePrinter = toPdf(path);
    messages.script({Answer::Yes});
    main->mnuFileItem[6]->trigger();  // no child: the main window with a drawn frame
    EXPECT_TRUE(QFile::exists(path));
    QFile::remove(path);

    const chart::ChartView& view = addChart();
    messages.script({Answer::No});
    main->mnuFileItem[6]->trigger();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.contains("/Font"));  // the chart's own text, no picture of it
    EXPECT_FALSE(bytes.contains("/Subtype /Image"));
    EXPECT_GT(view.width(), 0);
    EXPECT_EQ(messages.texts(), (std::vector<QString>{BorderQuestion, BorderQuestion}));
}

TEST_F(PrintMenu, EditCopyOnAChartWindowCopiesItsPicture)
{
    start();
    openText(write(QStringLiteral("d.txt"), records(25).toLatin1()));
    const chart::ChartView& view = addChart();
    QApplication::clipboard()->clear();
    main->mnuEdit_Click();
    ASSERT_TRUE(main->mnuEditItem[1]->isEnabled());
    main->mnuEditItem[1]->trigger();
    const QImage copied = QApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), view.size());
    EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), view.picture().convertToFormat(QImage::Format_RGB32));
}

}  // namespace
