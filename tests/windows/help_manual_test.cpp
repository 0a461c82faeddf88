// The program's help: the example file beside it is what its generator writes from known
// curves; the worked example's figures and pictures are what the program shows when it is
// followed through the real windows (LMS_WRITE_HELP writes them again from that run);
// every table row is whole; every link, anchor and picture resolves; every message it
// quotes is one the program can show; and it opens in the help viewer with working
// anchors.

#include "model_fixture.h"

#include "data/closing_step.h"
#include "data/graph_settings.h"
#include "model/centile_charts.h"
#include "model/chart_fill.h"
#include "model/default_name.h"
#include "model/fit_outcome.h"
#include "model/fit_run.h"
#include "model/point_overlay.h"
#include "platform/chart_view.h"
#include "platform/help_viewer.h"
#include "model/qtest_chart.h"
#include "windows/frmExport.h"
#include "windows/frmPrefs.h"
#include "support/screens_folder.h"

#include <gmock/gmock.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDialog>
#include <QDirIterator>
#include <QImageReader>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iostream>
#include <limits>
#include <map>
#include <numbers>
#include <random>
#include <set>
#include <string>

namespace {

const QString SourceDir = QStringLiteral(LMS_SOURCE_DIR);
const QString HelpDir = SourceDir + QStringLiteral("/app/help");
const QString HelpPath = HelpDir + QStringLiteral("/LMS.html");
const QString ExamplePath = HelpDir + QStringLiteral("/example.txt");
// The figures of fits that end "Not converged", and of converged fits outside their
// data, as bench/sweep_figures wrote them from the program's sweeps (see that file's
// head for the command), in the source tree.
const QString SweepFiguresFile = QStringLiteral("bench/measurements/not_converged.txt");
const QString SweepFiguresPath = SourceDir + u'/' + SweepFiguresFile;

QString readText(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(file.readAll());
}

// ---- The example file ---------------------------------------------------------------

// The curves the example is simulated from: body weight in kg from birth to 10 years.
double ExampleL(double t) { return 0.2 - 0.08 * t; }
double ExampleM(double t) { return 3.5 + 7.0 * (1.0 - std::exp(-t / 1.2)) + 1.9 * t; }
double ExampleS(double t) { return 0.12 + 0.003 * t; }
constexpr int ExampleRecords = 1000;
constexpr std::uint32_t ExampleSeed = 2025;

// The generator: ages uniform on 0 to 10 years in steps of 0.01, a standard normal z
// each by Box-Muller on the 32-bit Mersenne Twister (both fixed to the bit, so the file
// is the same on every machine), and the weight M (1 + L S z)^(1/L), to 0.01 kg.
QByteArray ExampleText()
{
    std::mt19937 rng(ExampleSeed);
    const auto uniform = [&rng] { return (static_cast<double>(rng()) + 0.5) / 4294967296.0; };
    QByteArray text = "age weight\n";
    for (int i = 0; i < ExampleRecords; ++i) {
        const double age = std::round(uniform() * 1000.0) / 100.0;
        const double u1 = uniform();
        const double u2 = uniform();
        const double z = std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
        const double l = ExampleL(age);
        const double y = ExampleM(age) * std::pow(1.0 + l * ExampleS(age) * z, 1.0 / l);
        text += QByteArray::number(age, 'f', 2) + ' ' + QByteArray::number(y, 'f', 2) + '\n';
    }
    return text;
}

TEST(HelpExample, FileIsTheGeneratorsOutput)
{
    // LMS_WRITE_HELP_EXAMPLE=1 writes the file afresh (after a change of the generator).
    if (qEnvironmentVariableIsSet("LMS_WRITE_HELP_EXAMPLE")) {
        QFile out(ExamplePath);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(ExampleText());
    }
    QFile file(ExamplePath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), ExampleText());
}

// ---- The help's text ----------------------------------------------------------------

QString decodeEntities(QString text)
{
    text.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&minus;"), QStringLiteral("-"));
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

QString withoutTags(const QString& html)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    return decodeEntities(QString(html).remove(tag));
}

// The inner text of the element with this id.
QString elementText(const QString& html, const QString& id)
{
    const QRegularExpression element(QStringLiteral("<(\\w+)[^>]*\\bid=\"") + id
                                         + QStringLiteral("\"[^>]*>(.*?)</\\1>"),
                                     QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = element.match(html);
    EXPECT_TRUE(match.hasMatch()) << "no element " << id.toStdString();
    return withoutTags(match.captured(2));
}

// The cells of a table by rows.
std::vector<QStringList> tableCells(const QString& html, const QString& id)
{
    const QRegularExpression table(QStringLiteral("<table[^>]*\\bid=\"") + id + QStringLiteral("\"[^>]*>(.*?)</table>"),
                                   QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = table.match(html);
    EXPECT_TRUE(match.hasMatch()) << "no table " << id.toStdString();
    static const QRegularExpression row(QStringLiteral("<tr>(.*?)</tr>"),
                                        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression cell(QStringLiteral("<t[hd][^>]*>(.*?)</t[hd]>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    std::vector<QStringList> rows;
    for (auto r = row.globalMatch(match.captured(1)); r.hasNext();) {
        QStringList cells;
        for (auto c = cell.globalMatch(r.next().captured(1)); c.hasNext();)
            cells << withoutTags(c.next().captured(1)).trimmed();
        rows.push_back(cells);
    }
    return rows;
}

// Lines without the blanks that end them.
QString trimmedLines(const QString& text)
{
    QStringList lines = text.split(u'\n');
    for (QString& line : lines) {
        while (line.endsWith(u' '))
            line.chop(1);
    }
    while (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    while (!lines.isEmpty() && lines.front().isEmpty())
        lines.removeFirst();
    return lines.join(u'\n');
}

// ---- The worked example through the windows ----------------------------------------

// The group counts of each Q-test line (1 mean, 2 variance, 3 skewness, 4 kurtosis) by
// the help's rule: from the whole part of N^0.25 (at least the largest edf + 3) to that
// of N^0.4, shifted down by the largest edf less the edf the test spends (edf(M),
// (edf(S) + 1)/2, edf(L), none), each rounded.
struct GroupRange {
    int first = 0, last = 0;
};
std::array<GroupRange, 5> qTestGroups(const FitState& fit)
{
    const auto& edf = fit.FitUsed.FitEdf;
    const auto rounded = [](double x) { return static_cast<int>(std::floor(x + 0.5)); };
    const int largest = rounded(std::max({edf[L], edf[M], edf[S]}));
    const double n = fit.FitUsed.WorkCount;
    const int most = static_cast<int>(std::floor(std::pow(n, 0.4)));
    const int fewest = std::max(static_cast<int>(std::floor(std::pow(n, 0.25))), largest + 3);
    const int spent[] = {0, rounded(edf[M]), rounded((edf[S] + 1.0) / 2.0), rounded(edf[L]), 0};
    std::array<GroupRange, 5> groups;
    for (int test = 1; test <= 4; ++test)
        groups[test] = {fewest - largest + spent[test], most - largest + spent[test]};
    return groups;
}

// The group counts of each line as the Q-test chart draws it: its first and last point's
// degrees of freedom plus the edf the test spends.
std::array<GroupRange, 5> drawnQTestGroups(FitState& fit, GraphState graph)
{
    chart::ChartModel chart;
    BuildQTestGraph(chart, graph, fit);
    const auto& edf = fit.FitUsed.FitEdf;
    const double spent[] = {0.0, edf[M], (edf[S] + 1.0) / 2.0, edf[L], 0.0};
    std::array<GroupRange, 5> groups;
    for (int test = 1; test <= 4; ++test) {
        chart.setCurrentSet(test);
        std::vector<int> drawn;
        for (int p = 1; p <= chart.pointCount(); ++p) {
            chart.setCurrentPoint(p);
            if (std::isfinite(chart.pointValue()))
                drawn.push_back(static_cast<int>(std::lround(chart.pointX() + spent[test])));
        }
        if (!drawn.empty())
            groups[test] = {drawn.front(), drawn.back()};
    }
    return groups;
}

// The largest deviate of each Q test over the group counts of its line: the
// Wilson-Hilferty normal deviate of each statistic on its degrees of freedom, computed
// here from the table. Misfit shows as a large positive deviate.
std::array<double, 5> largestQDeviates(const FitState& fit)
{
    std::array<double, 5> largest;
    largest.fill(-std::numeric_limits<double>::infinity());
    const std::array<GroupRange, 5> groups = qTestGroups(fit);
    for (int test = 1; test <= 4; ++test) {
        for (int g = std::max(groups[test].first, 1); g <= std::min(groups[test].last, fit.FitQGroups); ++g) {
            double df = 0.0;
            CalcQTestDf(fit.FitUsed.FitEdf, test, g, df);
            const double v = 2.0 / (9.0 * df);
            const double z = (std::cbrt(fit.FitQTable(test, g) / df) - (1.0 - v)) / std::sqrt(v);
            if (std::isfinite(z))
                largest[test] = std::max(largest[test], z);
        }
    }
    return largest;
}

// ---- What the help shows of the worked example, checked or written again -------------

// The one command that writes the help's pictures and the figures of its worked example
// again from the run below (after a change of the fit, for instance). Without it the run
// checks them.
const std::string WriteHelpCommand = "cmake --build " LMS_BINARY_DIR " --target help_figures";
bool writingHelp() { return qEnvironmentVariableIsSet("LMS_WRITE_HELP"); }

// The text key under which a picture of the help keeps the figures it was drawn with.
const QString FiguresKey = QStringLiteral("LMStavoli figures");

// Figures by name, each as the program shows it.
using Figures = std::vector<std::pair<QString, QString>>;

QString figuresText(const Figures& figures)
{
    QStringList lines;
    for (const auto& [name, value] : figures)
        lines << name + u'\t' + value;
    return lines.join(u'\n');
}

Figures figuresOf(const QString& text)
{
    Figures figures;
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts))
        figures.emplace_back(line.section(u'\t', 0, 0), line.section(u'\t', 1));
    return figures;
}

// A picture of the help that the worked example's run draws: its file, the words of its
// alt text with {name} where a figure stands, the figures it shows, and the picture
// itself when pictures are wanted.
struct HelpPicture {
    QString file;
    QString words;
    Figures figures;
    QImage image;
};

// In 256 colours: the help's pictures stay small.
QImage fewColours(const QImage& image)
{
    return image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
}

// A long figure (every text a dialog shows, every point a chart draws) by its digest: a
// picture drawn from other texts or points has another.
QString digest(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex().left(12));
}

// Every text a window shows, in the order of its controls: labels, buttons with their
// state, boxes, lists and the cells of tables.
QString shownTexts(const QWidget& window)
{
    QString texts;
    for (const QWidget* const w : window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window))
            continue;
        if (const auto* const label = qobject_cast<const QLabel*>(w)) {
            texts += label->text();
        } else if (const auto* const button = qobject_cast<const QAbstractButton*>(w)) {
            texts += button->text() + (button->isChecked() ? QStringLiteral(" (on)") : QString());
        } else if (const auto* const box = qobject_cast<const QLineEdit*>(w)) {
            texts += box->text();
        } else if (const auto* const list = qobject_cast<const QComboBox*>(w)) {
            texts += list->currentText();
        } else if (const auto* const table = qobject_cast<const QTableWidget*>(w)) {
            for (int r = 0; r < table->rowCount(); ++r)
                for (int c = 0; c < table->columnCount(); ++c)
                    if (const QTableWidgetItem* const item = table->item(r, c))
                        texts += item->text() + u'\t';
        } else {
            continue;
        }
        texts += u'\n';
    }
    return texts;
}

// What a chart draws: its titles, its axes, and every point of its sets and of the
// records over it, to four significant digits (finer than its pixels).
QString drawnChart(const chart::ChartModel& chart)
{
    const auto number = [](double v) { return QString::number(v, 'g', 4); };
    QString text = chart.graphTitle() + u'\n' + chart.leftTitle() + u'\n' + chart.bottomTitle() + u'\n';
    for (const chart::AxisScale& axis : {chart.displayXAxis(), chart.displayYAxis()})
        text += number(axis.min) + u' ' + number(axis.max) + u' ' + QString::number(axis.intervals) + u'\n';
    for (int s = 1; s <= chart.setCount(); ++s) {
        const chart::ChartSet& set = chart.set(s);
        if (set.scaleOnly)
            continue;
        text += QStringLiteral("set %1, colour %2\n").arg(s).arg(set.colour);
        for (std::size_t p = 1; p < std::min(set.x.size(), set.y.size()); ++p)
            text += number(set.x[p]) + u' ' + number(set.y[p]) + u'\n';
    }
    const chart::ChartScatter& records = chart.scatter();
    for (std::size_t i = 0; i < records.x.size(); ++i)
        text += number(records.dataX(i)) + u' ' + number(records.dataY(i)) + u' '
                + QString::number(records.symbols[i]) + u'\n';
    return text;
}

// The help's text as the worked example's run meets it: every figure the help marks
// with an id and every picture it shows of the example is compared with what the
// program shows on the run, and each one that differs is named, with the command that
// writes them again. With LMS_WRITE_HELP set, the run writes them into the help instead.
class HelpText {
public:
    // Where the figures come from, as the differences name it: "the program" for what
    // the program shows, or the file of measurements the figures are read from.
    enum class Source { Program, SweepMeasurements };

    explicit HelpText(Source source = Source::Program) : m_html(readText(HelpPath)), m_read(m_html), m_source(source) {}
    const QString& html() const { return m_html; }

    // The element marked id reads shown, blanks aside.
    void figure(const QString& id, const QString& shown)
    {
        const QString said = elementText(m_html, id).simplified();
        if (said == shown.simplified())
            return;
        if (writingHelp()) {
            // A minus sign in the help's sentences is the typographic one.
            static const QRegularExpression minus(QStringLiteral("-(?=\\d)"));
            setContent(id, shown.simplified().toHtmlEscaped().replace(minus, QStringLiteral("&minus;")));
        } else {
            m_differences << QStringLiteral("%1 reads \"%2\", %3 \"%4\"").arg(id, said, sourceGives(), shown.simplified());
        }
    }

    // The element marked id (a block of lines) reads shown, line for line.
    void lines(const QString& id, const QString& shown)
    {
        const QString said = trimmedLines(elementText(m_html, id));
        const QString wanted = trimmedLines(shown);
        if (said == wanted)
            return;
        if (writingHelp())
            setContent(id, wanted.toHtmlEscaped());
        else
            m_differences << QStringLiteral("%1 reads\n%2\n  where the program shows\n%3").arg(id, said, wanted);
    }

    // The table marked id holds these rows (its first row the headings), cell for cell.
    void table(const QString& id, const std::vector<QStringList>& shown)
    {
        const std::vector<QStringList> said = tableCells(m_html, id);
        bool same = said.size() == shown.size();
        if (!same && !writingHelp())
            m_differences << QStringLiteral("%1 has %2 rows, the program's table %3").arg(id).arg(said.size()).arg(shown.size());
        for (std::size_t r = 0; r < std::min(said.size(), shown.size()); ++r) {
            for (qsizetype c = 0; c < std::max(said[r].size(), shown[r].size()); ++c) {
                if (said[r].value(c) == shown[r].value(c))
                    continue;
                same = false;
                if (!writingHelp())
                    m_differences << QStringLiteral("%1, row %2, column %3 reads \"%4\", the program shows \"%5\"")
                                         .arg(id, shown[r].value(0), shown.front().value(c), said[r].value(c), shown[r].value(c));
            }
        }
        if (same || !writingHelp())
            return;
        QString rows = QStringLiteral("\n");
        for (std::size_t r = 0; r < shown.size(); ++r) {
            const QString cell = r == 0 ? QStringLiteral("th") : QStringLiteral("td");
            rows += QStringLiteral("<tr>");
            for (const QString& text : shown[r])
                rows += QStringLiteral("<%1>%2</%1>").arg(cell, text.toHtmlEscaped());
            rows += QStringLiteral("</tr>\n");
        }
        setContent(id, rows);
    }

    // The picture shows the figures the program shows now, and the help's words for it
    // (its alt text) say them.
    void picture(const HelpPicture& picture)
    {
        const QString path = QDir(HelpDir).filePath(picture.file);
        if (writingHelp()) {
            ASSERT_FALSE(picture.image.isNull()) << picture.file.toStdString();
            QImage few = fewColours(picture.image);
            few.setText(FiguresKey, figuresText(picture.figures));
            EXPECT_TRUE(few.save(path)) << path.toStdString();
            setPictureTag(picture, few.size());
            return;
        }
        // The figures the picture was drawn with.
        const Figures drawn = figuresOf(QImage(path).text(FiguresKey));
        for (const auto& [name, value] : picture.figures) {
            const auto kept = std::find_if(drawn.begin(), drawn.end(), [&](const auto& f) { return f.first == name; });
            if (kept == drawn.end())
                m_differences << QStringLiteral("%1 was drawn without its %2 (the program shows %3)").arg(picture.file, name, value);
            else if (kept->second != value)
                m_differences << QStringLiteral("%1 shows %2 %3, the program %4").arg(picture.file, name, kept->second, value);
        }
        // The help's words for it, figure by figure.
        const QString alt = decodeEntities(attribute(pictureTag(picture.file), QStringLiteral("alt"))).simplified();
        static const QRegularExpression placeholder(QStringLiteral("\\{([^}]*)\\}"));
        QString pattern = QStringLiteral("^");
        QStringList names;
        qsizetype from = 0;
        for (auto m = placeholder.globalMatch(picture.words); m.hasNext();) {
            const QRegularExpressionMatch name = m.next();
            pattern += QRegularExpression::escape(picture.words.mid(from, name.capturedStart(0) - from)) + QStringLiteral("(.*)");
            names << name.captured(1);
            from = name.capturedEnd(0);
        }
        pattern += QRegularExpression::escape(picture.words.mid(from)) + u'$';
        const QRegularExpressionMatch words = QRegularExpression(pattern).match(alt);
        if (!words.hasMatch()) {
            m_differences << QStringLiteral("the help's words for %1 read \"%2\", not \"%3\"").arg(picture.file, alt, filled(picture));
            return;
        }
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QString value = valueOf(picture.figures, names[i]);
            if (words.captured(static_cast<int>(i) + 1) != value)
                m_differences << QStringLiteral("the help's words for %1 give %2 %3, the program %4")
                                     .arg(picture.file, names[i], words.captured(static_cast<int>(i) + 1), value);
        }
    }

    // At the end of the run: every figure that differs named, with the command that
    // writes them again; or, when writing, the help written.
    void finish()
    {
        if (writingHelp()) {
            if (m_html != m_read) {
                QFile file(HelpPath);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(m_html.toUtf8());
            }
            return;
        }
        if (m_differences.isEmpty())
            return;
        if (m_source == Source::SweepMeasurements)
            ADD_FAILURE() << "The help's figures of the sweeps are not the measured ones:\n  "
                          << m_differences.join(QStringLiteral("\n  ")).toStdString()
                          << "\nWrite them again from " << SweepFiguresFile.toStdString()
                          << " (which bench/sweep_figures writes from the program's sweeps) with\n  "
                          << WriteHelpCommand;
        else
            ADD_FAILURE() << "The help shows what the program no longer shows:\n  "
                          << m_differences.join(QStringLiteral("\n  ")).toStdString()
                          << "\nWrite the help's pictures and figures again with\n  " << WriteHelpCommand;
    }

private:
    QString sourceGives() const
    {
        return m_source == Source::SweepMeasurements ? SweepFiguresFile + QStringLiteral(" gives")
                                                     : QStringLiteral("the program shows");
    }

    static QString valueOf(const Figures& figures, const QString& name)
    {
        const auto f = std::find_if(figures.begin(), figures.end(), [&](const auto& g) { return g.first == name; });
        EXPECT_NE(f, figures.end()) << "no figure " << name.toStdString();
        return f != figures.end() ? f->second : QString();
    }

    // The picture's words with its figures in their places.
    static QString filled(const HelpPicture& picture)
    {
        QString words = picture.words;
        for (const auto& [name, value] : picture.figures)
            words.replace(u'{' + name + u'}', value);
        return words;
    }

    // The <img> element that shows the file.
    QRegularExpressionMatch pictureMatch(const QString& file) const
    {
        const QRegularExpression img(QStringLiteral("<img\\s[^>]*\\bsrc=\"") + QRegularExpression::escape(file)
                                     + QStringLiteral("\"[^>]*>"));
        const QRegularExpressionMatch match = img.match(m_html);
        EXPECT_TRUE(match.hasMatch()) << "the help shows no " << file.toStdString();
        return match;
    }
    QString pictureTag(const QString& file) const { return pictureMatch(file).captured(0); }

    static QString attribute(const QString& tag, const QString& name)
    {
        return QRegularExpression(QStringLiteral("\\b") + name + QStringLiteral("=\"([^\"]*)\"")).match(tag).captured(1);
    }

    void setPictureTag(const HelpPicture& picture, const QSize& size)
    {
        const QRegularExpressionMatch match = pictureMatch(picture.file);
        QString tag = match.captured(0);
        const std::pair<QString, QString> values[] = {{QStringLiteral("width"), QString::number(size.width())},
                                                      {QStringLiteral("height"), QString::number(size.height())},
                                                      {QStringLiteral("alt"), filled(picture).toHtmlEscaped()}};
        for (const auto& [name, value] : values)
            tag.replace(QRegularExpression(QStringLiteral("\\b") + name + QStringLiteral("=\"[^\"]*\"")),
                        name + QStringLiteral("=\"") + value + u'"');
        m_html.replace(match.capturedStart(0), match.capturedLength(0), tag);
    }

    void setContent(const QString& id, const QString& content)
    {
        const QRegularExpression element(QStringLiteral("<(\\w+)[^>]*\\bid=\"") + QRegularExpression::escape(id)
                                             + QStringLiteral("\"[^>]*>(.*?)</\\1>"),
                                         QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch match = element.match(m_html);
        ASSERT_TRUE(match.hasMatch()) << "no element " << id.toStdString();
        m_html.replace(match.capturedStart(2), match.capturedLength(2), content);
    }

    QString m_html;
    const QString m_read;
    const Source m_source;
    QStringList m_differences;
};

// The figures of one row of the comparison table under the model dialog's criterion
// label ("Current", "Previous" or "Change"): the criterion's value, then the edfs of L,
// M and S.
QStringList comparisonRow(const QString& table, const QString& row)
{
    for (const QString& line : table.split(u'\n')) {
        QStringList fields = line.simplified().split(u' ', Qt::SkipEmptyParts);
        if (!fields.isEmpty() && fields.front() == row)
            return fields.mid(1);
    }
    ADD_FAILURE() << "no row " << row.toStdString() << " in\n" << table.toStdString();
    return QStringList(4);
}

// Three edfs as a sentence lists them: "3.0, 5.0 and 3.0".
QString listed(const QStringList& edfs)
{
    return edfs.mid(0, 2).join(QStringLiteral(", ")) + QStringLiteral(" and ") + edfs.value(2);
}

// The folder the help's picture of the Data Type dialog opens the example from: the
// folder a program installed on this system stands in, "/opt/LMStavoli", so that the
// caption "Preview of file …" shows neither a temporary folder nor the build folder of
// the machine that drew it, and reads as the help's "the example lies in the program's
// folder". It is made for the drawing and removed after it; one that stands already (an
// installed program, another run drawing) is left alone, and the example is then opened
// from beside the program: a picture for the help cannot be drawn so, and says why.
// Nothing is made when no picture is drawn, and example() is then empty.
class NeutralExampleFolder {
public:
    explicit NeutralExampleFolder(bool wanted)
    {
        if (!wanted)
            return;
        if (!QDir().mkdir(InstallFolder)) {
            if (writingHelp())
                ADD_FAILURE() << "help-data-type.png is drawn from " << InstallFolder.toStdString()
                              << ", which stands already or cannot be made here";
            return;
        }
        m_folder = InstallFolder;
        m_example = QDir(m_folder).filePath(QStringLiteral("example.txt"));
        EXPECT_TRUE(QFile::copy(ExamplePath, m_example)) << m_example.toStdString();
    }
    ~NeutralExampleFolder()
    {
        if (!m_folder.isEmpty())
            QDir(m_folder).removeRecursively();
    }
    NeutralExampleFolder(const NeutralExampleFolder&) = delete;
    NeutralExampleFolder& operator=(const NeutralExampleFolder&) = delete;

    const QString& example() const { return m_example; }

    static inline const QString InstallFolder = QStringLiteral("/opt/LMStavoli");

private:
    QString m_folder, m_example;
};

class HelpWorkedExample : public ModelFixture {
protected:
    // Pictures are drawn when they are wanted: to write them into the help, or for a
    // person to look at in the folder LMS_SCREENS_DIR names.
    static bool picturesWanted() { return writingHelp() || !ScreensFolder().isEmpty(); }

    static QImage grabbed(QWidget& widget)
    {
        if (!picturesWanted())
            return {};
        QApplication::processEvents();
        return widget.grab().toImage();
    }

    // A picture of the help checked against the help (or written into it), and with
    // LMS_SCREENS_DIR set also written there.
    static void showPicture(HelpText& help, const HelpPicture& picture)
    {
        help.picture(picture);
        if (const QString screens = ScreensFolder(); !screens.isEmpty()) {
            EXPECT_TRUE(fewColours(picture.image).save(QDir(screens).filePath(picture.file)));
        }
    }

    // The Data Plot with the centiles of the standing fit, or the Q tests, as the chart
    // windows draw them at the help's size, with the figures readFigures reads off it and
    // the digest of all it draws.
    HelpPicture chartPicture(GraphKind kind, const QString& file, const QString& words,
                             const std::function<Figures(const chart::ChartModel&)>& readFigures)
    {
        AppState& a = *app;
        chart::ChartView view;
        view.resize(480, 360);
        view.show();
        QApplication::processEvents();
        chart::ChartModel& m = view.model();
        LoadTitles(kind, a.Data, a.Graph);
        LoadAxis(kind, a.Graph);
        if (kind == KindQTests) {
            BuildQTestGraph(m, a.Graph, a.Fit);
        } else {
            BuildDataCentileGraph(m, a.Graph, WorkingSetRange(a.Work), a.Curve.CurveCent, a.Cent.CentCount);
            DrawDataPlotOverlay(false, m, a.Work, a.Graph);
        }
        QApplication::processEvents();
        HelpPicture picture{file, words, readFigures(m), {}};
        picture.figures.emplace_back(QStringLiteral("drawing"), digest(drawnChart(m)));
        if (picturesWanted())
            picture.image = view.picture();
        return picture;
    }

    // The edfs of L, M and S as typed in the model dialog: "3, 6, 3".
    static QString modelOf(const frmModel& f)
    {
        return QStringList{f.txtEdf[L]->text(), f.txtEdf[M]->text(), f.txtEdf[S]->text()}.join(QStringLiteral(", "));
    }

    void fitWith(frmModel& f, const char* l, const char* m, const char* s)
    {
        type(f.txtEdf[L], QString::fromLatin1(l));
        type(f.txtEdf[M], QString::fromLatin1(m));
        type(f.txtEdf[S], QString::fromLatin1(s));
        press(f.cmdFit);
        ASSERT_EQ(app->Fit.FitFailed, 0);
        ASSERT_TRUE(f.lblWarning->text().trimmed().isEmpty()) << f.lblWarning->text().toStdString();
    }
};

// The worked example followed through the real windows: every figure the help gives of
// it and every picture it shows is what the program shows now. The pictures keep the
// figures they were drawn with, and their alt text says them, so that a picture left
// from an earlier fit is found without comparing pixels.
TEST_F(HelpWorkedExample, FiguresAreWhatTheProgramShows)
{
    HelpText help;
    start();
    recordHandOver();
    // File > Open of the example beside the program, as the help has it, described as
    // free format with age in field 1 and weight in field 2. The Data Type dialog shows
    // the path of the file it previews: for its picture the example is opened from the
    // folder of an installed program, not from the build folder of the machine that drew
    // it nor from a temporary one. The picture keeps that folder, and a run that only
    // checks finds it there (a run that draws for LMS_SCREENS_DIR alone does not ask).
    const QString besideProgram = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("example.txt"));
    ASSERT_EQ(readText(besideProgram), readText(ExamplePath));
    const NeutralExampleFolder neutral(picturesWanted());
    const QString example = neutral.example().isEmpty() ? besideProgram : neutral.example();
    ASSERT_EQ(readText(example), readText(ExamplePath));
    fileDialogs.script(example);
    HelpPicture typePicture;
    modals.script([&typePicture, &example](QDialog& dialog) {
        auto& type = dynamic_cast<frmType&>(dialog);
        QTest::keyClicks(type.txtFeTc, QStringLiteral("1"));
        QTest::keyClicks(type.txtFeYc, QStringLiteral("2"));
        // The chosen format's name, without the words after it.
        const QString formatName = (type.optFree->isChecked() ? type.optFree : type.optFixed)
                                       ->text().remove(u'&').section(QStringLiteral(" - "), 0, 0).simplified();
        typePicture = {QStringLiteral("help-data-type.png"),
                       QStringLiteral("The Data Type dialog with the example file: {format}, Age in field {age field}, "
                                      "Measure in field {measure field}"),
                       {{QStringLiteral("format"), formatName},
                        {QStringLiteral("age field"), type.txtFeTc->text()},
                        {QStringLiteral("measure field"), type.txtFeYc->text()},
                        // Its texts wherever the program stands.
                        {QStringLiteral("texts"), digest(shownTexts(type).replace(example, QStringLiteral("example.txt")))}},
                       grabbed(type)};
        if (!picturesWanted() || writingHelp())
            typePicture.figures.emplace_back(QStringLiteral("folder"), picturesWanted() ? QFileInfo(example).absolutePath()
                                                                                         : NeutralExampleFolder::InstallFolder);
        type.cmdOK->click();
    });
    main->mnuFileItem[1]->trigger();
    ASSERT_NE(data(), nullptr);
    showPicture(help, typePicture);
    help.figure(QStringLiteral("ex-records"), QString::number(app->Data.DataRowCount));
    help.figure(QStringLiteral("ex-records-read"), QString::number(app->Data.DataRowCount));

    main->mnuModel->trigger();
    frmModel* const model = main->modelDialog();
    ASSERT_NE(model, nullptr);
    frmModel& f = *model;
    // The model dialog opens at 3, 5 and 3.
    EXPECT_EQ(f.txtEdf[L]->text(), QStringLiteral("3"));
    EXPECT_EQ(f.txtEdf[M]->text(), QStringLiteral("5"));
    EXPECT_EQ(f.txtEdf[S]->text(), QStringLiteral("3"));

    fitWith(f, "3", "5", "3");
    help.lines(QStringLiteral("ex-fit1"), f.lblLH->text());
    const QStringList first = comparisonRow(f.lblLH->text(), QStringLiteral("Current"));
    help.figure(QStringLiteral("ex-pdev1"), first.value(0));
    help.figure(QStringLiteral("ex-edf1"), listed(first.mid(1)));
    // The Q tests: the mean's line rises above 2, the others stay below it; the picture
    // shows where the lines start and how high the others reach.
    double mStart = 0.0, othersHighest = -std::numeric_limits<double>::infinity();
    showPicture(help, chartPicture(KindQTests, QStringLiteral("help-q-tests-353.png"),
                                   QStringLiteral("Q Tests for Fit of the model {model}: the blue M line starts at "
                                                  "{M start}, above 2; the S, L and K lines reach {others' highest} at most"),
                                   [&](const chart::ChartModel& m) {
                                       mStart = m.set(1).y[1];
                                       for (int set = 2; set <= 4; ++set)
                                           for (const double y : m.set(set).y)
                                               if (std::isfinite(y))
                                                   othersHighest = std::max(othersHighest, y);
                                       return Figures{{QStringLiteral("model"), modelOf(f)},
                                                      {QStringLiteral("M start"), QString::number(mStart, 'f', 1)},
                                                      {QStringLiteral("others' highest"), QString::number(othersHighest, 'f', 1)}};
                                   }));
    EXPECT_GT(mStart, 2.0);
    EXPECT_LT(othersHighest, 2.0);
    std::array<double, 5> q = largestQDeviates(app->Fit);
    EXPECT_GT(q[1], 2.0);
    EXPECT_LT(std::max({q[2], q[3], q[4]}), 2.0);

    fitWith(f, "3", "6", "3");
    help.lines(QStringLiteral("ex-fit2"), f.lblLH->text());
    // The penalised deviance falls.
    const QString fall = comparisonRow(f.lblLH->text(), QStringLiteral("Change")).value(0);
    EXPECT_TRUE(fall.startsWith(u'-')) << fall.toStdString();
    help.figure(QStringLiteral("ex-fall"), fall.mid(1));
    // Each line's group counts: the help's, by its rule, and the chart's.
    const std::array<GroupRange, 5> groups = qTestGroups(app->Fit);
    const std::array<GroupRange, 5> drawn = drawnQTestGroups(app->Fit, app->Graph);
    for (int test = 1; test <= 4; ++test) {
        EXPECT_EQ(drawn[test].first, groups[test].first) << test;
        EXPECT_EQ(drawn[test].last, groups[test].last) << test;
    }
    help.figure(QStringLiteral("q-groups"),
                QStringLiteral("%1 to %2 groups, the S line %3 to %4, the L line %5 to %6 and the K line %7 to %8")
                    .arg(groups[1].first).arg(groups[1].last).arg(groups[2].first).arg(groups[2].last)
                    .arg(groups[3].first).arg(groups[3].last).arg(groups[4].first).arg(groups[4].last));
    q = largestQDeviates(app->Fit);
    EXPECT_LT(std::max({q[1], q[2], q[3], q[4]}), 2.0);
    // Calibration: the records below the lowest starting centile and above the highest,
    // and beyond z -3 and 3, counted from the z-scores.
    int below = 0, above = 0, belowThree = 0, aboveThree = 0;
    for (std::int32_t i = 1; i <= app->Fit.FitUsed.WorkCount; ++i) {
        const double z = app->Fit.FitZ[static_cast<std::size_t>(i)];
        below += z < -2.0001 ? 1 : 0;
        above += z > 2.0001 ? 1 : 0;
        belowThree += z < -3.0 ? 1 : 0;
        aboveThree += z > 3.0 ? 1 : 0;
    }
    help.figure(QStringLiteral("ex-below"), QString::number(below));
    help.figure(QStringLiteral("ex-above"), QString::number(above));
    const auto records = static_cast<double>(app->Fit.FitUsed.WorkCount);
    help.figure(QStringLiteral("ex-below-share"), QString::number(100.0 * below / records, 'f', 1));
    help.figure(QStringLiteral("ex-above-share"), QString::number(100.0 * above / records, 'f', 1));
    // The tails as the normal distribution expects them of so many records, and as the
    // z-scores count them.
    const auto normalBelow = [](double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); };
    help.figure(QStringLiteral("ex-expected-below"), QString::number(std::lround(records * normalBelow(-2.0001))));
    help.figure(QStringLiteral("ex-expected-beyond-3"), QString::number(records * normalBelow(-3.0), 'f', 1));
    help.figure(QStringLiteral("ex-tail-below"), QString::number(below));
    help.figure(QStringLiteral("ex-below-3"), QString::number(belowThree));
    help.figure(QStringLiteral("ex-above-3"), QString::number(aboveThree));
    // A click on the criterion label shows the same two fits by SBC, which prefers 6
    // edf for M too.
    QTest::mouseClick(f.lblDev, Qt::LeftButton);
    EXPECT_EQ(f.lblDev->text().trimmed(), QStringLiteral("SBC"));
    help.lines(QStringLiteral("ex-fit2-sbc"), f.lblLH->text());
    EXPECT_TRUE(comparisonRow(f.lblLH->text(), QStringLiteral("Change")).value(0).startsWith(u'-'));
    // More freedom still: SBC rises.
    fitWith(f, "3", "8", "3");
    help.lines(QStringLiteral("ex-fit3-sbc"), f.lblLH->text());
    const QString rise = comparisonRow(f.lblLH->text(), QStringLiteral("Change")).value(0);
    EXPECT_GT(rise.toDouble(), 0.0) << rise.toStdString();
    help.figure(QStringLiteral("ex-rise"), rise);
    for (int i = 0; i < 4; ++i)
        QTest::mouseClick(f.lblDev, Qt::LeftButton);
    EXPECT_EQ(f.lblDev->text().trimmed(), QStringLiteral("P.Deviance"));
    fitWith(f, "3", "6", "3");
    {
        const QString table = f.lblLH->text();
        const QStringList current = comparisonRow(table, QStringLiteral("Current"));
        const QStringList previous = comparisonRow(table, QStringLiteral("Previous"));
        showPicture(help, {QStringLiteral("help-model.png"),
                           QStringLiteral("The Model dialog after the fit of edfs {current edfs} ({criterion} {current}), "
                                          "compared with the fit of {previous edfs} ({previous}): a change of {change}"),
                           {{QStringLiteral("criterion"), f.lblDev->text().trimmed()},
                            {QStringLiteral("current"), current.value(0)},
                            {QStringLiteral("current edfs"), listed(current.mid(1))},
                            {QStringLiteral("previous"), previous.value(0)},
                            {QStringLiteral("previous edfs"), listed(previous.mid(1))},
                            {QStringLiteral("change"), comparisonRow(table, QStringLiteral("Change")).value(0)},
                            {QStringLiteral("texts"), digest(shownTexts(f))}},
                           grabbed(f)});
    }
    showPicture(help, chartPicture(KindDataPlot, QStringLiteral("help-centiles-363.png"),
                                   QStringLiteral("Data Plot of the example with the {centiles} centile curves of the model "
                                                  "{model}: at {oldest age} years from {lowest} to {highest} kg"),
                                   [&](const chart::ChartModel& m) {
                                       int curves = 0;
                                       double oldest = 0.0, lowest = std::numeric_limits<double>::infinity(), highest = -lowest;
                                       for (int set = 1; set <= m.setCount(); ++set) {
                                           if (m.set(set).scaleOnly)
                                               continue;
                                           ++curves;
                                           oldest = m.set(set).x.back();
                                           lowest = std::min(lowest, m.set(set).y.back());
                                           highest = std::max(highest, m.set(set).y.back());
                                       }
                                       return Figures{{QStringLiteral("centiles"), QString::number(curves)},
                                                      {QStringLiteral("model"), modelOf(f)},
                                                      {QStringLiteral("oldest age"), QString::number(oldest, 'g', 4)},
                                                      {QStringLiteral("lowest"), QString::number(lowest, 'f', 1)},
                                                      {QStringLiteral("highest"), QString::number(highest, 'f', 1)}};
                                   }));

    // File > Save As, System File, under the name the dialog offers.
    const QString offered = DefName(*app);
    help.figure(QStringLiteral("ex-name"), QFileInfo(offered).fileName());
    const QString saved = QDir(folder).filePath(QStringLiteral("example.lms"));
    fileDialogs.script(saved, 0);
    main->mnuFileItem[4]->trigger();
    ASSERT_TRUE(QFileInfo::exists(saved));
    EXPECT_TRUE(readText(saved).startsWith(AppTitle));

    // File > Export: L, M, S and centiles, ages in years, for every 1 year 1 record.
    modals.script([](QDialog& dialog) {
        auto& e = dynamic_cast<frmExport&>(dialog);
        QTest::mouseClick(e.optLMSC, Qt::LeftButton);
        e.cboData->setCurrentIndex(0);
        e.cboData_Click(0);
        e.cboExport->setCurrentIndex(0);
        e.cboExport_Click(0);
        type(e.txtFor, QStringLiteral("1"));
        type(e.txtTo, QStringLiteral("1"));
        QTest::mouseClick(e.cmdOK, Qt::LeftButton);
    });
    const QString exported = QDir(folder).filePath(QStringLiteral("example.ept"));
    fileDialogs.script(exported);
    main->mnuFileItem[5]->trigger();
    EXPECT_THAT(messages.texts(), testing::IsEmpty());
    // LMS_PRINT_HELP_EXAMPLE=1 prints what the help is to show.
    if (qEnvironmentVariableIsSet("LMS_PRINT_HELP_EXAMPLE"))
        std::cout << readText(saved).toStdString() << "\n----\n" << readText(exported).toStdString();

    // The rows the help shows are rows of the file, field for field.
    QStringList lines = readText(exported).split(u'\n');
    std::map<QString, QStringList> byAge;
    QStringList header;
    for (QString line : lines) {
        line.remove(u'\r');
        if (line.isEmpty())
            continue;
        QStringList fields = line.split(u'\t');
        for (QString& field : fields)
            field = field.trimmed();
        if (header.isEmpty())
            header = fields;
        else
            byAge[fields.front()] = fields;
    }
    const std::vector<QStringList> shown = tableCells(help.html(), QStringLiteral("ex-table"));
    ASSERT_GE(shown.size(), 4u);
    // The help shows some of the columns, named by the file's own headings, and rows of
    // some ages.
    std::vector<qsizetype> columns;
    for (const QString& heading : shown.front()) {
        columns.push_back(header.indexOf(heading));
        ASSERT_GE(columns.back(), 0) << heading.toStdString();
    }
    ASSERT_EQ(columns.front(), 0);
    std::vector<QStringList> rows{shown.front()};
    for (std::size_t r = 1; r < shown.size(); ++r) {
        ASSERT_TRUE(byAge.count(shown[r].front())) << shown[r].front().toStdString();
        const QStringList& row = byAge[shown[r].front()];
        QStringList cells;
        for (const qsizetype c : columns)
            cells << row.value(c);
        rows.push_back(cells);
    }
    help.table(QStringLiteral("ex-table"), rows);

    // And the fitted curves are near the ones the file was simulated from at every
    // whole year inside the data: M to 4% and the outer centiles (z = -2 and 2) to 5%
    // of the simulated ones (about 100 records a year at a spread of 13% leave a
    // standard error near 1.5% for M), S to 0.02. L, the least certain, to 0.6.
    ASSERT_EQ(header.size(), 11);
    // The z of the starting centiles, as the help lists them, head the centile columns.
    const QStringList z = elementText(help.html(), QStringLiteral("ex-z"))
                              .simplified()
                              .replace(QStringLiteral(" and "), QStringLiteral(", "))
                              .split(QStringLiteral(", "));
    EXPECT_EQ(z.join(u' ').toStdString(), header.mid(4).join(u' ').toStdString());
    for (int year = 1; year <= 9; ++year) {
        const QStringList& row = byAge[QString::number(year) + QStringLiteral(".00")];
        ASSERT_EQ(row.size(), 11) << year;
        const double l = ExampleL(year), m = ExampleM(year), s = ExampleS(year);
        EXPECT_NEAR(row[2].toDouble(), m, 0.04 * m) << year;
        EXPECT_NEAR(row[3].toDouble(), s, 0.02) << year;
        EXPECT_NEAR(row[1].toDouble(), l, 0.6) << year;
        for (const int column : {4, 10}) {
            const double z = header[column].toDouble();
            const double centile = m * std::pow(1.0 + l * s * z, 1.0 / l);
            EXPECT_NEAR(row[column].toDouble(), centile, 0.05 * centile) << year << " z " << z;
        }
    }
    // At 5 years: the fitted median and S beside the simulated ones.
    const QStringList& five = byAge[QStringLiteral("5.00")];
    help.figure(QStringLiteral("ex-m5"), QString::number(five.value(2).toDouble(), 'f', 2));
    help.figure(QStringLiteral("ex-m5-simulated"), QString::number(ExampleM(5.0), 'f', 2));
    help.figure(QStringLiteral("ex-s5"), QString::number(five.value(3).toDouble(), 'f', 3));
    help.figure(QStringLiteral("ex-s5-simulated"), QString::number(ExampleS(5.0), 'f', 3));
    // The fitted L strays from the simulated one most near the ends of the ages: at the
    // youngest and the oldest rows of the file, further than anywhere from 3 to 6 years.
    std::map<double, QStringList> rowsByAge;
    for (const auto& [age, row] : byAge)
        rowsByAge[age.toDouble()] = row;
    const auto lAt = [](const QStringList& row) { return row.value(1).toDouble(); };
    const auto& [youngest, youngestRow] = *rowsByAge.begin();
    const auto& [oldest, oldestRow] = *rowsByAge.rbegin();
    help.figure(QStringLiteral("ex-l-youngest"), QString::number(lAt(youngestRow), 'f', 2));
    help.figure(QStringLiteral("ex-l-youngest-simulated"), QString::number(ExampleL(youngest), 'f', 2));
    help.figure(QStringLiteral("ex-l-oldest"), QString::number(lAt(oldestRow), 'f', 2));
    help.figure(QStringLiteral("ex-l-oldest-simulated"), QString::number(ExampleL(oldest), 'f', 2));
    double middle = 0.0;
    for (int year = 3; year <= 6; ++year)
        middle = std::max(middle, std::abs(lAt(rowsByAge[year]) - ExampleL(year)));
    // "within": rounded up.
    help.figure(QStringLiteral("ex-l-middle"), QString::number(std::ceil(middle * 100.0) / 100.0, 'f', 2));
    EXPECT_GT(std::abs(lAt(youngestRow) - ExampleL(youngest)), middle);
    EXPECT_GT(std::abs(lAt(oldestRow) - ExampleL(oldest)), middle);
    help.finish();
}

// ---- Tables ---------------------------------------------------------------------------

// What breaks the rows of the help's tables, one line each with the line of the help it
// stands on: text, markup or a closing tag outside any cell, a cell outside a row, a row
// or a cell left open, a row with more or fewer columns than the table's first row. The
// viewer shows such a row without complaint, its words outside the table or its right
// cells empty.
QStringList tableDefects(const QString& html)
{
    static const QRegularExpression table(QStringLiteral("<table\\b[^>]*>(.*?)</table>"),
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression token(QStringLiteral("<(/?)([A-Za-z][A-Za-z0-9]*)([^>]*)>|[^<]+"));
    static const QRegularExpression span(QStringLiteral("\\bcolspan=\"(\\d+)\""));
    QStringList defects;
    for (auto t = table.globalMatch(html); t.hasNext();) {
        const QRegularExpressionMatch found = t.next();
        const qsizetype start = found.capturedStart(1);
        const auto lineAt = [&](qsizetype offset) { return html.left(start + offset).count(u'\n') + 1; };
        const auto defect = [&](qsizetype offset, const QString& what) {
            defects << QStringLiteral("line %1: %2").arg(lineAt(offset)).arg(what);
        };
        bool inRow = false, inCell = false;
        int cells = 0, columns = -1;
        qsizetype rowStart = 0;
        const QString body = found.captured(1);
        for (auto k = token.globalMatch(body); k.hasNext();) {
            const QRegularExpressionMatch m = k.next();
            const qsizetype at = m.capturedStart(0);
            if (m.captured(2).isEmpty()) {  // text
                const QString text = m.captured(0);
                const qsizetype words = text.indexOf(QRegularExpression(QStringLiteral("\\S")));
                if (!inCell && words >= 0)
                    defect(at + words, QStringLiteral("text outside any cell: \"%1\"").arg(text.simplified()));
                continue;
            }
            const bool closing = !m.captured(1).isEmpty();
            const QString tag = m.captured(2).toLower();
            if (tag == QStringLiteral("tr")) {
                if (closing && !inRow) {
                    defect(at, QStringLiteral("</tr> outside a row"));
                } else if (closing) {
                    if (inCell)
                        defect(at, QStringLiteral("a cell left open at the row's end"));
                    if (columns < 0)
                        columns = cells;
                    else if (cells != columns)
                        defect(rowStart, QStringLiteral("a row of %1 cells in a table of %2 columns").arg(cells).arg(columns));
                    inRow = inCell = false;
                } else {
                    if (inRow)
                        defect(at, QStringLiteral("a row inside an open row"));
                    inRow = true;
                    inCell = false;
                    cells = 0;
                    rowStart = at;
                }
            } else if (tag == QStringLiteral("td") || tag == QStringLiteral("th")) {
                if (closing) {
                    if (!inCell)
                        defect(at, QStringLiteral("</%1> outside a cell").arg(tag));
                    inCell = false;
                } else {
                    if (!inRow)
                        defect(at, QStringLiteral("a cell outside a row"));
                    if (inCell)
                        defect(at, QStringLiteral("a cell inside an open cell"));
                    inCell = true;
                    const QRegularExpressionMatch width = span.match(m.captured(3));
                    cells += width.hasMatch() ? width.captured(1).toInt() : 1;
                }
            } else if (!inCell) {
                defect(at, QStringLiteral("<%1%2> outside any cell").arg(closing ? QStringLiteral("/") : QString(), tag));
            }
        }
        if (inRow)
            defect(rowStart, QStringLiteral("a row left open at the table's end"));
    }
    return defects;
}

TEST(HelpFile, SweepFiguresAreTheMeasuredOnes)
{
    // What the help says of fits that end "Not converged" (how many did, how they ended
    // given more cycles, how far they were from the converged model) and of converged
    // fits whose curves lie outside their data (how many, by which bound) is what the
    // program's sweeps measured, so that no sentence of it outlives a change of the fit:
    // each figure marked sweep-<name> reads as the measurement file gives <name>, and the
    // help marks no sweep figure that the file does not hold.
    HelpText help(HelpText::Source::SweepMeasurements);
    // The section on converged fits that miss their data says how often the sweeps met
    // one, of the varied sets and of the large ones, by which bound, how far, at which
    // sizes, and which fit went furthest: every one of these figures stays marked, so
    // that none of them turns into plain text that no measurement holds.
    const QString misses = help.html().section(QStringLiteral("<h3 id=\"m-misses\">"), 1).section(QStringLiteral("<h3"), 0, 0);
    for (const char* const id : {"sweep-varied-converged", "sweep-varied-converged-outside",
                                 "sweep-varied-converged-outside-share", "sweep-varied-converged-outside-median",
                                 "sweep-varied-converged-median-most-beyond",
                                 "sweep-varied-converged-median-most-beyond-fit", "sweep-varied-converged-outside-s",
                                 "sweep-varied-converged-outside-records-fewest",
                                 "sweep-varied-converged-outside-records-most",
                                 "sweep-varied-converged-s-most-per-spread", "sweep-varied-converged-s-most-per-spread-fit",
                                 "sweep-large-converged", "sweep-large-converged-outside"})
        EXPECT_TRUE(misses.contains(QStringLiteral("id=\"%1\"").arg(QLatin1String(id)))) << id << " is not marked";
    QFile file(SweepFiguresPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << SweepFiguresPath.toStdString();
    QStringList measured;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(u'#'))
            continue;
        const QString id = QStringLiteral("sweep-") + line.section(u'\t', 0, 0);
        measured << id;
        if (help.html().contains(QStringLiteral("id=\"") + id + u'"'))
            help.figure(id, line.section(u'\t', 1));
    }
    static const QRegularExpression marked(QStringLiteral("\\bid=\"(sweep-[^\"]+)\""));
    for (auto m = marked.globalMatch(help.html()); m.hasNext();) {
        const QString id = m.next().captured(1);
        EXPECT_TRUE(measured.contains(id)) << id.toStdString() << " is no figure of " << SweepFiguresPath.toStdString();
    }
    help.finish();
}

// ---- What the help says the dialogs do with a number ----------------------------------

class HelpDialogs : public ModelFixture {
protected:
    // Typed values and what the box shows after them, as a sentence lists them: "1.7
    // becomes 2, 2.5 becomes 2 and 3.5 becomes 4".
    static QString becomes(const std::vector<std::pair<QString, QString>>& shown)
    {
        QStringList parts;
        for (const auto& [typed, after] : shown)
            parts << typed + QStringLiteral(" becomes ") + after;
        return parts.mid(0, parts.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + parts.back();
    }
};

// The export dialog's and the Limits dialog's counts are rounded as the help says and
// shown so after OK or Apply; the export step's lower bound is the help's; a value a
// curve is held at reopens from a System File as the help says.
TEST_F(HelpDialogs, RoundingBoundsAndHeldValuesAreWhatTheDialogsDo)
{
    HelpText help;
    frmModel& f = openModel();
    // L held at a value of nine decimals, fitted, saved as a System File and opened again.
    const QString held = QStringLiteral("0.123456789");
    type(f.txtEdf[L], QStringLiteral("0"));
    type(f.txtFixed[L], held);
    press(f.cmdFit);
    ASSERT_EQ(app->Fit.FitFailed, 0);
    const QString saved = QDir(folder).filePath(QStringLiteral("held.lms"));
    fileDialogs.script(saved, 0);
    main->mnuFileItem[4]->trigger();
    ASSERT_TRUE(QFileInfo::exists(saved));
    fileDialogs.script(saved);
    main->mnuFileItem[1]->trigger();
    EXPECT_THAT(messages.texts(), testing::IsEmpty());
    frmModel* const reopened = main->modelDialog();
    ASSERT_NE(reopened, nullptr);
    help.figure(QStringLiteral("m-edf-held"), held + QStringLiteral(" reopens as ") + reopened->txtFixed[L]->text());
    EXPECT_EQ(app->Fit.FitFixed[L], QString::number(held.toDouble(), 'g', 7).toDouble());  // seven significant digits

    // File > Export: "For Every" typed, OK, and the box read as OK leaves it; the file
    // dialog is cancelled.
    const auto exportShows = [this](const QString& every, const QString& records) {
        QString shown;
        modals.script([&](QDialog& dialog) {
            auto& e = dynamic_cast<frmExport&>(dialog);
            e.cboData->setCurrentIndex(DataUnits);
            e.cboData_Click(DataUnits);
            type(e.txtFor, every);
            type(e.txtTo, records);
            QTest::mouseClick(e.cmdOK, Qt::LeftButton);
            shown = e.txtFor->text();
            if (e.isVisible())
                QTest::mouseClick(e.cmdCancel, Qt::LeftButton);
            else
                fileDialogs.script(std::nullopt);
        });
        main->mnuFileItem[5]->trigger();
        return shown;
    };
    std::vector<std::pair<QString, QString>> shown;
    for (const char* const typed : {"1.7", "2.5", "3.5"})
        shown.emplace_back(QString::fromLatin1(typed), exportShows(QString::fromLatin1(typed), QStringLiteral("1")));
    help.figure(QStringLiteral("w-export-rounding"), becomes(shown));
    EXPECT_THAT(messages.texts(), testing::IsEmpty());
    // A step of 1/1000 data units is refused, one of 1/999 taken: the least step is
    // "more than" 1/1000.
    exportShows(QStringLiteral("1"), QStringLiteral("1000"));
    EXPECT_THAT(messages.texts(), testing::ElementsAre(QStringLiteral("Number outside valid range.")));
    messages.clear();
    exportShows(QStringLiteral("1"), QStringLiteral("999"));
    EXPECT_THAT(messages.texts(), testing::IsEmpty());
    help.figure(QStringLiteral("w-export-step-least"), QString::number(1.0 / 1000.0));
    // The widest step is the fit's age range.
    const double range = app->Fit.FitUsed.WorkAgeMax - app->Fit.FitUsed.WorkAgeMin;
    exportShows(QString::number(std::floor(range)), QStringLiteral("1"));
    EXPECT_THAT(messages.texts(), testing::IsEmpty());
    exportShows(QString::number(std::floor(range) + 1.0), QStringLiteral("1"));
    EXPECT_THAT(messages.texts(), testing::ElementsAre(QStringLiteral("Number outside valid range.")));
    messages.clear();

    // The Limits dialog: Inner Cycles typed, Apply, and the box read.
    shown.clear();
    for (const char* const typed : {"12.5", "13.5", "2.6"}) {
        frmLimits limits(*app, messages);
        limits.show();
        type(limits.txtLimit[InnerCycles], QString::fromLatin1(typed));
        QTest::mouseClick(limits.cmdOK, Qt::LeftButton);
        EXPECT_EQ(limits.result(), QDialog::Accepted);
        shown.emplace_back(QString::fromLatin1(typed), limits.txtLimit[InnerCycles]->text());
        EXPECT_EQ(QString::number(app->Fit.FitLimits[1]), shown.back().second);
    }
    help.figure(QStringLiteral("w-limits-rounding"), becomes(shown));
    frmLimits limits(*app, messages);
    limits.show();
    type(limits.txtLimit[InnerCycles], QStringLiteral("0.4"));
    QTest::mouseClick(limits.cmdOK, Qt::LeftButton);
    EXPECT_EQ(limits.txtLimit[InnerCycles]->text(), QStringLiteral("0"));
    EXPECT_THAT(messages.texts(), testing::ElementsAre(QStringLiteral("Invalid number for inner cycles.")));
    EXPECT_TRUE(help.html().contains(QStringLiteral("so that 0.4 shows 0 and is refused")));
    limits.reject();
    help.finish();
}

TEST(HelpFile, EveryTableRowHasWholeCells)
{
    // The checker itself, on the rows a hand edit once left: the cell's words after its
    // row, and a row of one cell in a table of two columns.
    const QStringList broken = tableDefects(QStringLiteral(
        "<table>\n<tr><th>edf</th><th>the curve is</th></tr>\n<tr><td>0</td></tr>\ndefault)</td></tr>\n</table>"));
    EXPECT_EQ(broken.join(u'\n').toStdString(),
              "line 3: a row of 1 cells in a table of 2 columns\n"
              "line 4: text outside any cell: \"default)\"\n"
              "line 4: </td> outside a cell\n"
              "line 4: </tr> outside a row");
    const QStringList defects = tableDefects(readText(HelpPath));
    EXPECT_TRUE(defects.isEmpty()) << "LMS.html, " << defects.join(QStringLiteral("\nLMS.html, ")).toStdString();
}

// ---- Links, pictures and quoted messages ---------------------------------------------

std::set<QString> anchorsOf(const QString& html)
{
    std::set<QString> anchors;
    static const QRegularExpression id(QStringLiteral("\\b(?:id|name)=\"([^\"]+)\""));
    for (auto m = id.globalMatch(html); m.hasNext();)
        anchors.insert(m.next().captured(1));
    return anchors;
}

TEST(HelpFile, EveryLinkAndPictureResolves)
{
    const QString html = readText(HelpPath);
    const std::set<QString> anchors = anchorsOf(html);
    static const QRegularExpression href(QStringLiteral("\\b(href|src)=\"([^\"]*)\""));
    int internal = 0, pictures = 0;
    for (auto m = href.globalMatch(html); m.hasNext();) {
        const QRegularExpressionMatch link = m.next();
        const QString target = link.captured(2);
        SCOPED_TRACE(target.toStdString());
        ASSERT_FALSE(target.isEmpty());
        // Nothing leaves the help: no address of another place.
        EXPECT_FALSE(target.contains(QStringLiteral("://"))) << "the help links outside itself";
        if (target.startsWith(u'#')) {
            ++internal;
            EXPECT_TRUE(anchors.count(target.mid(1))) << "no anchor";
            continue;
        }
        const QString file = target.section(u'#', 0, 0);
        EXPECT_TRUE(QFileInfo(QDir(HelpDir).filePath(file)).isFile()) << "no file beside the help";
        if (link.captured(1) == QStringLiteral("src"))
            ++pictures;
        if (target.contains(u'#') && file.endsWith(QStringLiteral(".html"))) {
            EXPECT_TRUE(anchorsOf(readText(QDir(HelpDir).filePath(file))).count(target.section(u'#', 1)));
        }
    }
    // The contents link every section.
    EXPECT_GE(internal, 20);
    // Anchors are unique.
    static const QRegularExpression id(QStringLiteral("\\bid=\"([^\"]+)\""));
    std::map<QString, int> seen;
    for (auto m = id.globalMatch(html); m.hasNext();)
        EXPECT_EQ(++seen[m.next().captured(1)], 1) << "anchor twice";
    (void)pictures;
}

// Each picture is shown at its own size: a picture scaled by the viewer blurs.
TEST(HelpFile, PicturesAreShownAtTheirOwnSize)
{
    const QString html = readText(HelpPath);
    static const QRegularExpression img(QStringLiteral("<img\\s[^>]*>"));
    static const QRegularExpression attribute(QStringLiteral("\\b(src|width|height)=\"([^\"]*)\""));
    int pictures = 0;
    for (auto m = img.globalMatch(html); m.hasNext();) {
        std::map<QString, QString> attributes;
        for (auto a = attribute.globalMatch(m.next().captured(0)); a.hasNext();) {
            const QRegularExpressionMatch match = a.next();
            attributes[match.captured(1)] = match.captured(2);
        }
        SCOPED_TRACE(attributes["src"].toStdString());
        const QSize size = QImageReader(QDir(HelpDir).filePath(attributes["src"])).size();
        ASSERT_TRUE(size.isValid());
        EXPECT_EQ(attributes["width"], QString::number(size.width()));
        EXPECT_EQ(attributes["height"], QString::number(size.height()));
        ++pictures;
    }
    EXPECT_GE(pictures, 4);
}

// The contents link every section of the help, so that a section a message or a window
// points to can also be found from the top.
TEST(HelpFile, TheContentsLinkEverySection)
{
    const QString html = readText(HelpPath);
    const QRegularExpression contents(QStringLiteral("<h2 id=\"contents\">.*?(<ul>.*?)<h2"),
                                      QRegularExpression::DotMatchesEverythingOption);
    const QString list = contents.match(html).captured(1);
    ASSERT_FALSE(list.isEmpty());
    static const QRegularExpression section(QStringLiteral("<h[23] id=\"([^\"]+)\""));
    int sections = 0;
    for (auto m = section.globalMatch(html); m.hasNext();) {
        const QString id = m.next().captured(1);
        if (id == QStringLiteral("contents"))
            continue;
        ++sections;
        EXPECT_TRUE(list.contains(QStringLiteral("href=\"#") + id + u'"')) << id.toStdString();
    }
    EXPECT_GE(sections, 40);
}

// The Data window's section says what Escape does in a cell being edited: the pending
// text goes, the stored value shows again, nothing is committed and no refit warning
// comes.
TEST(HelpFile, TheDataWindowSaysWhatEscapeDoes)
{
    const QString html = readText(HelpPath);
    const QRegularExpression section(QStringLiteral("<h3 id=\"w-data\">(.*?)<h3"),
                                     QRegularExpression::DotMatchesEverythingOption);
    const QString text = withoutTags(section.match(html).captured(1)).simplified();
    for (const char* claim : {"Escape in the cell editor or the Value box throws the pending text away",
                              "shows the stored value again", "nothing is committed", "no refit warning"})
        EXPECT_TRUE(text.contains(QLatin1String(claim))) << claim;
}

// The build puts every file of the help beside the program (where the tests are built),
// since the program opens LMS.html from its own folder and the help opens the rest.
TEST(HelpFile, IsCopiedBesideTheProgram)
{
    ensureApplication();
    const QDir program(QCoreApplication::applicationDirPath());
    const QStringList files = QDir(HelpDir).entryList(QDir::Files);
    EXPECT_TRUE(files.contains(QStringLiteral("LMS.html")));
    EXPECT_TRUE(files.contains(QStringLiteral("example.txt")));
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        QFile source(QDir(HelpDir).filePath(name));
        QFile copy(program.filePath(name));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_TRUE(source.readAll() == copy.readAll());
    }
}

// The texts of the program's sources, in one string.
QString programSources()
{
    QString all;
    for (const QString& folder : {QStringLiteral("/app"), QStringLiteral("/libs")}) {
        QDirIterator it(SourceDir + folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h"),
                                             QStringLiteral("*.c"), QStringLiteral("*.f")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            all += readText(it.next()) + u'\n';
    }
    return all;
}

// Each text the help quotes in double quotes is a message, caption or file text of the
// program. A quotation may leave out a part the program fills in (a file's name, a
// number) with "…": each piece must occur.
TEST(HelpFile, EveryQuotedMessageIsTheProgramsOwn)
{
    const QString html = readText(HelpPath);
    static const QRegularExpression body(QStringLiteral("<body>(.*)</body>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const QString text = withoutTags(body.match(html).captured(1)).simplified();
    const QString sources = programSources();
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]+)\""));
    int checked = 0;
    for (auto m = quoted.globalMatch(text); m.hasNext();) {
        const QString quote = m.next().captured(1);
        for (const QString& piece : quote.split(QChar(0x2026), Qt::SkipEmptyParts)) {
            const QString wanted = piece.trimmed();
            if (wanted.isEmpty())
                continue;
            ++checked;
            EXPECT_TRUE(sources.contains(wanted)) << "quoted in the help, not in the program: \""
                                                 << wanted.toStdString() << '"';
        }
    }
    EXPECT_GE(checked, 40);
}

// A menu item's words as the help writes them: no mnemonic mark, no trailing dots.
QString menuWords(QString text)
{
    text.remove(u'&');
    while (text.endsWith(u'.'))
        text.chop(1);
    return text.trimmed();
}

// Each menu road the help names in bold ("Edit > Preferences > Limits") is one the
// main window's menus have, item for item.
TEST_F(HelpWorkedExample, EveryMenuRoadItNamesIsInTheMenus)
{
    start();
    const QString html = readText(HelpPath);
    static const QRegularExpression road(QStringLiteral("<b>([^<]*&gt;[^<]*)</b>"));
    int checked = 0;
    for (auto m = road.globalMatch(html); m.hasNext();) {
        const QStringList steps = decodeEntities(m.next().captured(1)).simplified().split(QStringLiteral(" > "));
        SCOPED_TRACE(steps.join(QStringLiteral(" > ")).toStdString());
        QList<QAction*> items = main->menuBar()->actions();
        for (const QString& step : steps) {
            QAction* found = nullptr;
            for (QAction* const item : items)
                if (!item->isSeparator() && menuWords(item->text()) == step)
                    found = item;
            ASSERT_NE(found, nullptr) << "no menu item " << step.toStdString();
            items = found->menu() != nullptr ? found->menu()->actions() : QList<QAction*>{};
        }
        ++checked;
    }
    EXPECT_GE(checked, 20);
}

// ---- What the help says a window shows, on the road that shows it -------------------

// The help marks each text it says a window shows on some road with an id that begins
// "shows-". The road below drives the real windows there and notes what the program
// showed; every such claim has its road, and each text is the program's.
TEST_F(HelpWorkedExample, EachTextItSaysAWindowShowsIsShownOnItsRoad)
{
    const QString html = readText(HelpPath);
    std::map<QString, QString> shown;
    frmModel& f = openModel();
    const auto monitorRow = [&](int r) { return main->monitorWindow()->GrdMoni->text(r, 0); };

    // The Monitor's failed lines: a good fit, a fit that fails, and a fit stopped by M or
    // S turning non-positive, in the list the Monitor shows when it opens.
    press(f.cmdFit);
    failNextFit(f);
    addNonPositiveLine();
    press(f.cmdMoni);
    ASSERT_NE(main->monitorWindow(), nullptr);
    ASSERT_EQ(app->Mon.MonCount, 3);
    EXPECT_FALSE(monitorRow(2).left(12).trimmed().isEmpty());  // the good fit's criterion
    shown[QStringLiteral("shows-monitor-fail")] = monitorRow(3).left(12).trimmed();
    shown[QStringLiteral("shows-monitor-negative")] = monitorRow(4).left(12).trimmed();

    // A fit that runs out of outer cycles (the limit lowered to 1, as the Limits dialog
    // stores it): its Cycles column, characters 36 to 40 of the row, holds one more than
    // the limit, which the help gives for the starting limit.
    // The same fit is the ending "Not converged": the red label, and no message.
    const std::int32_t startingLimit = app->Fit.FitLimits[2];
    app->Fit.FitLimits[2] = 1;
    messages.clear();
    press(f.cmdFit);
    ASSERT_EQ(app->Mon.MonCount, 4);
    const int cycles = monitorRow(5).mid(35, 5).trimmed().toInt();
    shown[QStringLiteral("shows-not-converged-cycles")] = QString::number(cycles - 1 + startingLimit);
    EXPECT_TRUE(f.lblWarning->isVisibleTo(&f));
    shown[QStringLiteral("shows-end-not-converged")] = f.lblWarning->text();
    EXPECT_THAT(messages.texts(), testing::IsEmpty());
    app->Fit.FitLimits[2] = startingLimit;
    // Converged: no label, no message.
    press(f.cmdFit);
    EXPECT_FALSE(f.lblWarning->isVisibleTo(&f));
    EXPECT_THAT(messages.texts(), testing::IsEmpty());

    // "Overwrite existing data?" after a fit since the last save: the data saved as a
    // System File leave unasked; after a refit of the same model, the question comes.
    // The file opened is an empty ".lms", which is refused with a message.
    press(f.cmdFit);
    fileDialogs.script(QDir(folder).filePath(QStringLiteral("saved.lms")), 0);
    main->mnuFileItem[4]->trigger();
    ASSERT_EQ(app->Data.DataSaved, 1);
    const QString empty = write(QStringLiteral("empty.lms"), QByteArray());
    messages.clear();
    fileDialogs.script(empty);
    main->mnuFileItem[1]->trigger();
    ASSERT_EQ(messages.entries().size(), 1u);
    EXPECT_FALSE(messages.entries()[0].question);
    // The help leaves out the file's name.
    const auto withoutName = [&](QString text) { return text.replace(empty, QString(QChar(0x2026))); };
    shown[QStringLiteral("shows-empty-system-file")] = withoutName(messages.entries()[0].text);
    press(f.cmdFit);
    messages.clear();
    messages.script({Messages::Answer::Ok});
    fileDialogs.script(empty);
    main->mnuFileItem[1]->trigger();
    ASSERT_EQ(messages.entries().size(), 2u);
    EXPECT_TRUE(messages.entries()[0].question);
    shown[QStringLiteral("shows-overwrite")] = messages.entries()[0].text;
    EXPECT_EQ(withoutName(messages.entries()[1].text), shown[QStringLiteral("shows-empty-system-file")]);

    // The caption of Transformed Age once it is chosen.
    QTest::mouseClick(f.optPower, Qt::LeftButton);
    shown[QStringLiteral("shows-power-caption")] = f.optPower->text().simplified();

    // The question after a File > Save back to the opened System File, and none right
    // after a Save As as a System File. Opening saved.lms replaces the model dialog.
    const auto openAsked = [&](Messages::Answer answer) {
        messages.clear();
        messages.script({answer});
        main->mnuFileItem[1]->trigger();
        return messages.entries().size() == 1 && messages.entries()[0].question
               && messages.entries()[0].text == OverwriteQuestion;
    };
    fileDialogs.script(QDir(folder).filePath(QStringLiteral("saved.lms")));
    ASSERT_TRUE(openAsked(Messages::Answer::Ok));
    ASSERT_EQ(app->Data.DataFromSysFile, 1);
    // File > Save writes the file back (emptied here, it is whole again), and asks nothing.
    write(QStringLiteral("saved.lms"), QByteArray());
    messages.clear();
    main->mnuFileItem[3]->trigger();
    ASSERT_TRUE(read(QStringLiteral("saved.lms")).startsWith(AppTitle));
    EXPECT_THAT(messages.texts(), testing::IsEmpty());
    EXPECT_TRUE(openAsked(Messages::Answer::Cancel));
    fileDialogs.script(QDir(folder).filePath(QStringLiteral("again.lms")), 0);
    main->mnuFileItem[4]->trigger();

    // "Model failed": a model with no top, 42 records at 4, 7, 4, fitted with outer
    // cycles enough to climb until no step helps; opened without a question, right
    // after the Save As.
    messages.clear();
    openText(write(QStringLiteral("unbounded.txt"),
                   readText(SourceDir + QStringLiteral("/tests/libs/splinelik/fixtures/cases/unbounded_42.txt")).toUtf8()));
    EXPECT_THAT(messages.texts(), testing::IsEmpty());
    main->mnuModel->trigger();
    frmModel* const unbounded = main->modelDialog();
    ASSERT_NE(unbounded, nullptr);
    type(unbounded->txtEdf[L], QStringLiteral("4"));
    type(unbounded->txtEdf[M], QStringLiteral("7"));
    type(unbounded->txtEdf[S], QStringLiteral("4"));
    app->Fit.FitLimits[2] = 100;
    press(unbounded->cmdFit);
    app->Fit.FitLimits[2] = startingLimit;
    ASSERT_EQ(messages.entries().size(), 1u);
    shown[QStringLiteral("shows-end-failed")] = messages.entries()[0].text;
    EXPECT_TRUE(unbounded->lblWarning->isVisibleTo(unbounded));
    EXPECT_EQ(unbounded->lblWarning->text(), QStringLiteral("Failed to fit"));

    // "M or S (-)": no fit of real data through the dialog reaches it (a free M or S is
    // steered away from 0, a held one must be positive), so the fit run is given M held
    // at -1: the message, the curves, no centiles and no red label.
    app->Fit.FitEdf = {0, 3, 0, 3};
    app->Fit.FitFixed[M] = -1.0;
    std::int32_t status = 0;
    const FitOutcome negative = RunSingleFit(*app, fitFolder, status, messages);
    EXPECT_EQ(status, FitStatusNonPositive);
    EXPECT_EQ(negative.end, FitEnd::NoCentiles);
    EXPECT_TRUE(negative.curves);
    EXPECT_FALSE(negative.centiles);
    EXPECT_FALSE(negative.history.visible);
    EXPECT_EQ(app->Mon.MonLines[app->Mon.MonCount].text.mid(21, 12).trimmed(), QStringLiteral("M or S (-)"));
    shown[QStringLiteral("shows-end-no-centiles")] = negative.message;

    // The help lists four endings, those above and the converged one.
    static const QRegularExpression item(QStringLiteral("<li>"));
    const QString endings = [&] {
        const QRegularExpression list(QStringLiteral("<ul id=\"fit-endings\">(.*?)</ul>"),
                                      QRegularExpression::DotMatchesEverythingOption);
        return list.match(html).captured(1);
    }();
    EXPECT_EQ(endings.count(item), 4);

    // Every claim of the help has its road, and says what the road showed.
    static const QRegularExpression claim(QStringLiteral("\\bid=\"(shows-[^\"]+)\""));
    std::set<std::string> claims;
    for (auto m = claim.globalMatch(html); m.hasNext();)
        claims.insert(m.next().captured(1).toStdString());
    std::set<std::string> roads;
    for (const auto& [id, text] : shown)
        roads.insert(id.toStdString());
    EXPECT_EQ(claims, roads);
    for (const auto& [id, text] : shown) {
        SCOPED_TRACE(id.toStdString());
        QString said = elementText(html, id).simplified();
        if (said.startsWith(u'"') && said.endsWith(u'"'))
            said = said.mid(1, said.size() - 2);
        EXPECT_EQ(said.toStdString(), text.toStdString());
    }
}

// Help > Contents and Index: the viewer shows the help, and a link of its contents
// moves the view to its section, by keyboard as a user without a mouse would.
TEST_F(HelpWorkedExample, ViewerFollowsTheContentsAnchors)
{
    QWidget owner;
    owner.show();
    ASSERT_TRUE(platform::showHelp(HelpPath, &owner));
    auto* const viewer = owner.findChild<QDialog*>(QStringLiteral("helpViewer"));
    ASSERT_NE(viewer, nullptr);
    auto* const browser = viewer->findChild<QTextBrowser*>();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("LMStavoli Help"));
    QApplication::processEvents();
    // The pages fit the viewer's width as it opens: nothing to scroll sideways.
    EXPECT_LE(browser->document()->size().width(), browser->viewport()->width());
    const int top = browser->verticalScrollBar()->value();
    // Tab to the first link of the contents, Enter follows it.
    browser->setFocus();
    QTest::keyClick(browser, Qt::Key_Tab);
    QTest::keyClick(browser, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_GT(browser->verticalScrollBar()->value(), top);
    EXPECT_EQ(browser->source().fileName(), QStringLiteral("LMS.html"));
    // Every anchor the help names is one the viewer's document knows: scrolling to it
    // moves the view.
    int moved = 0;
    for (const QString& anchor : anchorsOf(readText(HelpPath))) {
        browser->scrollToAnchor(QStringLiteral("contents"));
        browser->verticalScrollBar()->setValue(0);
        browser->scrollToAnchor(anchor);
        if (browser->verticalScrollBar()->value() > 0)
            ++moved;
    }
    EXPECT_GE(moved, 20);
    // Pictures beside the help load in the viewer.
    static const QRegularExpression img(QStringLiteral("<img[^>]*\\bsrc=\"([^\"]+)\""));
    for (auto m = img.globalMatch(readText(HelpPath)); m.hasNext();) {
        const QString src = m.next().captured(1);
        const QVariant picture = browser->document()->resource(QTextDocument::ImageResource, QUrl(src));
        EXPECT_TRUE(picture.isValid() && !picture.value<QImage>().isNull()) << src.toStdString();
    }
    // For a person to look at: the viewer at its first page and at a few sections.
    if (const QString screens = ScreensFolder(); !screens.isEmpty()) {
        browser->verticalScrollBar()->setValue(0);
        QApplication::processEvents();
        EXPECT_TRUE(viewer->grab().save(QDir(screens).filePath(QStringLiteral("help-viewer.png"))));
        for (const QString& anchor : {QStringLiteral("ex-export"), QStringLiteral("w-model"),
                                     QStringLiteral("m-diagnostics"), QStringLiteral("limits"),
                                     QStringLiteral("m-fit"), QStringLiteral("l-converge")}) {
            browser->scrollToAnchor(anchor);
            QApplication::processEvents();
            EXPECT_TRUE(viewer->grab().save(QDir(screens).filePath(QStringLiteral("help-viewer-") + anchor + QStringLiteral(".png"))));
        }
    }
}

}  // namespace
