#include "platform/chart_view.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace chart {

namespace {

QColor paletteColour(int index) { return QColor::fromRgb(paletteRgb(index)); }

// The characters of a number label: the widest of them is what the layout reserves.
const QString NumberCharacters = QStringLiteral("0123456789-+.,eE");

constexpr double LineWidth = 1.5;  // curves, in nominal pixels
constexpr double AxisWidth = 1.0;
constexpr int MinimumWidth = 160;
constexpr int MinimumHeight = 120;
constexpr double LoneMarkRadius = 2.5;  // a point with no neighbour, in nominal pixels

// Premultiplied source-over of one 32-bit pixel.
inline std::uint32_t over(std::uint32_t src, std::uint32_t dst)
{
    const std::uint32_t inverse = 255u - (src >> 24);
    std::uint32_t rb = (dst & 0x00ff00ffu) * inverse;
    rb = ((rb + ((rb >> 8) & 0x00ff00ffu) + 0x00800080u) >> 8) & 0x00ff00ffu;
    std::uint32_t ag = ((dst >> 8) & 0x00ff00ffu) * inverse;
    ag = (ag + ((ag >> 8) & 0x00ff00ffu) + 0x00800080u) & 0xff00ff00u;
    return src + (rb | ag);
}

QImage symbolSprite(bool selected, double unit)
{
    const double radius = (selected ? SelectedSymbolRadius : SymbolRadius) * unit;
    const double pen = std::max(1.0, 1.2 * unit);
    const int size = static_cast<int>(std::ceil(2 * radius + pen + 2)) | 1;  // odd: a centre pixel
    QImage sprite(size, size, QImage::Format_ARGB32_Premultiplied);
    sprite.fill(Qt::transparent);
    QPainter p(&sprite);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(size / 2.0, size / 2.0);
    if (selected) {
        p.setPen(QPen(paletteColour(Black), pen));
        p.setBrush(paletteColour(SelectedSymbolColour));
        p.drawRect(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius));
    } else {
        p.setPen(QPen(paletteColour(OtherSymbolColour), pen));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(centre, radius, radius);
    }
    return sprite;
}

// Device pixels per painter unit, for the resolution of the scatter's layer: the screen's
// pixels on a raster device, about 300 dots an inch on a printer.
double layerScale(const QPainter& painter)
{
    const QTransform t = painter.deviceTransform();
    const double transformScale = std::sqrt(std::abs(t.determinant()));
    const QPaintDevice* device = painter.device();
    double scale = transformScale > 0 ? transformScale : 1.0;
    if (device == nullptr)
        return scale;
    const QPaintEngine* const engine = painter.paintEngine();
    const bool vector = device->devType() == QInternal::Printer || device->devType() == QInternal::Picture
        || (engine != nullptr && (engine->type() == QPaintEngine::Pdf || engine->type() == QPaintEngine::SVG));
    if (vector) {
        constexpr double PrintLayerDpi = 300.0;
        scale *= std::clamp(PrintLayerDpi / std::max(device->logicalDpiX(), 1), 0.05, 4.0);
    }
    return scale;
}

// The most a symbol reaches beyond its centre, in nominal pixels (the selected square with
// its pen and antialiasing): the room around the plot that symbols on its edge draw into.
constexpr double SymbolReach = SelectedSymbolRadius + 2.0;

// The symbols are stamped into one image of the plot area and a margin around it, the
// others first and the selected one last so that it always shows, each integer position
// of a kind once: a hundred thousand symbols cost one pass and one image draw. Every
// symbol whose centre lies in the plot is drawn whole, also on the frame; a symbol whose
// centre lies outside is not drawn (it stands for a value off the axes).
void paintScatter(QPainter& painter, const ChartLayout& layout, const ChartScatter& scatter, double unit,
                  std::uint64_t revision, ScatterLayerCache* cache)
{
    if (scatter.empty())
        return;
    constexpr int MaxLayerSide = 4096;
    double scale = layerScale(painter);
    const QRectF plot = layout.plot;
    const double reach = SymbolReach * unit;
    const QRectF area = plot.adjusted(-reach, -reach, reach, reach);
    scale = std::min({scale, MaxLayerSide / std::max(area.width(), 1.0), MaxLayerSide / std::max(area.height(), 1.0)});
    const std::array<double, 6> key{layout.x.min, layout.x.max, layout.y.min, layout.y.max, scale, unit};
    if (cache != nullptr && !cache->layer.isNull() && cache->revision == revision && cache->plot == plot
        && cache->key == key) {
        painter.drawImage(QRectF(area.topLeft(), QSizeF(cache->layer.size()) / scale), cache->layer);
        return;
    }
    const int width = std::max(1, static_cast<int>(std::ceil(area.width() * scale)));
    const int height = std::max(1, static_cast<int>(std::ceil(area.height() * scale)));
    QImage layer(width, height, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    auto* const pixels = reinterpret_cast<std::uint32_t*>(layer.bits());
    const std::size_t stride = static_cast<std::size_t>(layer.bytesPerLine() / 4);
    std::vector<std::uint8_t> stamped(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));

    const std::size_t n = std::min({scatter.x.size(), scatter.y.size()});
    const double sx = plot.width() / layout.x.span() * scale;
    const double sy = plot.height() / layout.y.span() * scale;
    // The plot in layer pixels; a centre within half a pixel of it counts as inside, so
    // that a value on an axis limit is drawn however the limit rounds.
    const double left = reach * scale;
    const double bottom = left + plot.height() * scale;
    const double right = left + plot.width() * scale;
    const double top = left;
    constexpr double Tolerance = 0.5;
    for (const bool selectedPass : {false, true}) {
        const QImage sprite = symbolSprite(selectedPass, unit * scale);
        const int half = sprite.width() / 2;
        const auto* const spritePixels = reinterpret_cast<const std::uint32_t*>(sprite.constBits());
        const int spriteStride = sprite.bytesPerLine() / 4;
        std::fill(stamped.begin(), stamped.end(), 0);
        for (std::size_t i = 0; i < n; ++i) {
            const bool selected = i < scatter.symbols.size() && scatter.symbols[i] == SymbolSelected;
            if (selected != selectedPass)
                continue;
            const double lx = left + (scatter.dataX(i) - layout.x.min) * sx;
            const double ly = bottom - (scatter.dataY(i) - layout.y.min) * sy;
            if (!(lx >= left - Tolerance && lx <= right + Tolerance && ly >= top - Tolerance
                  && ly <= bottom + Tolerance))
                continue;  // off the axes (or not a number)
            const int cx = static_cast<int>(std::lround(lx));
            const int cy = static_cast<int>(std::lround(ly));
            if (cx >= 0 && cx < width && cy >= 0 && cy < height) {
                std::uint8_t& mark = stamped[static_cast<std::size_t>(cy) * static_cast<std::size_t>(width) + static_cast<std::size_t>(cx)];
                if (mark)
                    continue;
                mark = 1;
            }
            const int x0 = std::max(cx - half, 0);
            const int x1 = std::min(cx + half, width - 1);
            const int y0 = std::max(cy - half, 0);
            const int y1 = std::min(cy + half, height - 1);
            for (int y = y0; y <= y1; ++y) {
                const std::uint32_t* src = spritePixels + static_cast<std::size_t>(y - cy + half) * static_cast<std::size_t>(spriteStride) + (x0 - cx + half);
                std::uint32_t* dst = pixels + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x0);
                for (int x = x0; x <= x1; ++x, ++src, ++dst)
                    if (*src != 0)
                        *dst = over(*src, *dst);
            }
        }
    }
    painter.drawImage(QRectF(area.topLeft(), QSizeF(width, height) / scale), layer);
    if (cache != nullptr) {
        cache->layer = std::move(layer);
        cache->revision = revision;
        cache->plot = plot;
        cache->key = key;
    }
}

// Liang-Barsky: the part of segment a-b inside r, false when none.
bool clipSegment(QPointF& a, QPointF& b, const QRectF& r)
{
    double t0 = 0.0;
    double t1 = 1.0;
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0.0) {
            if (q[k] < 0.0)
                return false;
            continue;
        }
        const double t = q[k] / p[k];
        if (p[k] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    const QPointF start = a;
    a = QPointF(start.x() + t0 * dx, start.y() + t0 * dy);
    b = QPointF(start.x() + t1 * dx, start.y() + t1 * dy);
    return true;
}

// A set is drawn as lines between consecutive points that are both finite: a point that
// is not a number breaks the line. A run of finite points without length (a set of one
// point, a point between two gaps, or points that all coincide, as a series of one value
// held over the length of the others) is drawn as a small mark. Lines and marks are cut
// at the plot area. Sets that only widen the axes are not drawn: they are the way to
// keep points invisible. Bands go first, beneath the curves they surround: where a band
// lies on its curve (a narrow band of many records), the curve keeps its own colour.
void paintSets(QPainter& painter, const ChartModel& model, const ChartLayout& layout, double unit)
{
    const QRectF clip = layout.plot;
    std::vector<QLineF> lines;
    std::vector<QPointF> marks;
    const auto finiteAt = [&model](const ChartSet& set, int p) {
        const auto i = static_cast<std::size_t>(p);
        return p >= 1 && p <= model.pointCount() && i < set.x.size() && std::isfinite(set.x[i])
            && std::isfinite(set.y[i]);
    };
    std::vector<int> order;
    for (const bool bands : {true, false})
        for (int s = 1; s <= model.setCount(); ++s)
            if (model.set(s).band == bands)
                order.push_back(s);
    for (const int s : order) {
        const ChartSet& set = model.set(s);
        if (set.scaleOnly)
            continue;
        lines.clear();
        marks.clear();
        bool havePrevious = false;
        QPointF previous;
        QPointF runStart;
        bool runHasLength = false;
        for (int p = 1; p <= model.pointCount(); ++p) {
            if (!finiteAt(set, p))
                continue;
            const auto i = static_cast<std::size_t>(p);
            const QPointF here = layout.device(set.x[i], set.y[i]);
            if (havePrevious) {
                runHasLength = runHasLength || here != previous;
                QPointF a = previous;
                QPointF b = here;
                if (clipSegment(a, b, clip) && (a != b))
                    lines.emplace_back(a, b);
            } else {
                runStart = here;
                runHasLength = false;
            }
            previous = here;
            havePrevious = finiteAt(set, p + 1);
            if (!havePrevious && !runHasLength && clip.contains(runStart))
                marks.push_back(runStart);
        }
        if (lines.empty() && marks.empty())
            continue;
        QPen pen(paletteColour(set.colour), LineWidth * unit);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        if (!lines.empty())
            painter.drawLines(lines.data(), static_cast<int>(lines.size()));
        if (!marks.empty()) {
            painter.setBrush(paletteColour(set.colour));
            for (const QPointF& at : marks)
                painter.drawEllipse(at, LoneMarkRadius * unit, LoneMarkRadius * unit);
            painter.setBrush(Qt::NoBrush);
        }
    }
}

// Each label beside its own point, inside the plot: above and to the right of it, or
// where that would cover a label already written, below it, or to its left. A label never
// strays further than that from its line; where every place is taken it takes the one it
// overlaps least.
void paintPointLabels(QPainter& painter, const ChartModel& model, const ChartLayout& layout, const QFontMetricsF& fm)
{
    if (!model.pointLabelsOn())
        return;
    const double h = fm.height();
    const QRectF bounds = layout.plot.adjusted(0.15 * h, 0.1 * h, -0.15 * h, -0.1 * h);
    const auto inside = [&bounds](QRectF box) {
        if (box.right() > bounds.right())
            box.moveRight(bounds.right());
        if (box.left() < bounds.left())
            box.moveLeft(bounds.left());
        if (box.bottom() > bounds.bottom())
            box.moveBottom(bounds.bottom());
        if (box.top() < bounds.top())
            box.moveTop(bounds.top());
        return box;
    };
    std::vector<QRectF> placed;
    const auto overlap = [&placed](const QRectF& box) {
        double area = 0.0;
        for (const QRectF& r : placed) {
            const QRectF common = r.intersected(box);
            area += common.width() * common.height();
        }
        return area;
    };
    for (int s = 1; s <= model.setCount(); ++s) {
        const ChartSet& set = model.set(s);
        painter.setPen(paletteColour(set.colour));
        for (int p = 1; p <= model.pointCount(); ++p) {
            const auto i = static_cast<std::size_t>(p);
            if (set.scaleOnly || i >= set.labels.size() || set.labels[i].isEmpty() || !std::isfinite(set.x[i])
                || !std::isfinite(set.y[i]))
                continue;
            const QPointF at = layout.device(set.x[i], set.y[i]);
            if (!layout.plot.contains(at))
                continue;
            const QSizeF size(fm.horizontalAdvance(set.labels[i]) + 2.0, h);
            const double dx = 0.3 * h;
            const double dy = 0.15 * h;
            const QRectF candidates[] = {
                inside(QRectF(QPointF(at.x() + dx, at.y() - dy - size.height()), size)),  // right, above
                inside(QRectF(QPointF(at.x() + dx, at.y() + dy), size)),                  // right, below
                inside(QRectF(QPointF(at.x() - dx - size.width(), at.y() - dy - size.height()), size)),
                inside(QRectF(QPointF(at.x() - dx - size.width(), at.y() + dy), size)),
            };
            QRectF box = candidates[0];
            double least = overlap(box);
            for (const QRectF& c : candidates) {
                if (least <= 0.0)
                    break;
                const double o = overlap(c);
                if (o < least) {
                    least = o;
                    box = c;
                }
            }
            placed.push_back(box);
            painter.drawText(box, Qt::AlignCenter, set.labels[i]);
        }
    }
}

void paintAxes(QPainter& painter, const ChartLayout& layout, const QFontMetricsF& fm, double unit)
{
    const QLocale locale;
    QPen pen(paletteColour(Black), AxisWidth * unit);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(layout.plot);
    const double lh = fm.height();
    // Every tick is marked; labels that would run into each other are thinned to every
    // second, fifth ... tick.
    double widest = 0.0;
    for (int k = 0; k <= layout.x.intervals; ++k)
        widest = std::max(widest, fm.horizontalAdvance(tickLabel(layout.x.tick(k), layout.x, locale)));
    const int xStride = labelStride(layout.plot.width() / layout.x.intervals, widest + fm.horizontalAdvance(QLatin1Char('0')));
    const int yStride = labelStride(layout.plot.height() / layout.y.intervals, lh);
    for (int k = 0; k <= layout.x.intervals; ++k) {
        const double x = layout.deviceX(layout.x.tick(k));
        painter.drawLine(QPointF(x, layout.plot.bottom()), QPointF(x, layout.plot.bottom() + layout.tickLength));
        if (!labelledTick(layout.x, k, xStride))
            continue;
        const QString text = tickLabel(layout.x.tick(k), layout.x, locale);
        const double w = fm.horizontalAdvance(text);
        painter.drawText(QRectF(x - w / 2 - 1, layout.xLabelTop, w + 2, lh), Qt::AlignCenter, text);
    }
    for (int k = 0; k <= layout.y.intervals; ++k) {
        const double y = layout.deviceY(layout.y.tick(k));
        painter.drawLine(QPointF(layout.plot.left() - layout.tickLength, y), QPointF(layout.plot.left(), y));
        if (!labelledTick(layout.y, k, yStride))
            continue;
        const QString text = tickLabel(layout.y.tick(k), layout.y, locale);
        const double w = fm.horizontalAdvance(text);
        painter.drawText(QRectF(layout.yLabelRight - w - 1, y - lh / 2, w + 2, lh), Qt::AlignRight | Qt::AlignVCenter, text);
    }
}

void paintTitles(QPainter& painter, const ChartModel& model, const ChartLayout& layout, const QFont& font)
{
    painter.setPen(paletteColour(Black));
    if (!layout.graphTitle.isEmpty()) {
        QFont bold = font;
        bold.setBold(true);
        painter.setFont(bold);
        const QFontMetricsF fm(bold, painter.device());
        painter.drawText(layout.graphTitle, Qt::AlignCenter,
                         fm.elidedText(model.graphTitle(), Qt::ElideRight, layout.graphTitle.width()));
        painter.setFont(font);
    }
    const QFontMetricsF fm(font, painter.device());
    switch (layout.leftTitlePlace) {
    case LeftTitlePlace::None:
        break;
    case LeftTitlePlace::AbovePlot:
        painter.drawText(layout.leftTitle, Qt::AlignLeft | Qt::AlignVCenter,
                         fm.elidedText(model.leftTitle(), Qt::ElideRight, layout.leftTitle.width()));
        break;
    case LeftTitlePlace::Up:
    case LeftTitlePlace::Down: {
        const QRectF box = layout.leftTitle;
        painter.save();
        painter.translate(box.center());
        painter.rotate(layout.leftTitlePlace == LeftTitlePlace::Up ? -90.0 : 90.0);
        const QRectF turned(-box.height() / 2, -box.width() / 2, box.height(), box.width());
        painter.drawText(turned, Qt::AlignCenter, fm.elidedText(model.leftTitle(), Qt::ElideRight, turned.width()));
        painter.restore();
        break;
    }
    }
    const std::vector<QString> lines = bottomTitleLines(model.bottomTitle());
    for (std::size_t i = 0; i < lines.size() && i < layout.bottomTitleLines.size(); ++i) {
        const QRectF& r = layout.bottomTitleLines[i];
        painter.drawText(r, Qt::AlignCenter, fm.elidedText(lines[i], Qt::ElideRight, r.width()));
    }
}

}  // namespace

ChartTextMetrics textMetricsOf(const QFont& font, const QPaintDevice* device)
{
    const QFontMetricsF fm = device ? QFontMetricsF(font, device) : QFontMetricsF(font);
    ChartTextMetrics m;
    m.charWidth = 0.0;
    for (const QChar c : NumberCharacters)
        m.charWidth = std::max(m.charWidth, fm.horizontalAdvance(c));
    m.lineHeight = fm.height();
    // A screen font of about 9 points is 16 pixels high: one nominal pixel per unit.
    constexpr double NominalLineHeight = 16.0;
    m.unit = std::max(1.0, m.lineHeight / NominalLineHeight);
    return m;
}

void paintChart(QPainter& painter, const QRectF& target, const ChartModel& model, const QFont& font,
                ScatterLayerCache* cache)
{
    painter.save();
    painter.translate(target.topLeft());
    painter.setClipRect(QRectF(QPointF(0, 0), target.size()), Qt::IntersectClip);
    painter.fillRect(QRectF(QPointF(0, 0), target.size()), Qt::white);
    if (!model.drawn()) {
        painter.restore();
        return;
    }
    painter.setFont(font);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const ChartTextMetrics metrics = textMetricsOf(font, painter.device());
    const QFontMetricsF fm(font, painter.device());
    const ChartLayout layout = layoutChart(model, target.width(), target.height(), metrics);

    // Back to front: the frame and its ticks, the symbols (whole, also on the frame), the
    // curves over the symbols so that a dense scatter never hides them, the point labels.
    paintTitles(painter, model, layout, font);
    paintAxes(painter, layout, fm, metrics.unit);
    paintScatter(painter, layout, model.scatter(), metrics.unit, model.scatterRevision(), cache);
    painter.save();
    painter.setClipRect(layout.plot, Qt::IntersectClip);
    paintSets(painter, model, layout, metrics.unit);
    painter.restore();
    paintPointLabels(painter, model, layout, fm);
    painter.restore();
}

ChartView::ChartView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    m_menu = new QMenu(this);
    connect(m_menu->addAction(tr("Redraw")), &QAction::triggered, this, &ChartView::Redraw);
    connect(m_menu->addAction(tr("Copy")), &QAction::triggered, this, &ChartView::copyToClipboard);
    m_model.setRenderListener([this](RenderAction action) { takeRenderAction(action); });
    updateModelGeometry();
}

ChartView::~ChartView() { m_model.setRenderListener({}); }

void ChartView::setRenderAction(RenderAction action) { m_model.setRenderAction(action); }

void ChartView::takeRenderAction(RenderAction action)
{
    switch (action) {
    case RenderAction::Suspend:
        break;
    case RenderAction::Draw:
        updateGeometry();  // the titles may need another least size
        update();
        break;
    case RenderAction::CopyToClipboard:
        copyToClipboard();
        break;
    }
}

void ChartView::renderChart(QPainter& painter, const QRectF& target) const
{
    paintChart(painter, target, m_model, font());
}

void ChartView::renderAsShown(QPainter& painter, const QRectF& target) const
{
    if (width() <= 0 || height() <= 0 || target.isEmpty())
        return;
    // The font at the size it has on screen in the control's units: a point size is
    // resolved at the target's resolution, so it is rescaled by the screen's over it.
    QFont shown = font();
    const QPaintDevice* const device = painter.device();
    if (device != nullptr && shown.pointSizeF() > 0 && device->logicalDpiY() > 0)
        shown.setPointSizeF(shown.pointSizeF() * logicalDpiY() / device->logicalDpiY());
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / width(), target.height() / height());
    paintChart(painter, QRectF(0.0, 0.0, width(), height()), m_model, shown);
    painter.restore();
}

QImage ChartView::picture() const { return picture(size()); }

QImage ChartView::picture(const QSize& size) const
{
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderChart(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

void ChartView::copyToClipboard() const
{
    if (QClipboard* clipboard = QApplication::clipboard())
        clipboard->setImage(picture());
}

int ChartView::hitTest(QPointF pos) const
{
    const ChartScatter& scatter = m_model.scatter();
    if (scatter.empty())
        return 0;
    const ChartLayout layout = layoutChart(m_model, width(), height(), textMetricsOf(font()));
    const double axes[4] = {layout.x.min, layout.x.max, layout.y.min, layout.y.max};
    if (m_indexRevision != m_model.scatterRevision() || m_indexPlot != layout.plot
        || !std::equal(std::begin(axes), std::end(axes), std::begin(m_indexAxes))) {
        const std::vector<QPointF> positions = symbolPositions(layout, scatter);
        constexpr double CellSize = 16.0;
        m_index.build(positions, layout.plot, CellSize);
        m_indexRevision = m_model.scatterRevision();
        m_indexPlot = layout.plot;
        std::copy(std::begin(axes), std::end(axes), std::begin(m_indexAxes));
    }
    const double unit = textMetricsOf(font()).unit;
    return m_index.nearest(pos, (SelectedSymbolRadius + HitSlack) * unit) + 1;
}

QSize ChartView::sizeHint() const { return {480, 360}; }
// Room for the axes, never for a title the user typed (a title that does not fit is
// shortened); only a legend (the Q-test chart's colours) keeps the width it needs whole.
QSize ChartView::minimumSizeHint() const
{
    const QString legend = m_model.bottomLegend();
    if (legend.isEmpty())
        return QSize(MinimumWidth, MinimumHeight);
    const QFontMetricsF fm(font());
    // The layout keeps half a line height free at either side.
    const int needed = static_cast<int>(std::ceil(fm.horizontalAdvance(legend) + fm.height() + 2.0));
    return QSize(std::max(MinimumWidth, needed), MinimumHeight);
}

void ChartView::updateModelGeometry()
{
    m_model.setControlSize(width(), height());
    m_model.setTextMetrics(textMetricsOf(font()));
}

void ChartView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintChart(painter, QRectF(rect()), m_model, font(), &m_layerCache);
}

void ChartView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateModelGeometry();
    emit Resized();
}

void ChartView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateModelGeometry();
}

void ChartView::mousePressEvent(QMouseEvent* event)
{
    emit FocusWindow();
    m_pressed = event->button() == Qt::LeftButton;
    m_pressPos = event->position();
    event->accept();
}

void ChartView::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton
        && (event->position() - m_pressPos).manhattanLength() <= QApplication::startDragDistance();
    m_pressed = false;
    if (!click || !m_model.identifyPoints())
        return;
    const int point = hitTest(event->position());
    if (point > 0)
        emit PointHit(1, point);
}

void ChartView::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    emit Redraw();
}

void ChartView::contextMenuEvent(QContextMenuEvent* event)
{
    m_menu->popup(event->globalPos());
    event->accept();
}

}  // namespace chart
