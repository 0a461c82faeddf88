#pragma once
// The result-window registry: at most one window of each of the ten chart kinds, which
// of them are open, what each shows, and the hand-overs after a fit, a data change and
// a Graph menu command. It holds no widget; it acts on the windows through
// ResultWindowHost, which the windows layer implements (a test implements it too).
// Run by the Graph menu, the fit's hand-over, the data-change refresh, the layouts and
// the windows' own notifications.

#include "data/app_state.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// ---- What a window's chart is built with --------------------------------------------

// One build of a result chart. The three point charts draw their points over every
// build but Keep.
enum class ChartDrawing {
    Keep,              // nothing is built: the chart keeps what it shows
    Axes,              // Data Plot or Z Scores: the axes alone (points over them)
    DataCentiles,      // Data Plot with the centile curves
    ZScoreLines,       // Z Scores with a line at the z of each centile
    QQBand,            // Detrended Q-Q Plot with its 95% band
    QTests,            // Q Tests for Fit
    CurveCurrent,      // L, M, S, velocity, acceleration: the current fit, black
    CurveCurrentBand,  // the current fit with its standard-error band
    CurveOverlay,      // the current fit black and the previous fit blue
    CurveBandOverlay,  // the same with the current fit's band
    CurvePrevious,     // the previous fit alone, blue
    CurveAtLoad,       // the curve window's own load dispatch (it may change the flag)
    CurveToggle,       // the curve window's Redraw dispatch (it changes the flag)
    CentCurrent,       // Centiles: the current table, black
    CentOverlay,       // the current table black and the previous one blue
    CentPrevious,      // the previous table alone, blue
};

// The palette index the drawing gives the current fit's (or the only) curve: black,
// blue for the previous fit alone, none (-1) when it draws no fitted curve.
int DrawingColour(ChartDrawing drawing);

// Refresh of the L, M and S windows after a fit (the velocity and acceleration windows
// pass seBand 0): the first matching row of the refresh table. The overlay flag is
// never changed by a refresh.
ChartDrawing ChooseCurveRefresh(std::int16_t fitFailed, std::int16_t prevValid,
                                std::int16_t overlay, std::int16_t seBand);
// Refresh of the Centiles window.
ChartDrawing ChooseCentileRefresh(std::int16_t centUnavailable, std::int16_t prevCentValid,
                                  std::int16_t overlay);

// A drawing and the toggle flag it leaves.
struct ToggledDrawing {
    ChartDrawing drawing = ChartDrawing::Keep;
    std::int16_t flagAfter = 0;
};
// The Centiles window's first drawing when it loads.
ToggledDrawing ChooseCentileAtLoad(std::int16_t overlay, std::int16_t centUnavailable,
                                   std::int16_t prevCentValid);
// The Redraw notification of the Centiles, Data Plot and Z Scores windows: the switch
// between their two presentations. The Data Plot shows centiles only while they exist
// and the Graph menu's Centiles item is enabled.
ToggledDrawing ToggleCentiles(std::int16_t overlay, std::int16_t centUnavailable,
                              std::int16_t prevCentValid);
ToggledDrawing ToggleDataPlot(std::int16_t withCentiles, std::int16_t centUnavailable,
                              bool centilesItemEnabled);
ToggledDrawing ToggleZScores(std::int16_t withLines);

// The toggle flag of a kind (WinDataPlotCentiles, WinZScoresLines, the overlay flags);
// the Q-Q and Q-test kinds have none.
std::int16_t& ToggleFlag(WinState& win, GraphKind kind);

// ---- Captions ---------------------------------------------------------------------------

// The mark an out-of-date window carries after its title (two blanks first).
inline const QString OutOfDateMark = QStringLiteral("  [out of date]");
// Always rebuilt from the kind's title (GraphCaption), so the mark is never doubled; the Data Plot never
// carries it, since it always shows the current data.
QString ResultCaption(GraphKind kind, std::int16_t fitOutOfDate);

// ---- Point identification ---------------------------------------------------------------

// What a click on the symbol at 1-based position `point` of a point chart does.
struct PointHitOutcome {
    bool labelShown = false;     // the record label shows (a new selection)
    std::int32_t hitRow = 0;     // data-grid row of the hit record
    std::int32_t hitIndex = 0;   // its working-record number
    QString labelText;           // " 7": a blank and the row's digits
    int labelZeros = 0;          // the label is as wide as this many zeros
    bool showDataRow = false;    // the data window moves to hitRow
    bool redraw = false;         // the own overlay and the other point windows redrawn
};
// Step by step: the selection cleared, the hit memory set, the same symbol again hides
// the label; a new selection sets GraphSelRecord. A full-screen chart shows the label and
// does nothing more. A row the data window no longer holds (beyond rowCount) is never
// shown there. `rows` and `indexes` are the lookups of the chart's last drawing.
PointHitOutcome HandlePointHit(GraphKind kind, std::int32_t point, bool labelVisible,
                               bool fullScreen, std::int32_t rowCount,
                               const std::vector<std::int32_t>& rows,
                               const std::vector<std::int32_t>& indexes, GraphState& graph,
                               WinState& win);

// Below this many records the result windows close instead of being marked out of date.
inline constexpr std::int32_t MinResultRecords = 20;

// ---- The registry ----------------------------------------------------------------------------

// Where a result window opens: by the layout mode, or where the window of its kind last
// closed by the registry stood (by the layout mode when there is none).
enum class WindowPlace { ByLayout, WhereItClosed };

// What the registry needs of the windows. A window is named by its kind. Closing one by
// any road runs its unload step, which clears its open flag in WinState at once.
class ResultWindowHost {
public:
    virtual ~ResultWindowHost() = default;
    // Creates the kind's window: it places itself by `place` and is drawn with `first`
    // before it is captioned and shown. A window of the kind that is closed but not yet
    // deleted is never touched again.
    virtual void createWindow(GraphKind kind, const QString& caption, ChartDrawing first,
                              WindowPlace place) = 0;
    // The opener is done and the open flag set: a point window draws its points.
    virtual void windowOpened(GraphKind kind) = 0;
    virtual void unloadWindow(GraphKind kind) = 0;
    virtual void focusWindow(GraphKind kind) = 0;
    virtual void setCaption(GraphKind kind, const QString& caption) = 0;
    // Builds the open window's chart (the points of a point chart drawn over it).
    virtual void drawWindow(GraphKind kind, ChartDrawing drawing) = 0;
    // Hides the record label of a point window.
    virtual void hideLabel(GraphKind kind) = 0;
    // The warning window "Centiles are not available for the model.".
    virtual void showWarning() = 0;
    virtual void unloadWarning() = 0;
    // The Graph menu's items, by kind (the item's index is kind - 1).
    virtual bool graphItem(GraphKind kind) const = 0;
    virtual void setGraphItem(GraphKind kind, bool enabled) = 0;
};

class ResultRegistry {
public:
    ResultRegistry(AppState& app, ResultWindowHost& host);

    // Open flag of a kind (WinDataPlotOpen ...): written by the opener and the unload step.
    static std::int32_t& openFlag(WinState& win, GraphKind kind);
    bool isOpen(GraphKind kind) const;

    // The Graph menu's items; the Data Plot's follows the data window.
    bool graphItemEnabled(GraphKind kind) const { return m_host.graphItem(kind); }
    void setGraphItemEnabled(GraphKind kind, bool enabled) { m_host.setGraphItem(kind, enabled); }
    // DisableGraphItems: every item but the Data Plot, as soon as a value is typed.
    void DisableGraphItems();

    // The kind's opener: opens its window, or redraws and brings forward the open one.
    void OpenGraph(GraphKind kind);
    // The kind's refresher. Kinds 3 and 4 test the open flag themselves and may close
    // their window; the others are called for an open window only.
    void RefreshGraph(GraphKind kind);

    // A Graph menu choice, after a pending cell edit was committed: the message it
    // refuses with (Centiles), if any. The Q-Q item recomputes the quantiles and band.
    std::optional<QString> GraphItemChosen(GraphKind kind);

    // After-fit hand-overs.
    void OpenDefaultWindows();        // first fit, stacked layout
    void UpdateGraphItemsAfterFit();  // first fit, placed layouts (the layout opens them)
    void RefreshWindowsAfterFit();    // every refit
    void RefreshAllWindows();         // after a rename: what shows data names or centiles
    void CloseResultWindows();        // all but the Data Plot
    void CloseAllResultWindows();     // the data window closes
    void ResetGraphToggles();

    // Data changes.
    void MarkWindowsOutOfDate();
    void ResetWindowCaptions();
    // Below 20 records the result windows close, otherwise they are marked once; then
    // DataChanged.
    void RefreshAfterDataChange();
    // The rest of every data change: the selection cleared, the record labels hidden,
    // the Data Plot redrawn with the new data, points only.
    void DataChanged();

    // The windows' own steps.
    ChartDrawing DrawingAtLoad(GraphKind kind);  // may change the Centiles overlay flag
    void RedrawNotification(GraphKind kind);     // the switch of presentations
    void WindowUnloaded(GraphKind kind);         // the unload step
    void WarningUnloaded();

private:
    void openGraph(GraphKind kind, WindowPlace place);
    void refreshQTests();
    void refreshIfOpen(GraphKind kind);
    void unloadIfOpen(GraphKind kind);
    void unloadWarningIfShown();
    void showWarning();
    void enableItems(std::initializer_list<GraphKind> kinds, bool enabled);
    std::int16_t& toggleFlag(GraphKind kind) { return ToggleFlag(m_app.Win, kind); }

    AppState& m_app;
    ResultWindowHost& m_host;
};

inline const QString NoCentileSelectedText = QStringLiteral("No centile curve is required to display.");
inline const QString CentilesUnavailableText =
    QStringLiteral("Centiles are not available. Please check the model.");
inline const QString CentilesWarningText = QStringLiteral("Centiles are not available for the model.");
