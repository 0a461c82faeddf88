#pragma once
// All module data of the program, one member per group of names. main() builds the one
// instance and passes it by reference; a test builds its own, and a default-constructed
// AppState is the clean state before the start-up defaults are set.

#include "data/cent_state.h"
#include "data/curve_state.h"
#include "data/data_store.h"
#include "data/exp_state.h"
#include "data/fit_state.h"
#include "data/graph_state.h"
#include "data/mon_state.h"
#include "data/set_state.h"
#include "data/win_state.h"
#include "data/work_state.h"

struct AppState {
    DataStore Data;
    WorkState Work;
    FitState Fit;
    CurveState Curve;
    CentState Cent;
    GraphState Graph;
    WinState Win;
    SetState Set;
    ExpState Exp;
    MonState Mon;
};
