#pragma once
// The one fixed-column record that a fit leaves in "monitor" for the program's model
// history: edfs, penalised deviance, outer cycles and global deviance of a fit, or
// the edfs and cycle at which M or S turned non-positive.

#include <lms/fitfiles.h>

#include <array>
#include <cstddef>
#include <span>

namespace splinelik {

struct MonitorRecord {
    std::array<char, fitfiles::MonitorRecordBytes> text{};
    std::size_t length = 0;  // 0: no record
};

// 50 columns and CR LF: three edfs (7 columns, one decimal), the penalised deviance
// (12), the outer cycles (5) and the global deviance (12).
MonitorRecord fitRecord(std::span<const double, 3> edf, double penalisedDeviance, int cycles,
                        double globalDeviance);

// 38 columns and CR LF: three edfs, "  M or S (-)" (so that column 24 holds "M") and
// the outer cycle in which the fault was found.
MonitorRecord failureRecord(std::span<const double, 3> edf, int cycle);

}  // namespace splinelik
