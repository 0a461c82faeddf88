#pragma once
// The logic of the centile selection dialog frmSelCent, without its window: a number
// of centiles equally spaced in SD units, or a list of up to 30 typed as centiles or as
// SD scores (converted through the normal quantile and probability routines). OK turns
// the choice into CentZ, recomputes the centile tables of the current and previous fit
// and redraws an open Centiles window. Edit > Preferences > Centiles runs it.

#include "data/cent_state.h"
#include "data/messages.h"
#include "model/result_window_access.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

struct AppState;

inline constexpr std::int32_t MaxCentiles = 30;  // equal spacing: 1..30 centiles
// The count's scroll bar runs 1..30 with the value 31 - the count, so that its upper
// end shows the largest count.
inline constexpr int CountScrollSum = MaxCentiles + 1;

// The grid's value column, rows 1..30 (element 0 unused).
using CentileRows = std::array<QString, CentListRows + 1>;

// What the dialog shows for its mode: the equal-spacing panel with the count, the
// spacing and the scroll value, or the list's header and the rows written (1..n).
struct CentileView {
    bool equal = true;
    QString countText;
    QString spaceText;
    int scrollValue = CountScrollSum - 1;
    QString header;                // "Centile" or "SD score"
    std::vector<QString> rows;     // rows 1..size()-1 to write; [0] unused
};

// A centile (percent) and an SD score as the list shows them: "#0.##" and "#0.00000".
QString CentileText(float pct);
QString SdScoreText(float z);

class CentileSelection {
public:
    CentileSelection(AppState& state, ResultWindowAccess& windows, Messages& messages)
        : m_state(state), m_windows(windows), m_messages(messages)
    {
    }

    // InitVscroll: the current choice.
    CentileView Form_Load();
    // The mode changes at once, whether the dialog is then left with OK or Cancel.
    CentileView optEqual_Click();
    CentileView optUnequal_Click();

    // The count box changed. A count outside 1..30 shows "The number of centiles is
    // outside the range 1 to 30." and the box must show replaceText (which comes back
    // here); otherwise the scroll bar takes scrollValue, and the bar's own change that
    // follows is ignored until countEchoDone().
    struct CountEcho {
        std::optional<QString> replaceText;
        std::optional<int> scrollValue;
    };
    CountEcho txtEqual_Change(const QString& text);
    void countEchoDone() { m_countEcho = false; }
    // The scroll bar moved: the count box's new text, unless the move came from the box.
    std::optional<QString> VScrollEqual_Change(int value) const;
    // Leaving the spacing box: a spacing of 0 or less is refused and the box emptied
    // (the empty text is returned); any other text is left for OK.
    std::optional<QString> txtSpace_LostFocus(const QString& text);

    // A click on the value column's header: the column is read as it is shown, then
    // shown in the other form. Returns the new header and all 30 rows.
    CentileView headerClick(const CentileRows& rows);
    // The in-place editor is leaving a cell: false when a centile outside 0..100 is
    // refused (the cell keeps its text).
    bool editorAccepts(const QString& text);

    // OK. False when the dialog stays open (a message was shown).
    bool cmdOK_Click(const QString& countText, const QString& spaceText, const CentileRows& rows);

private:
    CentileView equalView() const;
    std::vector<QString> usedRows() const;
    void readColumn(const CentileRows& rows);
    void recomputeCentiles();

    AppState& m_state;
    ResultWindowAccess& m_windows;
    Messages& m_messages;
    bool m_countEcho = false;
};
