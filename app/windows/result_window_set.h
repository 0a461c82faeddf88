#pragma once
// The ten result windows and the warning window in the frame, and the deviance-by-edf
// window: the windows side of the result-window registry. It makes and closes the
// windows the registry asks for, draws their charts, turns the charts' notifications
// into the registry's steps and handles a point hit across the three point windows.
// Built once with the main window; the frame, the Graph menu and the layouts call it.

#include "model/result_registry.h"
#include "windows/desktop.h"
#include "windows/frame_host.h"
#include "windows/frmResult.h"
#include "windows/result_windows.h"

#include <QObject>
#include <QPointer>

#include <array>

class QMdiArea;
class QMdiSubWindow;
class frmDev;
class frmResult;
class frmWarning;

class ResultWindowSet : public QObject, public ResultWindows, private ResultWindowHost {
    Q_OBJECT
public:
    // The frame's windows area takes the warning and deviance windows, which have no
    // window code of their own.
    ResultWindowSet(FrameHost& frame, QMdiArea& area, Desktop& desktop);
    ~ResultWindowSet() override;

    ResultRegistry& registry() { return m_registry; }

    // The open window of a kind, or none; a window that is closing is none.
    frmResult* window(GraphKind kind) const;
    QMdiSubWindow* subWindow(GraphKind kind) const;
    frmWarning* warningWindow() const { return m_warning; }
    // The result window that is the frame's current child, if any.
    frmResult* activeResultWindow() const;

    // ResultWindows
    void OpenGraph(GraphKind kind) override { m_registry.OpenGraph(kind); }
    void GraphItemChosen(GraphKind kind) override;
    void RefreshGraph(GraphKind kind) override { m_registry.RefreshGraph(kind); }
    int ActiveKind() const override;
    bool IdentifyPoints(GraphKind kind) const override;
    void SetIdentifyPoints(GraphKind kind, bool on) override;
    bool RecordLabelShown(GraphKind kind) const override;
    void HideRecordLabel(GraphKind kind) override { hideLabel(kind); }
    void OpenDefaultWindows() override { m_registry.OpenDefaultWindows(); }
    void UpdateGraphItemsAfterFit() override { m_registry.UpdateGraphItemsAfterFit(); }
    void RefreshWindowsAfterFit() override { m_registry.RefreshWindowsAfterFit(); }
    void RefreshGraphQTests() override { m_registry.RefreshGraph(KindQTests); }
    void RefreshGraphDetrendedQQ() override { m_registry.RefreshGraph(KindDetrendedQQ); }
    void RefreshAllWindows() override { m_registry.RefreshAllWindows(); }
    void CloseResultWindows() override { m_registry.CloseResultWindows(); }
    void CloseAllResultWindows() override { m_registry.CloseAllResultWindows(); }
    void MarkWindowsOutOfDate() override { m_registry.MarkWindowsOutOfDate(); }
    void ResetWindowCaptions() override { m_registry.ResetWindowCaptions(); }
    void DataChanged() override { m_registry.DataChanged(); }
    // The deviance-by-edf window of the last edf loop.
    void OpenDevianceWindow() override;
    void CloseDevianceWindow() override;
    void RefreshDevianceWindow() override;
    frmDev* devianceWindow() const;

    // The result windows' own steps.
    void windowResized(frmResult& window);
    void windowUnloaded(frmResult& window);
    void warningUnloaded();
    void pointHit(GraphKind kind, int point);
    void chartFocus(GraphKind kind);
    void chartRedraw(GraphKind kind);

private:
    // ResultWindowHost
    void createWindow(GraphKind kind, const QString& caption, ChartDrawing first, WindowPlace place) override;
    void windowOpened(GraphKind kind) override;
    void unloadWindow(GraphKind kind) override;
    void focusWindow(GraphKind kind) override;
    void setCaption(GraphKind kind, const QString& caption) override;
    void drawWindow(GraphKind kind, ChartDrawing drawing) override;
    void hideLabel(GraphKind kind) override;
    void showWarning() override;
    void unloadWarning() override;
    bool graphItem(GraphKind kind) const override;
    void setGraphItem(GraphKind kind, bool enabled) override;

    // The points over a point window's chart, its label moved to the selected one.
    void drawPoints(frmResult& window);
    // The data window shows a record's row, when the data still hold it.
    void showDataRow(std::int32_t row);
    bool fullScreen(const frmResult& window) const;

    FrameHost& m_frame;
    QMdiArea& m_area;
    Desktop& m_desktop;
    AppState& m_app;
    ResultRegistry m_registry;
    // The windows by kind; a pointer counts only while the kind's open flag is 1, since
    // a closed window lives on until its deferred deletion.
    std::array<QPointer<QMdiSubWindow>, GraphKindCount + 1> m_windows{};
    // Where each kind's window stood when the registry last closed it (none when it was
    // maximised or minimised then).
    std::array<QRect, GraphKindCount + 1> m_closedPlaces{};
    QPointer<frmWarning> m_warning;
    QPointer<QMdiSubWindow> m_warningWindow;
    QPointer<QMdiSubWindow> m_devWindow;
};
