#pragma once
// The result windows as the rest of the windows layer sees them: the opener of each
// chart kind and the hand-overs after a fit and after a change of the data. The
// result-window registry implements it and plugs into the frame
// (FrameHost::setResultWindows); until then every call does nothing.

#include "data/shared_types.h"

class ResultWindows {
public:
    virtual ~ResultWindows() = default;

    // Opens the kind's window (into the frame with FrameHost::addChild under the
    // kind's WinCode), or redraws and brings forward the open one.
    virtual void OpenGraph(GraphKind kind) { (void)kind; }
    // The Graph menu's item of a kind, a pending cell edit committed before: the
    // kind's window opened, or a message saying why not (Centiles); the detrended Q-Q
    // plot's quantiles and band computed again first.
    virtual void GraphItemChosen(GraphKind kind) { OpenGraph(kind); }
    // Redraws the open window of a kind from the current state and settings.
    virtual void RefreshGraph(GraphKind kind) { (void)kind; }
    // The kind of the result window that is the frame's current child; 0 when the
    // current child is no result window.
    virtual int ActiveKind() const { return 0; }
    // The point identification of a point window's chart (Data Plot, Z Scores, Detrended
    // Q-Q Plot) and its record label; a closed window answers false and ignores the call.
    virtual bool IdentifyPoints(GraphKind kind) const { (void)kind; return false; }
    virtual void SetIdentifyPoints(GraphKind kind, bool on) { (void)kind, (void)on; }
    virtual bool RecordLabelShown(GraphKind kind) const { (void)kind; return false; }
    virtual void HideRecordLabel(GraphKind kind) { (void)kind; }

    // After the first fit of a data set: stacked layout, or the Graph items before the
    // built-in or saved layout places the windows.
    virtual void OpenDefaultWindows() {}
    virtual void UpdateGraphItemsAfterFit() {}
    // After a refit: every open window, then the Q tests and the detrended Q-Q plot.
    virtual void RefreshWindowsAfterFit() {}
    virtual void RefreshGraphQTests() {}
    virtual void RefreshGraphDetrendedQQ() {}
    // Settings the charts draw with changed (names, centiles, graph settings).
    virtual void RefreshAllWindows() {}
    // The results no longer stand: all but the Data Plot close; with the data window
    // every one closes.
    virtual void CloseResultWindows() {}
    virtual void CloseAllResultWindows() {}
    // The data changed after the fit, and the next fit made them current again.
    virtual void MarkWindowsOutOfDate() {}
    virtual void ResetWindowCaptions() {}
    // After every change of the data, once the windows are closed or marked: the Data
    // Plot redrawn with the new data and the record labels of the point charts hidden.
    virtual void DataChanged() {}
    // The deviance-by-edf window of the last edf loop.
    virtual void OpenDevianceWindow() {}
    virtual void CloseDevianceWindow() {}
    virtual void RefreshDevianceWindow() {}
};
