/*
 * Turns the settings of one graph kind into a dialog view and writes the user's answers back, both
 * for the kind in GraphEditKind. An OK runs in fixed stages: check both axes, compare them with
 * the stored settings, store, redraw the edited window, then redraw the others. The stages pass
 * their findings on through m_changes, which loading and OK both clear first and which the redraw
 * helpers extend while they run. X and Y go through the same helpers, which reach GraphState by
 * reference and so write straight into it.
 */
#include "model/graph_edit.h"

#include "data/app_state.h"
#include "data/locale_numbers.h"
#include "data/number_format.h"

#include <array>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <optional>

namespace {

// The order here does not matter, since storeAxis writes the same values to each member. The
// redraw lists in updateOtherG are written out separately, so a kind added here has to be added
// there too.
constexpr std::array<int, 8> SharedXKinds = {KindDataPlot, KindZScores, KindLCurve, KindMCurve,
                                             KindSCurve, KindCentiles, KindMVelocity,
                                             KindMAcceleration};
// These three kinds are in the X group as well, so one OK can change both groups.
constexpr std::array<int, 3> SharedYKinds = {KindDataPlot, KindMCurve, KindCentiles};

// Relies on the three point charts having consecutive values in GraphKind, from the Data Plot to
// the detrended Q-Q plot.
bool isPointKind(int kind) { return kind >= KindDataPlot && kind <= KindDetrendedQQ; }

// A typed bound in single precision; none for a text that is not a finite number or
// lies beyond the single-precision range (the chart takes its axes as floats).
std::optional<float> boundOf(const QString& text)
{
    const std::optional<double> value = parseUserNumber(text);
    // The range is tested before the cast, because converting a double beyond the float range is
    // undefined.
    if (!value || std::fabs(*value) > std::numeric_limits<float>::max())
        return std::nullopt;
    return static_cast<float>(*value);
}

// A typed interval count, rounded halves to even; none outside 1..MaxAxisIntervals.
std::optional<std::int16_t> intervalsOf(const QString& text)
{
    const std::optional<double> value = parseUserNumber(text);
    if (!value)
        return std::nullopt;
    // With the default rounding mode 2.5 gives 2 and 3.5 gives 4. The limits are tested on the
    // rounded value, so 0.5 becomes 0 and is refused while 0.6 becomes 1 and passes.
    const double whole = std::nearbyint(*value);
    if (whole < MinAxisIntervals || whole > MaxAxisIntervals)
        return std::nullopt;
    return static_cast<std::int16_t>(whole);
}

// Stays at zeros for an autoscaled axis; axisChanged and storeAxis read the values only when the
// axis is user defined.
struct AxisValues {
    float min = 0.0f;
    float max = 0.0f;
    std::int16_t intervals = 0;
};

// Checks one axis; the message names the first fault.
std::optional<AxisValues> checkAxis(const AxisEdit& axis, const QString& rangeMessage,
                                    const QString& intervalMessage, Messages& messages)
{
    const std::optional<float> min = boundOf(axis.min);
    const std::optional<float> max = boundOf(axis.max);
    // The bounds are compared as floats, after the narrowing. Equal bounds pass.
    if (!min || !max || *min > *max) {
        messages.show(rangeMessage, ProgramTitle);
        return std::nullopt;
    }
    const std::optional<std::int16_t> intervals = intervalsOf(axis.intervals);
    if (!intervals) {
        messages.show(intervalMessage, ProgramTitle);
        return std::nullopt;
    }
    return AxisValues{*min, *max, *intervals};
}

// One axis of GraphSettings, as X or Y.
struct AxisTables {
    // Indexed by graph kind from 1, hence the extra element. min and max have the same type, so
    // exchanging them in an initializer would still compile.
    std::array<std::int16_t, GraphKindCount + 1>& manual;
    std::array<float, GraphKindCount + 1>& min;
    std::array<float, GraphKindCount + 1>& max;
    std::array<std::int16_t, GraphKindCount + 1>& ticks;
};

AxisEdit axisView(const AxisTables& t, int k)
{
    AxisEdit axis;
    // An autoscaled axis leaves its three boxes empty, even when the tables still hold a range
    // from earlier.
    axis.user = t.manual[k] == 1;
    if (axis.user) {
        axis.min = ShownGeneral(t.min[k], 7);
        axis.max = ShownGeneral(t.max[k], 7);
        axis.intervals = QString::number(t.ticks[k]);
    }
    return axis;
}

bool axisChanged(const AxisTables& t, int k, bool user, const AxisValues& v)
{
    const std::int16_t choice = user ? 1 : 0;
    if (choice != t.manual[k])
        return true;
    // Numbers count as a change only under a user-defined range; an axis that was and stays
    // autoscaled is unchanged whatever the tables hold.
    return user && (v.min != t.min[k] || v.max != t.max[k] || v.intervals != t.ticks[k]);
}

// Whether the group follows this kind (updateOther), from the box "Change" of the
// shared axis; the group flag takes the box's state.
bool groupFollows(std::int16_t& all, bool checked, bool changed)
{
    bool update = false;
    if (checked) {
        // Ticking the box makes the group follow even if this axis kept its range, because the
        // other kinds may hold different ones. With the box already ticked before, only a changed
        // axis is passed on.
        update = all == 0 || changed;
        all = 1;
    } else {
        // True just once, on the OK that clears the box, so that the other kinds can be released
        // from the shared range.
        update = all == 1;
        all = 0;
    }
    return update;
}

// Stores one axis for kind k or its whole group. all is the group flag after groupFollows and
// prevAll the flag before it. For example, ticking the box on the M curve with 0 to 20 in 4
// intervals gives all eight X kinds manual 1, min 0, max 20 and ticks 4.
template <std::size_t N>
void storeAxis(const AxisTables& t, int k, bool user, const AxisValues& v, bool inGroup,
               const std::array<int, N>& group, std::int16_t all, std::int16_t prevAll,
               bool updateOther)
{
    // A kind outside the group touches only its own elements. Going back to autoscale keeps the
    // old bounds in the tables, unused.
    if (!inGroup) {
        t.manual[k] = user ? 1 : 0;
        if (user) {
            t.min[k] = v.min;
            t.max[k] = v.max;
            t.ticks[k] = v.intervals;
        }
        return;
    }
    // The group contains k itself, so the group branch covers the edited kind too.
    const auto forKinds = [&](auto&& set) {
        if (all == 1)
            for (const int g : group)
                set(g);
        else
            set(k);
    };
    // Only the manual flags are reset. With the group flag at 0 just k returns to autoscale.
    if (!user) {
        if (t.manual[k] != 0 || updateOther)
            forKinds([&](int g) { t.manual[g] = 0; });
        return;
    }
    if (t.manual[k] != 1 || updateOther) {
        if (all == 1) {
            for (const int g : group)
                t.manual[g] = 1;
        } else {
            t.manual[k] = 1;
            // The box has just been cleared: k keeps its typed range as its own and the other
            // members go back to autoscale.
            if (prevAll == 1)
                for (const int g : group)
                    if (g != k)
                        t.manual[g] = 0;
        }
    }
    // Each value is compared with that of k alone, so updateOther must force the write when k
    // already holds the value but the rest of the group may not.
    if (v.min != t.min[k] || updateOther)
        forKinds([&](int g) { t.min[g] = v.min; });
    if (v.max != t.max[k] || updateOther)
        forKinds([&](int g) { t.max[g] = v.max; });
    if (v.intervals != t.ticks[k] || updateOther)
        forKinds([&](int g) { t.ticks[g] = v.intervals; });
}

}  // namespace

bool SharesXAxis(int kind)
{
    for (const int k : SharedXKinds)
        if (k == kind)
            return true;
    return false;
}

bool SharesYAxis(int kind)
{
    for (const int k : SharedYKinds)
        if (k == kind)
            return true;
    return false;
}

QString GraphEditCaption(int kind)
{
    // Indexed by kind, with an empty text for the unused 0. The order must match GraphKind, and
    // the range check below keeps the index within the array.
    static const char* const names[] = {"",         "Data Plot", "Z Scores", "Detrended Q-Q Plot",
                                        "Q Tests for Fit", "L Curve", "M Curve", "S Curve",
                                        "Centiles", "Velocity", "Acceleration"};
    if (kind < 1 || kind > GraphKindCount)
        return QStringLiteral("Graph Edit");
    return QStringLiteral("Edit Graph of ") + QString::fromLatin1(names[kind]);
}

GraphEditView GraphEdit::Form_Load()
{
    m_changes = {};
    GraphState& g = m_state.Graph;
    const int k = g.GraphEditKind;
    GraphEditView v;
    v.caption = GraphEditCaption(k);
    v.identifyTabCaption = QStringLiteral("Identify");
    v.identifyFrameCaption = QStringLiteral("Identify Points");
    // Returns before any per-kind table is indexed; the view then holds only its captions.
    if (k < 1 || k > GraphKindCount)
        return v;
    const auto kind = static_cast<GraphKind>(k);

    bool identifyOffered = false;
    if (isPointKind(k)) {
        // 31999 records still offer identification, 32000 do not.
        if (m_state.Work.WorkCount < IdentifyWithdrawnFrom) {
            identifyOffered = true;
            v.onOff = m_windows.identifyPoints(kind) ? OnOff::On : OnOff::Off;
        } else if (m_windows.identifyPoints(kind)) {
            m_windows.setIdentifyPoints(kind, false);
        }
    } else if (k == KindQTests) {
        identifyOffered = true;
        v.identifyTabCaption = QStringLiteral("Kurtosis");
        v.identifyFrameCaption = QStringLiteral("Q Tests");
        // The stored flag is inverted: 1 means that kurtosis is off.
        v.onOff = g.GraphQKurtosisOff == 1 ? OnOff::Off : OnOff::On;
    }
    if (!identifyOffered) {
        v.identifyTabEnabled = false;
        v.onOff = OnOff::None;
    }

    v.title = g.GraphTitle[k];
    v.leftTitle = g.GraphYTitle[k];
    v.bottomTitle = g.GraphXTitle[k];
    const std::int16_t style = g.GraphYTitleStyle[k];
    // A stored style outside 0 to 2 shows no option as selected.
    v.orientation = style >= 0 && style <= 2 ? style : -1;

    const AxisTables x{g.GraphXManual, g.GraphXMin, g.GraphXMax, g.GraphXTicks};
    const AxisTables y{g.GraphYManual, g.GraphYMin, g.GraphYMax, g.GraphYTicks};
    v.x = axisView(x, k);
    v.y = axisView(y, k);
    v.allXEnabled = SharesXAxis(k);
    // The group flag alone is not enough: it stays 1 when the whole group was put on autoscale
    // with the box ticked, and the box is then shown cleared.
    v.allXChecked = v.allXEnabled && g.GraphXManual[k] == 1 && g.GraphAllX == 1;
    v.allYEnabled = SharesYAxis(k);
    v.allYChecked = v.allYEnabled && g.GraphYManual[k] == 1 && g.GraphAllY == 1;
    return v;
}

bool GraphEdit::cmdOK_Click(const GraphEditInput& input)
{
    m_changes = {};
    GraphState& g = m_state.Graph;
    const int k = g.GraphEditKind;
    if (k < 1 || k > GraphKindCount)
        return true;

    AxisValues xv;
    AxisValues yv;
    if (input.x.user) {
        const auto checked = checkAxis(input.x, QStringLiteral("Invalid values for X axis."),
                                       QStringLiteral("Invalid values for intervals of X axis."),
                                       m_messages);
        if (!checked)
            return false;
        xv = *checked;
    }
    // Y is checked before X is stored, so a fault in Y leaves the X settings as they were.
    if (input.y.user) {
        const auto checked = checkAxis(input.y, QStringLiteral("Invalid values for Y axis."),
                                       QStringLiteral("Invalid values for intervals of Y axis."),
                                       m_messages);
        if (!checked)
            return false;
        yv = *checked;
    }

    const AxisTables x{g.GraphXManual, g.GraphXMin, g.GraphXMax, g.GraphXTicks};
    const AxisTables y{g.GraphYManual, g.GraphYMin, g.GraphYMax, g.GraphYTicks};
    // The comparison has to come before storeAxis, which overwrites the values it is made against.
    m_changes.x = axisChanged(x, k, input.x.user, xv);
    m_changes.y = axisChanged(y, k, input.y.user, yv);

    // Kept because groupFollows overwrites the flags, and storeAxis needs the old state to see
    // that a box was just cleared.
    const std::int16_t prevAllX = g.GraphAllX;
    const std::int16_t prevAllY = g.GraphAllY;
    if (SharesXAxis(k))
        m_changes.otherX = groupFollows(g.GraphAllX, input.allXChecked, m_changes.x);
    if (SharesYAxis(k))
        m_changes.otherY = groupFollows(g.GraphAllY, input.allYChecked, m_changes.y);
    storeAxis(x, k, input.x.user, xv, SharesXAxis(k), SharedXKinds, g.GraphAllX, prevAllX,
              m_changes.otherX);
    storeAxis(y, k, input.y.user, yv, SharesYAxis(k), SharedYKinds, g.GraphAllY, prevAllY,
              m_changes.otherY);

    // Trimmed before the comparison, so a blank typed after an unchanged title does not count as a
    // change.
    const QString title = input.title.trimmed();
    const QString left = input.leftTitle.trimmed();
    const QString bottom = input.bottomTitle.trimmed();
    if (title != g.GraphTitle[k] || left != g.GraphYTitle[k] || bottom != g.GraphXTitle[k]) {
        m_changes.titles = true;
        g.GraphTitlesSet[k] = 1;
        g.GraphTitle[k] = title;
        g.GraphYTitle[k] = left;
        g.GraphXTitle[k] = bottom;
    }
    // No selection (-1) is stored as 0, horizontal. A stored style outside 0 to 2 therefore counts
    // as a title change on the next OK.
    const auto orientation =
        static_cast<std::int16_t>(input.orientation >= 0 && input.orientation <= 2 ? input.orientation : 0);
    if (orientation != g.GraphYTitleStyle[k]) {
        // From now on the kind keeps its stored titles: a renamed variable no longer
        // reaches them.
        m_changes.titles = true;
        g.GraphTitlesSet[k] = 1;
        g.GraphYTitleStyle[k] = orientation;
    }

    // For the Q tests equality means a change, because the stored flag is inverted: On gives 1,
    // and a stored 1 says it was off.
    if (isPointKind(k))
        m_changes.identify = input.on != m_windows.identifyPoints(static_cast<GraphKind>(k));
    else if (k == KindQTests)
        m_changes.kurtosis = (input.on ? 1 : 0) == g.GraphQKurtosisOff;

    // The edited window comes first, since its redraw can set labelCleared, which updateOtherG
    // reads. A changed identify setting leads there too, even with no axis shared, because a label
    // may have gone.
    if (m_changes.x || m_changes.y || m_changes.titles || m_changes.identify || m_changes.kurtosis)
        updateOneG(k, input.on);
    if (m_changes.otherX || m_changes.otherY || m_changes.identify)
        updateOtherG(k);
    return true;
}

// Besides hiding the label this drops the selected record and sets labelCleared, by which
// updateOtherG knows to redraw the other point windows.
void GraphEdit::clearLabel(GraphKind kind)
{
    m_windows.hideRecordLabel(kind);
    m_state.Graph.GraphSelRecord = 0;
    m_changes.labelCleared = true;
}

void GraphEdit::updateOneG(int k, bool on)
{
    const auto kind = static_cast<GraphKind>(k);
    if (isPointKind(k)) {
        if (on) {
            m_windows.setIdentifyPoints(kind, true);
            m_windows.refresh(kind);
            // GraphSelPoint is read after the refresh, so the test sees the value the redraw
            // leaves; -1 means that no point is selected for the label.
            if (m_windows.recordLabelShown(kind) && m_state.Graph.GraphSelPoint == -1)
                clearLabel(kind);
        } else {
            m_windows.setIdentifyPoints(kind, false);
            // With identification off the label goes in any case, and before the redraw.
            if (m_windows.recordLabelShown(kind))
                clearLabel(kind);
            m_windows.refresh(kind);
        }
        return;
    }
    if (k == KindQTests)
        m_state.Graph.GraphQKurtosisOff = on ? 0 : 1;
    m_windows.refresh(kind);
}

// Redraws a point window other than the edited one, with the same label check as updateOneG but
// without touching its identification setting.
void GraphEdit::pointRefresh(GraphKind kind)
{
    if (!m_windows.isOpen(kind))
        return;
    m_windows.refresh(kind);
    if (m_windows.recordLabelShown(kind) && m_state.Graph.GraphSelPoint == -1)
        clearLabel(kind);
}

void GraphEdit::updateOtherG(int k)
{
    const auto plain = [this](std::initializer_list<GraphKind> kinds) {
        for (const GraphKind kind : kinds)
            if (m_windows.isOpen(kind))
                m_windows.refresh(kind);
    };
    // The Q-Q plot shares no axis with the group, so it is redrawn only when the label went. It
    // must run after the pointRefresh calls, which can still set labelCleared.
    const auto qqFollowUp = [&] {
        if (m_changes.labelCleared)
            plain({KindDetrendedQQ});
    };
    // A curve chart's range reaching the rest of the X group: the two point windows
    // first, then every other curve chart.
    const auto curveGroup = [&](std::initializer_list<GraphKind> others) {
        pointRefresh(KindDataPlot);
        pointRefresh(KindZScores);
        qqFollowUp();
        plain(others);
    };
    // The M curve or the centiles with a Y range reaching the Data Plot.
    const auto measureGroup = [&](GraphKind other) {
        pointRefresh(KindDataPlot);
        // The Z scores do not share the measurement axis, so they too are redrawn only for a
        // cleared label.
        if (m_changes.labelCleared)
            plain({KindDetrendedQQ, KindZScores});
        plain({other});
    };
    // In each case the edited kind itself is left out, as updateOneG has dealt with it. A followed
    // X range is tested before Y: its redraws already include every member of the Y group, so no
    // window needs a second pass for Y.
    switch (k) {
    case KindDataPlot:
        if (m_changes.otherX) {
            pointRefresh(KindZScores);
            qqFollowUp();
            plain({KindLCurve, KindMCurve, KindSCurve, KindCentiles, KindMVelocity, KindMAcceleration});
        } else {
            if (m_changes.otherY)
                plain({KindCentiles, KindMCurve});
            // Without a shared X range neither window's axes have changed; only the lost label
            // calls for a redraw.
            if (m_changes.labelCleared)
                plain({KindZScores, KindDetrendedQQ});
        }
        break;
    case KindZScores:
        if (m_changes.otherX) {
            pointRefresh(KindDataPlot);
            qqFollowUp();
            plain({KindLCurve, KindMCurve, KindSCurve, KindCentiles, KindMVelocity, KindMAcceleration});
        } else if (m_changes.labelCleared) {
            plain({KindDataPlot, KindDetrendedQQ});
        }
        break;
    // Shares neither axis, so a cleared label is the only thing that reaches other windows.
    case KindDetrendedQQ:
        if (m_changes.labelCleared)
            plain({KindDataPlot, KindZScores});
        break;
    case KindLCurve:
        if (m_changes.otherX)
            curveGroup({KindMCurve, KindSCurve, KindCentiles, KindMVelocity, KindMAcceleration});
        break;
    case KindMCurve:
        if (m_changes.otherX)
            curveGroup({KindLCurve, KindSCurve, KindCentiles, KindMVelocity, KindMAcceleration});
        else if (m_changes.otherY)
            measureGroup(KindCentiles);
        break;
    case KindSCurve:
        if (m_changes.otherX)
            curveGroup({KindLCurve, KindMCurve, KindCentiles, KindMVelocity, KindMAcceleration});
        break;
    case KindCentiles:
        if (m_changes.otherX)
            curveGroup({KindLCurve, KindMCurve, KindSCurve, KindMVelocity, KindMAcceleration});
        else if (m_changes.otherY)
            measureGroup(KindMCurve);
        break;
    case KindMVelocity:
        if (m_changes.otherX)
            curveGroup({KindLCurve, KindMCurve, KindCentiles, KindSCurve, KindMAcceleration});
        break;
    case KindMAcceleration:
        if (m_changes.otherX)
            curveGroup({KindLCurve, KindMCurve, KindCentiles, KindMVelocity, KindSCurve});
        break;
    default: break;
    }
}
