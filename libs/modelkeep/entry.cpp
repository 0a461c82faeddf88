/*
 * Wraps the raw pointers and counts of a C-linkage call in spans and hands them to
 * modelkeep::save, which does the copying. The inputs are views into the two work arrays and the
 * outputs are views of the caller's arrays, so no storage is allocated here. A count below 1 ends
 * the call before a view is formed, and every output keeps its contents.
 */
#include "modelkeep.h"

#include <lms/entries.h>
#include <lms/worklayout.h>

extern "C" void AUTOSAVE(const std::int32_t* n, const std::int32_t* ng, const double* work,
                         const std::int32_t* iwork, const double* result, double* xtobs,
                         double* zobs, double* xgout, double* xtout, double* lout,
                         double* mout, double* sout, double* d2lout, double* d2mout,
                         double* d2sout, double* selout, double* semout,
                         double* sesout) noexcept
{
    if (*n < 1 || *ng < 1)
        return;
    const auto count = static_cast<std::size_t>(*n);
    const auto groups = static_cast<std::size_t>(*ng);
    // Block positions count from 1, hence the - 1. With ng = 4, three columns make a view of 12
    // values.
    const auto block = [&](std::int32_t b, std::size_t columns = 1) {
        return std::span<const double>(work + work::blockStart(*n, *ng, b) - 1, columns * groups);
    };
    const modelkeep::FittedState in{
        .z = {work, count},
        .xg = block(work::XG), .xt = block(work::XT),
        .lg = block(work::LG), .mg = block(work::MG), .sg = block(work::SG),
        .d2 = block(work::D2, 3), .se = block(work::SE, 3),
        .igrp = {iwork + work::igrpStart(*n) - 1, count},
    };
    const modelkeep::Outputs out{
        .xtObs = {xtobs, count}, .zObs = {zobs, count},
        .xg = {xgout, groups}, .xt = {xtout, groups},
        .l = {lout, groups}, .m = {mout, groups}, .s = {sout, groups},
        .d2l = {d2lout, groups}, .d2m = {d2mout, groups}, .d2s = {d2sout, groups},
        .seL = {selout, groups}, .seM = {semout, groups}, .seS = {sesout, groups},
    };
    modelkeep::save(in, result[5], out);
}
