/*
 * Holds the logic behind choosing centiles, either equally spaced or from a typed list;
 * CentSelectMode 1 means equal spacing. Event methods take the texts of the boxes and return what
 * to show, while the choice itself lives in CentState. The list is kept both as centiles and as SD
 * scores, with CentListColumn telling which of them the rows show and are read as. cmdOK_Click
 * turns the input into the centiles in use, then recalculates the curve tables and refreshes an
 * open Centiles window.
 */
#include "model/centile_selection.h"

#include "data/app_state.h"
#include "data/centile_list.h"
#include "data/locale_numbers.h"
#include "data/number_format.h"
#include "model/centiles.h"
#include "model/model_inputs.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString CountRangeMessage = QStringLiteral("The number of centiles is outside the range 1 to 30.");
const QString SpacingMessage = QStringLiteral("The spacing between centiles must be positive.");

constexpr std::int16_t ShowsCentiles = 1;
constexpr std::int16_t ShowsSdScores = 2;

// A whole count from the box: rounded halves to even; 1 for a text that is no number.
double countOf(const QString& text)
{
    const std::optional<double> value = parseUserNumber(text);
    return value ? std::nearbyint(*value) : 1.0;
}

// A list value in single precision; none for an empty cell, a text that is no number
// or one beyond single precision.
std::optional<float> listValueOf(const QString& text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    const std::optional<double> value = parseUserNumber(text);
    // The limit is tested in double precision first, because converting a value beyond the range
    // of float is undefined.
    if (!value || std::fabs(*value) > std::numeric_limits<float>::max())
        return std::nullopt;
    return static_cast<float>(*value);
}

}  // namespace

QString CentileText(float pct) { return ShownMask(pct, u"#0.##"); }
QString SdScoreText(float z) { return ShownMask(z, u"#0.00000"); }

CentileView CentileSelection::equalView() const
{
    const CentState& cent = m_state.Cent;
    CentileView v;
    v.equal = true;
    v.countText = QString::number(cent.CentEqualCount);
    // Every digit, so that OK stores again the spacing the box shows.
    v.spaceText = FormatShortest(cent.CentEqualStep, LocaleDecimalPoint());
    // The scroll bar runs against the count: 7 centiles put it at CountScrollSum - 7, and
    // VScrollEqual_Change subtracts again to get 7 back.
    v.scrollValue = CountScrollSum - cent.CentEqualCount;
    return v;
}

std::vector<QString> CentileSelection::usedRows() const
{
    const CentState& cent = m_state.Cent;
    // Row 0 is an empty placeholder, so that row i belongs to centile i as in the 1-based arrays.
    std::vector<QString> rows(1);
    for (std::int32_t i = 1; i <= cent.CentUsedCount; ++i) {
        const auto u = static_cast<std::size_t>(i);
        rows.push_back(cent.CentListColumn == ShowsCentiles ? CentileText(cent.CentUsedPct[u])
                                                            : SdScoreText(cent.CentUsedZ[u]));
    }
    return rows;
}

CentileView CentileSelection::Form_Load()
{
    CentState& cent = m_state.Cent;
    if (cent.CentSelectMode == 1)
        return equalView();
    CentileView v;
    v.equal = false;
    v.header = cent.CentListColumn == ShowsCentiles ? QStringLiteral("Centile") : QStringLiteral("SD score");
    // The list arrays take no more than CentListRows entries, however many centiles are in use.
    // Slots after the last one copied keep what they held.
    const std::int32_t used = std::min<std::int32_t>(cent.CentUsedCount, CentListRows);
    for (std::int32_t i = 1; i <= used; ++i) {
        const auto u = static_cast<std::size_t>(i);
        cent.CentListPct[u] = cent.CentUsedPct[u];
        cent.CentListZ[u] = cent.CentUsedZ[u];
    }
    v.rows = usedRows();
    return v;
}

CentileView CentileSelection::optEqual_Click()
{
    // The mode is stored at once, not at OK, because Form_Load and cmdOK_Click choose their branch
    // by it.
    m_state.Cent.CentSelectMode = 1;
    return equalView();
}

CentileView CentileSelection::optUnequal_Click()
{
    m_state.Cent.CentSelectMode = 0;
    return Form_Load();
}

CentileSelection::CountEcho CentileSelection::txtEqual_Change(const QString& text)
{
    // Raised before the result goes back, so that moving the scroll bar to match the typed count
    // does not make VScrollEqual_Change rewrite the box being typed in.
    m_countEcho = true;
    const double n = countOf(text);
    // Tested after rounding: 45 is replaced by 30, and 0.4 rounds to 0 and is replaced by 1. A
    // replaced text comes back without a scroll position; an accepted count comes back with only
    // the position.
    if (n > MaxCentiles || n < 1) {
        m_messages.show(CountRangeMessage, ProgramTitle);
        return {n > MaxCentiles ? QString::number(MaxCentiles) : QStringLiteral("1"), std::nullopt};
    }
    return {std::nullopt, CountScrollSum - static_cast<int>(n)};
}

std::optional<QString> CentileSelection::VScrollEqual_Change(int value) const
{
    if (m_countEcho)
        return std::nullopt;
    return QString::number(CountScrollSum - value);
}

std::optional<QString> CentileSelection::txtSpace_LostFocus(const QString& text)
{
    const std::optional<double> value = parseUserNumber(text);
    // A text that is no number passes here and is refused at OK. The empty string returned below
    // clears the box, whereas no value leaves it alone.
    if (value && *value <= 0.0) {
        m_messages.show(SpacingMessage, ProgramTitle);
        return QString();
    }
    return std::nullopt;
}

// Takes the rows as the column now shown and derives the other column from it, so that the two
// arrays agree slot by slot. An unusable cell empties its slot in both and the later rows keep
// their places. The rows must reach index CentListRows.
void CentileSelection::readColumn(const CentileRows& rows)
{
    CentState& cent = m_state.Cent;
    for (std::size_t i = 1; i <= static_cast<std::size_t>(CentListRows); ++i) {
        const std::optional<float> value = listValueOf(rows[i]);
        if (!value) {
            cent.CentListPct[i] = EmptyCentileSlot;
            cent.CentListZ[i] = EmptyCentileSlot;
            continue;
        }
        if (cent.CentListColumn == ShowsCentiles) {
            cent.CentListPct[i] = *value;
            cent.CentListZ[i] = static_cast<float>(SdScoreOfCentile(*value));
        } else {
            cent.CentListZ[i] = *value;
            cent.CentListPct[i] = static_cast<float>(CentileOfSdScore(*value));
        }
    }
}

CentileView CentileSelection::headerClick(const CentileRows& rows)
{
    CentState& cent = m_state.Cent;
    // Must come before the column is switched: a 3 typed as a centile would otherwise be read as
    // an SD score of 3.
    readColumn(rows);
    cent.CentListColumn = cent.CentListColumn == ShowsCentiles ? ShowsSdScores : ShowsCentiles;
    CentileView v;
    v.equal = false;
    v.header = cent.CentListColumn == ShowsCentiles ? QStringLiteral("Centile") : QStringLiteral("SD score");
    v.rows.assign(1, QString());
    for (std::size_t i = 1; i <= static_cast<std::size_t>(CentListRows); ++i) {
        // An empty slot is shown as a blank cell, which readColumn turns back into an empty slot;
        // the marker value itself never reaches the rows.
        if (cent.CentListColumn == ShowsCentiles)
            v.rows.push_back(cent.CentListPct[i] == EmptyCentileSlot ? QString() : CentileText(cent.CentListPct[i]));
        else
            v.rows.push_back(cent.CentListZ[i] == EmptyCentileSlot ? QString() : SdScoreText(cent.CentListZ[i]));
    }
    return v;
}

bool CentileSelection::editorAccepts(const QString& text)
{
    if (m_state.Cent.CentListColumn != ShowsCentiles)
        return true;
    const std::optional<double> value = parseUserNumber(text);
    // Both ends, 0 and 100, are accepted. A text that is no number is let through as well and
    // becomes an empty slot in readColumn.
    if (value && (*value < 0.0 || *value > 100.0)) {
        m_messages.show(QStringLiteral("Centiles outside range 0 to 100."), ProgramTitle);
        return false;
    }
    return true;
}

bool CentileSelection::cmdOK_Click(const QString& countText, const QString& spaceText,
                                   const CentileRows& rows)
{
    CentState& cent = m_state.Cent;
    if (cent.CentSelectMode == 1) {
        const std::optional<double> count = parseUserNumber(countText);
        if (!count) {
            m_messages.show(QStringLiteral("Please give the number for centiles."), ProgramTitle);
            return false;
        }
        // The box's own check keeps it in 1..30; a count that slipped past is held there.
        cent.CentEqualCount = static_cast<std::int32_t>(std::clamp(std::nearbyint(*count), 1.0, double{MaxCentiles}));
        const std::optional<double> step = parseUserNumber(spaceText);
        if (!step) {
            m_messages.show(QStringLiteral("Please give the spacing between centiles in SD units."),
                            ProgramTitle);
            return false;
        }
        // A spacing of 0 or less reaches OK when Enter is pressed in its box, which then
        // never loses the focus: it would make every centile the median or turn the
        // order of CentZ round.
        if (*step <= 0.0) {
            m_messages.show(SpacingMessage, ProgramTitle);
            return false;
        }
        // A slip that puts the outer centiles where none can be drawn is refused here,
        // before it is stored for every later fit and start.
        if (!EqualCentilesDrawable(*step, cent.CentEqualCount)) {
            m_messages.show(CentileSpacingRefused(*step, cent.CentEqualCount), ProgramTitle);
            return false;
        }
        cent.CentEqualStep = *step;
        cent.CentCount = cent.CentEqualCount;
        // Sized one larger for the unused element 0. A single centile keeps the 0 set here, which
        // is the median.
        cent.CentZ.assign(static_cast<std::size_t>(cent.CentCount) + 1, 0.0f);
        if (cent.CentCount > 1) {
            // Spreads the scores evenly about 0, in rising order: 7 centiles at a step of 0.67
            // start at -0.67 * 6 / 2 = -2.01, pass 0 at the fourth and end at 2.01. Each is worked
            // out from i, so rounding does not build up.
            for (std::int32_t i = 1; i <= cent.CentCount; ++i)
                cent.CentZ[static_cast<std::size_t>(i)] =
                    static_cast<float>(-cent.CentEqualStep * (cent.CentCount - 1) / 2.0
                                       + (i - 1) * cent.CentEqualStep);
        }
    } else {
        // The typed rows must be in the list arrays before the list is built from CentState, and
        // the centiles in use are selected last.
        readColumn(rows);
        BuildCentileList(cent, m_messages);
        SelectUsedCentiles(cent);
    }
    // Runs before the refresh, so that the window finds tables made with the new centiles.
    recomputeCentiles();
    if (m_windows.isOpen(KindCentiles))
        m_windows.refresh(KindCentiles);
    return true;
}

void CentileSelection::recomputeCentiles()
{
    CurveState& curve = m_state.Curve;
    CentState& cent = m_state.Cent;
    // Without a fit there are no curves to take centiles of. Asked before the previous
    // fit's table is made, which sets the flag for its own curves.
    const bool available = cent.CentUnavailable == FlagFalse && m_state.Fit.FitUsed.WorkCount > 0;
    // The previous fit's curves are redone with the same centiles, so that both tables in an
    // overlay have matching rows.
    if (curve.CurvePrevCentValid == 1)
        CalcCentileCurves(curve.CurvePrevL, curve.CurvePrevM, curve.CurvePrevS, curve.CurvePrevAge,
                          curve.CurvePrevCent, cent);
    // When there is nothing to calculate, CurveCent stays as it was and the flag is set again,
    // since the call for the previous fit may have changed it.
    if (available)
        CalcCentileCurves(curve.CurveL, curve.CurveM, curve.CurveS, curve.CurveAge,
                          curve.CurveCent, cent);
    else
        cent.CentUnavailable = FlagTrue;
}
