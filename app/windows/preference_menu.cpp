/*
 * Opens the preference and graph dialogs modally and gives them access to the result windows
 * through the frame. FrameResultAccess keeps no window state of its own: each call asks the frame
 * again, so it follows windows that open or close meanwhile. The dialogs and this adapter live on
 * the stack, which works because showModal returns only after the dialog has ended.
 */
#include "windows/preference_menu.h"

#include "platform/modal.h"
#include "windows/desktop.h"
#include "windows/frame_host.h"
#include "windows/frmGEdit.h"
#include "windows/frmPrefs.h"
#include "windows/frmSelCent.h"
#include "windows/result_windows.h"

bool FrameResultAccess::isOpen(GraphKind kind) const { return m_frame.window(kind) != nullptr; }

// A kind whose window is not open is skipped without an error.
void FrameResultAccess::refresh(GraphKind kind)
{
    if (isOpen(kind))
        m_frame.resultWindows().RefreshGraph(kind);
}

bool FrameResultAccess::identifyPoints(GraphKind kind) const
{
    return m_frame.resultWindows().IdentifyPoints(kind);
}

void FrameResultAccess::setIdentifyPoints(GraphKind kind, bool on)
{
    m_frame.resultWindows().SetIdentifyPoints(kind, on);
}

bool FrameResultAccess::recordLabelShown(GraphKind kind) const
{
    return m_frame.resultWindows().RecordLabelShown(kind);
}

void FrameResultAccess::hideRecordLabel(GraphKind kind) { m_frame.resultWindows().HideRecordLabel(kind); }

// Each dialog gets only the part of the state it works on. The menu states are refreshed after any
// of them, whether it was accepted or cancelled.
void ShowPreferenceDialog(FrameHost& frame, Desktop& desktop, PreferenceItem item)
{
    AppState& app = desktop.app;
    FrameResultAccess windows(frame);
    QWidget* const parent = frame.dialogParent();
    switch (item) {
    case PrefCentiles: {
        frmSelCent dialog(app, windows, desktop.messages, parent);
        platform::showModal(dialog);
        break;
    }
    case PrefSeBand: {
        frmSE dialog(app.Graph, windows, parent);
        platform::showModal(dialog);
        break;
    }
    case PrefLimits: {
        frmLimits dialog(app, desktop.messages, parent);
        platform::showModal(dialog);
        break;
    }
    case PrefLink: {
        frmLink dialog(app.Fit, parent);
        platform::showModal(dialog);
        break;
    }
    }
    // The centile choice and the band change what the menus and charts read.
    frame.menuStatesChanged();
}

void ShowGraphEdit(FrameHost& frame, Desktop& desktop, GraphKind kind)
{
    // Set before the dialog is built, because the kind is not among the constructor's arguments.
    desktop.app.Graph.GraphEditKind = static_cast<std::int16_t>(kind);
    FrameResultAccess windows(frame);
    frmGEdit dialog(desktop.app, windows, desktop.messages, frame.dialogParent());
    platform::showModal(dialog);
}
