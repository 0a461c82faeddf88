// Compiles every header of the module data once, so that each stands on its own.
#include "data/app_state.h"
#include "data/messages.h"
