#pragma once
// What the preference and graph-edit dialogs need of the open result windows: whether
// a kind's window is open, its redraw, and for the three point windows (Data Plot,
// Z Scores, Detrended Q-Q Plot) the point identification and the record label. The
// windows layer implements it over its registry; tests record the calls.

#include "data/shared_types.h"

class ResultWindowAccess {
public:
    virtual ~ResultWindowAccess() = default;

    virtual bool isOpen(GraphKind kind) const = 0;
    // Reloads the kind's titles and axes and rebuilds its chart; nothing when closed.
    virtual void refresh(GraphKind kind) = 0;

    // Point windows only; a closed window answers false and ignores the call.
    virtual bool identifyPoints(GraphKind kind) const = 0;
    virtual void setIdentifyPoints(GraphKind kind, bool on) = 0;
    virtual bool recordLabelShown(GraphKind kind) const = 0;
    virtual void hideRecordLabel(GraphKind kind) = 0;
};
