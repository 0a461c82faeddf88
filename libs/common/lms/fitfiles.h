#pragma once
// The two files the fitting library writes by bare name into the current folder, and the
// length of the longest "monitor" record. Written by splinelik; "monitor" is read, and
// its folder checked for room, by the program's fit run.

#include <cstddef>

namespace fitfiles {

inline constexpr const char* Monitor = "monitor";
inline constexpr const char* Hat = "hat.txt";

// A fit's record: 50 columns and CR LF (a failure's record is shorter).
inline constexpr std::size_t MonitorRecordBytes = 52;

}  // namespace fitfiles
