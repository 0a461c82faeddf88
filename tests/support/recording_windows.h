#pragma once
// Result windows for the dialogs' logic in tests: which kinds are open, their point
// identification and record labels, and every redraw in the order asked. A redraw of a
// point window can make its selected record fall outside the plot (GraphSelPoint -1).

#include "data/graph_state.h"
#include "model/result_window_access.h"

#include <array>
#include <functional>
#include <initializer_list>
#include <vector>

class RecordingWindows : public ResultWindowAccess {
public:
    explicit RecordingWindows(GraphState* graph = nullptr) : m_graph(graph) {}

    void open(std::initializer_list<GraphKind> kinds)
    {
        for (const GraphKind k : kinds)
            opened[k] = true;
    }
    void openAll()
    {
        for (int k = 1; k <= GraphKindCount; ++k)
            opened[k] = true;
    }

    bool isOpen(GraphKind kind) const override { return opened[kind]; }
    void refresh(GraphKind kind) override
    {
        if (!opened[kind])
            return;
        refreshed.push_back(kind);
        if (m_graph != nullptr && selectionOutsideAfterRefresh[kind])
            m_graph->GraphSelPoint = -1;
    }
    bool identifyPoints(GraphKind kind) const override { return opened[kind] && identify[kind]; }
    void setIdentifyPoints(GraphKind kind, bool on) override
    {
        if (opened[kind])
            identify[kind] = on;
    }
    bool recordLabelShown(GraphKind kind) const override { return opened[kind] && label[kind]; }
    void hideRecordLabel(GraphKind kind) override { label[kind] = false; }

    std::array<bool, GraphKindCount + 1> opened{};
    std::array<bool, GraphKindCount + 1> identify{};
    std::array<bool, GraphKindCount + 1> label{};
    // The redraw of that kind leaves the selected record unplotted.
    std::array<bool, GraphKindCount + 1> selectionOutsideAfterRefresh{};
    std::vector<GraphKind> refreshed;

private:
    GraphState* m_graph;
};
