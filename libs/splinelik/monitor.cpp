/*
 * Lays out one line of text for a fit, or for its failure, in a zero-filled fixed buffer. Both
 * builders start with the three edfs and carry a running offset from field to field, since each
 * field's place follows from the widths before it. They finish by adding the line ending and
 * storing the length.
 */
#include "monitor.h"

#include "fixedfields.h"

#include <algorithm>
#include <string_view>

namespace splinelik {

namespace {

constexpr std::size_t EdfWidth = 7;
constexpr std::size_t DevianceWidth = 12;
constexpr std::size_t CycleWidth = 5;

std::size_t putEdfs(MonitorRecord& r, std::span<const double, 3> edf)
{
    std::size_t at = 0;
    for (const double e : edf) {
        putFixed(std::span(r.text).subspan(at, EdfWidth), e, 1);
        at += EdfWidth;
    }
    return at;
}

// The length counts CR LF: fields ending at 38 give 40, at 50 give 52. The buffer must have room
// for both.
void endLine(MonitorRecord& r, std::size_t at)
{
    r.text[at] = '\r';
    r.text[at + 1] = '\n';
    r.length = at + 2;
}

}  // namespace

MonitorRecord fitRecord(std::span<const double, 3> edf, double penalisedDeviance, int cycles,
                        double globalDeviance)
{
    MonitorRecord r;
    std::size_t at = putEdfs(r, edf);
    putFixed(std::span(r.text).subspan(at, DevianceWidth), penalisedDeviance, 1);
    at += DevianceWidth;
    putInteger(std::span(r.text).subspan(at, CycleWidth), cycles);
    at += CycleWidth;
    putFixed(std::span(r.text).subspan(at, DevianceWidth), globalDeviance, 1);
    endLine(r, at + DevianceWidth);
    return r;
}

MonitorRecord failureRecord(std::span<const double, 3> edf, int cycle)
{
    constexpr std::string_view Failure = "  M or S (-)";
    MonitorRecord r;
    std::size_t at = putEdfs(r, edf);
    std::ranges::copy(Failure, r.text.begin() + static_cast<std::ptrdiff_t>(at));
    at += Failure.size();
    putInteger(std::span(r.text).subspan(at, CycleWidth), cycle);
    endLine(r, at + CycleWidth);
    return r;
}

}  // namespace splinelik
