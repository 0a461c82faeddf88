// File > Print Active Window: the border question, the capture, the printer chosen and the
// page printed (to PDF here), and the failures that say "Printing failed.".

#include "windows/print_window.h"

#include "platform/chart_view.h"
#include "platform/modal.h"
#include "support/recording_messages.h"
#include "support/scripted_dialogs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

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
        // The picture in the file is the window's (with its caption) or its chart's.
        const QSize picture = answer == Answer::Yes ? window->size() : window->widget()->size();
        EXPECT_TRUE(bytes.contains(QByteArray("/Width ") + QByteArray::number(picture.width())));
        EXPECT_TRUE(bytes.contains(QByteArray("/Height ") + QByteArray::number(picture.height())));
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

TEST_F(PrintRoad, Screens)
{
    const QString target = qEnvironmentVariable("LMS_SCREENS_DIR");
    if (target.isEmpty())
        GTEST_SKIP() << "LMS_SCREENS_DIR not set";
    messages.script({Answer::Yes});
    PrintActiveWindow(window, messages, toPdf(QDir(target).filePath(QStringLiteral("printed-chart.pdf"))));
    EXPECT_TRUE(QFile::exists(QDir(target).filePath(QStringLiteral("printed-chart.pdf"))));
}

}  // namespace
