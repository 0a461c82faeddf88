#pragma once
// The graph-edit dialog's input with every control as its Form_Load left it, for tests
// that press OK on a dialog they changed little or not at all.

#include "model/graph_edit.h"

inline GraphEditInput InputAsLoaded(const GraphEditView& v)
{
    GraphEditInput in;
    in.x = v.x;
    in.y = v.y;
    in.allXChecked = v.allXChecked;
    in.allYChecked = v.allYChecked;
    in.title = v.title;
    in.leftTitle = v.leftTitle;
    in.bottomTitle = v.bottomTitle;
    in.orientation = v.orientation;
    in.on = v.onOff == OnOff::On;
    return in;
}
