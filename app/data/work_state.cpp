/*
 * Hands out views into WORK and IWORK, so that callers need not know where a block begins. Start
 * positions come from the layout functions in work, lengths from n and ng. Nothing is copied: a
 * write through the non-const workBlock lands in WorkRealArea itself.
 */
#include "data/work_state.h"

namespace {

template <class T>
std::span<T> slice(std::span<T> all, std::int64_t first1, std::int64_t count)
{
    // The 1-based start serves unchanged as the offset because element 0 of the areas is unused.
    // The span counts from 0, so workZ(work, n)[0] is WORK(1). Start plus count must stay within
    // the area.
    return all.subspan(static_cast<std::size_t>(first1), static_cast<std::size_t>(count));
}

}  // namespace

std::span<double> workBlock(WorkState& work, std::int32_t n, std::int32_t ng, work::Block b,
                            std::int32_t columns)
{
    return slice(std::span<double>(work.WorkRealArea), work::blockStart(n, ng, b),
                 std::int64_t{columns} * ng);
}

std::span<const double> workBlock(const WorkState& work, std::int32_t n, std::int32_t ng,
                                  work::Block b, std::int32_t columns)
{
    return slice(std::span<const double>(work.WorkRealArea), work::blockStart(n, ng, b),
                 std::int64_t{columns} * ng);
}

std::span<const double> workZ(const WorkState& work, std::int32_t n)
{
    return slice(std::span<const double>(work.WorkRealArea), 1, n);
}

std::span<const std::int32_t> workIdx(const WorkState& work, std::int32_t n)
{
    return slice(std::span<const std::int32_t>(work.WorkIntArea), work::idxStart(n), n);
}

std::span<const std::int32_t> workIgrp(const WorkState& work, std::int32_t n)
{
    return slice(std::span<const std::int32_t>(work.WorkIntArea), work::igrpStart(n), n);
}

std::span<const std::int32_t> workNcnt(const WorkState& work, std::int32_t n, std::int32_t ng)
{
    return slice(std::span<const std::int32_t>(work.WorkIntArea), work::ncntStart(n), ng);
}
