/*
 * Copies the blocks of a fit into separate arrays, splitting three-column blocks by column. The
 * copies check no sizes, so each output must be at least as long as its source.
 */
#include "modelkeep.h"

#include <algorithm>

namespace modelkeep {

void save(const FittedState& in, double ageScale, const Outputs& out)
{
    const std::size_t ng = in.xg.size();
    std::ranges::copy(in.xg, out.xg.begin());
    std::ranges::copy(in.lg, out.l.begin());
    std::ranges::copy(in.mg, out.m.begin());
    std::ranges::copy(in.sg, out.s.begin());
    // Column k starts at k * ng: for ng = 4 the columns begin at 0, 4 and 8.
    std::ranges::copy(in.se.subspan(0, ng), out.seL.begin());
    std::ranges::copy(in.se.subspan(ng, ng), out.seM.begin());
    std::ranges::copy(in.se.subspan(2 * ng, ng), out.seS.begin());
    std::ranges::copy(in.d2.subspan(0, ng), out.d2l.begin());
    std::ranges::copy(in.d2.subspan(ng, ng), out.d2m.begin());
    std::ranges::copy(in.d2.subspan(2 * ng, ng), out.d2s.begin());
    std::ranges::copy(in.z, out.zObs.begin());
    if (ageScale != 0.0) {
        // An observation with igrp 3 takes xt[2].
        for (std::size_t i = 0; i < in.igrp.size(); ++i)
            out.xtObs[i] = in.xt[static_cast<std::size_t>(in.igrp[i] - 1)];
        std::ranges::copy(in.xt, out.xt.begin());
    }
}

}  // namespace modelkeep
