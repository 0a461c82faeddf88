// Window capture and printing: the placement of a picture on the page (orientation and
// scale), the capture with and without the frame, and pages printed through the toolkit's
// PDF output, whose page size and picture are checked.

#include "platform/window_print.h"

#include "platform/chart_view.h"
#include "support/scripted_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

using namespace platform;

TEST(FitPictureToPage, OrientationAndSizeAsTheAreaMeasuredBeforeTheChange)
{
    // A4 portrait less 10 mm margins: 190 x 277 mm. Ratio of the area 0.6859.
    const QSizeF area(19000, 27700);
    const struct { const char* name; QSizeF picture; PageOrientation orientation; QSizeF size; bool scaled; } cases[] = {
        {"fits: own size, portrait", {10000, 8000}, PageOrientation::Portrait, {10000, 8000}, false},
        {"fits exactly", {19000, 27700}, PageOrientation::Portrait, {19000, 27700}, false},
        {"wide, no wider than the area", {19000, 5000}, PageOrientation::Portrait, {19000, 5000}, false},
        // Wider than tall and wider than the area: landscape, scaled into the PORTRAIT
        // area measured before the switch, i.e. its full width.
        {"wide: landscape at full width", {30000, 15000}, PageOrientation::Landscape, {19000, 9500}, true},
        // Taller than wide, too large: portrait, to the full width when its ratio is at
        // least the area's, else to the full height.
        {"tall, ratio above the area's", {25000, 30000}, PageOrientation::Portrait, {19000, 22800}, true},
        {"tall, ratio below the area's", {15000, 40000}, PageOrientation::Portrait, {10387.5, 27700}, true},
        {"square, too large", {40000, 40000}, PageOrientation::Portrait, {19000, 19000}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PagePlacement p = FitPictureToPage(c.picture, area);
        EXPECT_EQ(p.orientation, c.orientation);
        EXPECT_NEAR(p.size.width(), c.size.width(), 1e-9);
        EXPECT_NEAR(p.size.height(), c.size.height(), 1e-9);
        EXPECT_EQ(p.scaled, c.scaled);
        // Proportions are kept and the picture never leaves the measured area.
        EXPECT_NEAR(p.size.width() / p.size.height(), c.picture.width() / c.picture.height(), 1e-12);
        EXPECT_LE(p.size.width(), area.width() + 1e-9);
        EXPECT_LE(p.size.height(), area.height() + 1e-9);
    }
}

TEST(FitPictureToPage, NothingOfNoAreaIsPlaced)
{
    EXPECT_TRUE(FitPictureToPage({0, 100}, {19000, 27700}).size.isEmpty());
    EXPECT_TRUE(FitPictureToPage({100, 0}, {19000, 27700}).size.isEmpty());
    EXPECT_TRUE(FitPictureToPage({100, 100}, {19000, 0}).size.isEmpty());
}

// A widget of one colour and a fixed size, to find in a capture.
QWidget* solid(const QColor& colour, QSize size)
{
    auto* w = new QWidget;
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
    w->setFixedSize(size);
    return w;
}

int pixelsOf(const QImage& image, const QColor& colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == colour ? 1 : 0;
    return n;
}

class Capture : public testing::Test {
protected:
    void SetUp() override
    {
        area.resize(800, 600);
        sub = area.addSubWindow(solid(Qt::green, QSize(300, 200)));
        sub->setWindowTitle(QStringLiteral("Centiles"));
        area.show();
        sub->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    }
    struct Application {
        Application() { ensureApplication(); }
    } application;  // before the widgets below
    QMdiArea area;
    QMdiSubWindow* sub = nullptr;
};

TEST_F(Capture, TheClientAreaAloneOrWithTheFrameAndCaption)
{
    const WindowPicture client = GrabFormClientImage(*sub);
    ASSERT_FALSE(client.isNull());
    EXPECT_EQ(client.image.deviceIndependentSize().toSize(), QSize(300, 200));
    EXPECT_EQ(pixelsOf(client.image.convertToFormat(QImage::Format_RGB32), Qt::green), 300 * 200);

    const WindowPicture framed = GrabFormImage(*sub);
    ASSERT_FALSE(framed.isNull());
    EXPECT_EQ(framed.image.deviceIndependentSize().toSize(), sub->size());
    EXPECT_GT(sub->height(), 200);  // the caption and frame are in the picture
    EXPECT_EQ(pixelsOf(framed.image.convertToFormat(QImage::Format_RGB32), Qt::green), 300 * 200);
    // Printed size from the screen's resolution: 300 pixels at 96 dpi are 79.375 mm.
    EXPECT_EQ(client.himetric(), QSizeF(std::round(300 / client.dpiX * 2540), std::round(200 / client.dpiY * 2540)));
}

TEST_F(Capture, ATopLevelWindowGetsItsFrameDrawnAroundTheClient)
{
    QWidget* const window = solid(Qt::green, QSize(200, 100));
    window->setWindowTitle(QStringLiteral("Z Scores"));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const WindowPicture framed = GrabFormImage(*window);
    const QSize size = framed.image.deviceIndependentSize().toSize();
    EXPECT_GT(size.width(), 200);
    EXPECT_GT(size.height(), 100 + 10);  // a caption bar above the client
    EXPECT_EQ(pixelsOf(framed.image.convertToFormat(QImage::Format_RGB32), Qt::green), 200 * 100);
    EXPECT_EQ(GrabFormClientImage(*window).image.deviceIndependentSize().toSize(), QSize(200, 100));
    delete window;
}

TEST_F(Capture, AMinimisedWindowHasNoPicture)
{
    sub->showMinimized();
    EXPECT_TRUE(GrabFormImage(*sub).isNull());
    EXPECT_TRUE(GrabFormClientImage(*sub).isNull());
}

// The page box of every page of a PDF, in points.
std::vector<QSizeF> pdfPageSizes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromLatin1(file.readAll());
    std::vector<QSizeF> sizes;
    const QRegularExpression box(QStringLiteral("/MediaBox\\s*\\[\\s*([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s*\\]"));
    for (auto it = box.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        sizes.emplace_back(m.captured(3).toDouble() - m.captured(1).toDouble(),
                           m.captured(4).toDouble() - m.captured(2).toDouble());
    }
    return sizes;
}

// A picture of w x h pixels at 96 dpi: red, with a blue top-left quarter to tell its
// orientation on the page.
WindowPicture testPicture(int w, int h)
{
    WindowPicture p;
    p.image = QImage(w, h, QImage::Format_RGB32);
    p.image.fill(Qt::red);
    QPainter painter(&p.image);
    painter.fillRect(QRect(0, 0, w / 2, h / 2), Qt::blue);
    return p;
}

class PdfPrint : public testing::Test {
protected:
    void SetUp() override
    {
        ensureApplication();
        ASSERT_TRUE(folder.isValid());
    }
    void setUp(QPrinter& printer, const QString& name)
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folder.filePath(name));
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Portrait);
        printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    }
    QTemporaryDir folder;
};

TEST_F(PdfPrint, PortraitLandscapeNaturalAndScaledPages)
{
    constexpr double A4Width = 595.276;  // points
    constexpr double A4Height = 841.89;
    const struct { const char* name; int w, h; bool landscape; } cases[] = {
        {"natural.pdf", 400, 300, false},    // fits: own size, portrait
        {"wide.pdf", 2000, 600, true},       // wider than the page: landscape, scaled
        {"tall.pdf", 900, 1400, false},      // taller than the page: portrait, scaled
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QPrinter printer(QPrinter::HighResolution);
        setUp(printer, QString::fromLatin1(c.name));
        const WindowPicture picture = testPicture(c.w, c.h);
        const PagePlacement placement = FitPictureToPage(picture.himetric(), PrintableHimetric(printer));
        ASSERT_TRUE(PrintPictureToPage(printer, picture));
        const std::vector<QSizeF> pages = pdfPageSizes(printer.outputFileName());
        ASSERT_EQ(pages.size(), 1u);  // one page, and the job was ended
        EXPECT_NEAR(pages[0].width(), c.landscape ? A4Height : A4Width, 1.0);
        EXPECT_NEAR(pages[0].height(), c.landscape ? A4Width : A4Height, 1.0);
        EXPECT_EQ(printer.pageLayout().orientation(), c.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        // The picture at its own size when it fits (96 dpi: 400 px = 105.8 mm), else at
        // the full width (190 mm) or full height (277 mm) of the portrait area.
        if (c.w == 400) {
            EXPECT_FALSE(placement.scaled);
            EXPECT_NEAR(placement.size.width(), 400 / 96.0 * 2540, 1.0);
        } else if (c.landscape) {
            EXPECT_NEAR(placement.size.width(), 19000, 1e-6);
        } else {
            EXPECT_NEAR(placement.size.height(), 27700, 1e-6);
        }
    }
}

TEST_F(PdfPrint, ThePictureSitsAtTheTopLeftCornerOfThePrintableArea)
{
    // The printable area drawn at 50 dots an inch: 190 x 277 mm is 374 x 545 dots.
    const WindowPicture picture = testPicture(900, 1400);
    const PagePlacement placement = FitPictureToPage(picture.himetric(), QSizeF(19000, 27700));
    QImage page(374, 545, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    DrawPictureAtPlacement(painter, picture, placement, 50.0);
    painter.end();
    // 277 mm high at 50 dpi = 545.3 dots; the width in proportion, 900/1400 of it = 350.5.
    const double width = 27700 / 2540.0 * 50 * 900 / 1400;
    EXPECT_EQ(page.pixelColor(2, 2), QColor(Qt::blue));              // its top-left quarter
    EXPECT_EQ(page.pixelColor(static_cast<int>(width) - 3, 540), QColor(Qt::red));
    EXPECT_EQ(page.pixelColor(static_cast<int>(width) + 3, 200), QColor(Qt::white));  // not centred
}

TEST_F(PdfPrint, APrinterThatCannotStartOrNothingToPrintFailsWithoutAJob)
{
    QPrinter printer(QPrinter::HighResolution);
    setUp(printer, QStringLiteral("x.pdf"));
    printer.setOutputFileName(folder.filePath(QStringLiteral("no such folder/x.pdf")));
    EXPECT_FALSE(PrintPictureToPage(printer, testPicture(100, 100)));
    EXPECT_NE(printer.printerState(), QPrinter::Active);  // no job left open
    EXPECT_FALSE(QFile::exists(printer.outputFileName()));

    setUp(printer, QStringLiteral("empty.pdf"));
    EXPECT_FALSE(PrintPictureToPage(printer, WindowPicture{}));
    EXPECT_FALSE(QFile::exists(printer.outputFileName()));
}

// Two curves with titles, as a chart builder leaves them.
void fillChart(chart::ChartModel& m)
{
    m.setRenderAction(chart::RenderAction::Suspend);
    m.setSetCount(2);
    m.setPointCount(3);
    for (int s = 1; s <= 2; ++s) {
        m.setSetColour(s, s == 1 ? chart::Red : chart::Blue);
        m.setCurrentSet(s);
        for (int p = 1; p <= 3; ++p) {
            m.setCurrentPoint(p);
            m.setPointX(p);
            m.setPointValue(p * s);
        }
    }
    m.setLeftTitle(QStringLiteral("Height"));
    m.setBottomTitle(QStringLiteral("Age"));
    m.setRenderAction(chart::RenderAction::Draw);
}

// A chart window as the program shows one: a sub-window whose widget is a chart control
// with two curves, titles and a record label over it.
class ChartPrint : public PdfPrint {
protected:
    void SetUp() override
    {
        PdfPrint::SetUp();
        auto* const view = new chart::ChartView;
        fillChart(view->model());
        label = new QLineEdit(QStringLiteral(" 7"), view);
        label->setGeometry(40, 40, 30, 18);
        view->resize(w, h);
        area.resize(900, 700);
        sub = area.addSubWindow(view);
        sub->setWindowTitle(QStringLiteral("Centiles"));
        area.show();
        sub->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    }
    const int w = 480;
    const int h = 360;
    QMdiArea area;
    QMdiSubWindow* sub = nullptr;
    QLineEdit* label = nullptr;
};

// The page content of a PDF written by the toolkit: every stream inflated (they are
// compressed with zlib), joined; and how many image objects the file holds.
struct PdfContent {
    QByteArray streams;
    int images = 0;
};

PdfContent readPdf(const QString& path)
{
    PdfContent content;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return content;
    const QByteArray pdf = file.readAll();
    content.images = static_cast<int>(pdf.count("/Subtype /Image"));
    for (qsizetype at = pdf.indexOf("stream"); at >= 0; at = pdf.indexOf("stream", at + 6)) {
        if (at >= 3 && pdf.mid(at - 3, 3) == "end")
            continue;
        qsizetype start = at + 6;
        if (pdf.mid(start, 2) == "\r\n")
            start += 2;
        else if (pdf.at(start) == '\n')
            start += 1;
        const qsizetype end = pdf.indexOf("endstream", start);
        if (end < 0)
            break;
        const QByteArray raw = pdf.mid(start, end - start);
        // qUncompress wants the inflated size up front; a generous guess does.
        QByteArray sized(4, '\0');
        const quint32 guess = 64u * 1024u * 1024u;
        sized[0] = static_cast<char>(guess >> 24);
        sized[1] = static_cast<char>(guess >> 16);
        sized[2] = static_cast<char>(guess >> 8);
        sized[3] = static_cast<char>(guess);
        const QByteArray inflated = qUncompress(sized + raw);
        content.streams += inflated.isEmpty() ? raw : inflated;
        content.streams += '\n';
        at = end;
    }
    return content;
}

// How often a PDF operator stands in the content: as a word of its own.
int operatorCount(const QByteArray& content, const char* op)
{
    const QRegularExpression word(QStringLiteral("(^|\\s)%1(\\s|$)").arg(QLatin1String(op)));
    return static_cast<int>(QString::fromLatin1(content).count(word));
}

TEST_F(ChartPrint, APrintedChartIsDrawnInLinesAndTextNotAsOneImage)
{
    const struct { const char* name; bool frame; int images; } cases[] = {
        {"client.pdf", false, 1},  // the record label alone as pixels
        {"framed.pdf", true, 2},   // the frame and caption too
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QPrinter printer(QPrinter::HighResolution);
        setUp(printer, QString::fromLatin1(c.name));
        const WindowPicture picture = c.frame ? GrabFormImage(*sub) : GrabFormClientImage(*sub);
        ASSERT_EQ(picture.parts.size(), 1u);
        ASSERT_TRUE(PrintPictureToPage(printer, picture));
        const PdfContent pdf = readPdf(printer.outputFileName());
        // Lines: the frame, the ticks and both curves as path segments; titles and tick
        // labels as text.
        EXPECT_GT(operatorCount(pdf.streams, "l"), 10);
        EXPECT_GT(operatorCount(pdf.streams, "m"), 10);
        EXPECT_GT(operatorCount(pdf.streams, "BT"), 0);
        EXPECT_GT(operatorCount(pdf.streams, "Tj") + operatorCount(pdf.streams, "TJ"), 5);
        EXPECT_EQ(pdf.images, c.images);
    }
    label->hide();
    QPrinter printer(QPrinter::HighResolution);
    setUp(printer, QStringLiteral("bare.pdf"));
    ASSERT_TRUE(PrintPictureToPage(printer, GrabFormClientImage(*sub)));
    EXPECT_EQ(readPdf(printer.outputFileName()).images, 0);  // nothing printed as pixels
}

// The box of the pixels that differ from the page's colour.
QRect drawnBox(const QImage& page, QColor background)
{
    QRect box;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (page.pixelColor(x, y) != background)
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST_F(ChartPrint, ThePrintedChartTakesThePlaceAndSizeOfThePicture)
{
    // Pages of A4 less 10 mm margins drawn at 100 dots an inch: 748 x 1091 dots portrait.
    constexpr double Dpi = 100.0;
    const QSizeF portrait(19000, 27700);
    const struct { const char* name; QSize size; PageOrientation orientation; bool scaled; } cases[] = {
        {"natural size, portrait", {480, 360}, PageOrientation::Portrait, false},
        {"wide: landscape at the full width", {1400, 500}, PageOrientation::Landscape, true},
        {"tall: portrait at the full height", {700, 1500}, PageOrientation::Portrait, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        chart::ChartView window;  // a chart window of that size
        fillChart(window.model());
        window.resize(c.size);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const WindowPicture picture = GrabFormClientImage(window);
        ASSERT_EQ(picture.image.deviceIndependentSize().toSize(), c.size);
        const PagePlacement placement = FitPictureToPage(picture.himetric(), portrait);
        EXPECT_EQ(placement.orientation, c.orientation);
        EXPECT_EQ(placement.scaled, c.scaled);
        const QSizeF area = c.orientation == PageOrientation::Landscape ? portrait.transposed() : portrait;
        QImage page((area / HimetricPerInch * Dpi).toSize(), QImage::Format_RGB32);
        const QColor background(0x40, 0x80, 0x40);
        page.fill(background);
        QPainter painter(&page);
        DrawPictureAtPlacement(painter, picture, placement, Dpi);
        painter.end();
        // Its own size (96 dpi) when it fits, else the width or height of the area with the
        // proportions kept; at the top-left corner, not centred.
        QSizeF want = QSizeF(c.size) / picture.dpiX * Dpi;
        if (c.scaled) {
            const double ratio = static_cast<double>(c.size.width()) / c.size.height();
            want = ratio >= portrait.width() / portrait.height()
                ? QSizeF(portrait.width(), portrait.width() / ratio) / HimetricPerInch * Dpi
                : QSizeF(portrait.height() * ratio, portrait.height()) / HimetricPerInch * Dpi;
        }
        const QRect box = drawnBox(page, background);
        EXPECT_EQ(box.topLeft(), QPoint(0, 0));
        EXPECT_NEAR(box.width(), want.width(), 1.5);
        EXPECT_NEAR(box.height(), want.height(), 1.5);
    }
}

}  // namespace
