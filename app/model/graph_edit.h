#pragma once
// The logic of the graph-edit dialog frmGEdit, without its window: what its three tabs
// show for the kind being edited, the checks of the typed ranges, what OK stores in the
// per-kind graph settings (with the groups of kinds that share an axis), and which open
// windows it redraws. Edit > Graph runs it for the active chart's kind.

#include "data/messages.h"
#include "data/shared_types.h"
#include "model/result_window_access.h"
#include "platform/chart_geometry.h"

#include <QString>

#include <cstdint>

struct AppState;

// From this many working records on, point identification is not offered: the point
// overlay of so many symbols is too slow to hit-test.
inline constexpr std::int32_t IdentifyWithdrawnFrom = 32000;
// Interval counts an axis may be given: one limit with the chart, which draws every
// count from one up to its most as asked.
inline constexpr int MinAxisIntervals = 1;
inline constexpr int MaxAxisIntervals = chart::MaxIntervals;

// Axis groups: the kinds with age on the X axis, and those with the measurement on Y.
bool SharesXAxis(int kind);
bool SharesYAxis(int kind);

// The dialog's caption for a kind, "Edit Graph of M Curve" and the like.
QString GraphEditCaption(int kind);

enum class OnOff { None, On, Off };

// One axis as the Scale tab shows it: "Autoscale" or "User Defined" with its boxes.
struct AxisEdit {
    bool user = false;
    QString min;
    QString max;
    QString intervals;
};

struct GraphEditView {
    QString caption;
    QString identifyTabCaption;    // "Identify", or "Kurtosis" on the Q-test chart
    QString identifyFrameCaption;  // "Identify Points", or "Q Tests"
    bool identifyTabEnabled = true;
    OnOff onOff = OnOff::None;
    QString title;
    QString leftTitle;
    QString bottomTitle;
    int orientation = -1;  // 0 horizontal, 1 up, 2 down; -1 no option selected
    AxisEdit x;
    AxisEdit y;
    bool allXEnabled = true;
    bool allXChecked = false;
    bool allYEnabled = true;
    bool allYChecked = false;
};

// What the controls hold when OK is pressed.
struct GraphEditInput {
    AxisEdit x;
    AxisEdit y;
    bool allXChecked = false;
    bool allYChecked = false;
    QString title;
    QString leftTitle;
    QString bottomTitle;
    int orientation = -1;
    bool on = false;  // "On" selected
};

// What an OK found changed, and what it redrew beyond the edited window.
struct GraphEditChanges {
    bool x = false;
    bool y = false;
    bool titles = false;
    bool identify = false;
    bool kurtosis = false;
    bool otherX = false;  // the rest of the shared-X group took this kind's range or left it
    bool otherY = false;
    bool labelCleared = false;  // a point window's record label went away
};

class GraphEdit {
public:
    GraphEdit(AppState& state, ResultWindowAccess& windows, Messages& messages)
        : m_state(state), m_windows(windows), m_messages(messages)
    {
    }

    // The dialog filled from the settings of GraphEditKind. With IdentifyWithdrawnFrom
    // records or more, a point window's identification is switched off here, whether
    // the dialog is then left with OK or Cancel.
    GraphEditView Form_Load();

    // Checks X, then Y; the first fault shows its message and nothing at all is stored
    // (false: the dialog stays open). Otherwise stores, redraws and returns true.
    // A range must be two finite numbers within single precision, minimum not above
    // maximum; its interval count a number that rounds (halves to even) to 1..100.
    bool cmdOK_Click(const GraphEditInput& input);

    const GraphEditChanges& changes() const { return m_changes; }

private:
    void updateOneG(int kind, bool on);
    void updateOtherG(int kind);
    void pointRefresh(GraphKind kind);
    void clearLabel(GraphKind kind);

    AppState& m_state;
    ResultWindowAccess& m_windows;
    Messages& m_messages;
    GraphEditChanges m_changes;
};
