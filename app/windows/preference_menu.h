#pragma once
// The dialogs of Edit > Preferences (centiles, s.e. band, limits, links) and of Edit >
// Graph, shown modal from the main window's menus over the open result windows.

#include "model/result_window_access.h"

class FrameHost;
struct Desktop;
class QWidget;

// The open result windows as the dialogs' logic sees them, through the frame.
class FrameResultAccess : public ResultWindowAccess {
public:
    explicit FrameResultAccess(FrameHost& frame) : m_frame(frame) {}

    bool isOpen(GraphKind kind) const override;
    void refresh(GraphKind kind) override;
    bool identifyPoints(GraphKind kind) const override;
    void setIdentifyPoints(GraphKind kind, bool on) override;
    bool recordLabelShown(GraphKind kind) const override;
    void hideRecordLabel(GraphKind kind) override;

private:
    FrameHost& m_frame;
};

// Edit > Preferences item: 0 Centiles, 1 Graph (the s.e. band), 2 Limits, 3 Link.
enum PreferenceItem : int { PrefCentiles = 0, PrefSeBand = 1, PrefLimits = 2, PrefLink = 3 };
void ShowPreferenceDialog(FrameHost& frame, Desktop& desktop, PreferenceItem item);

// Edit > Graph on the active chart of that kind (GraphEditKind takes it).
void ShowGraphEdit(FrameHost& frame, Desktop& desktop, GraphKind kind);
