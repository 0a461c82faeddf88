#pragma once
// The outer cycles of the last fit made in the current folder, from the "monitor"
// record the fitting library writes (columns 34-38); -1 when there is no record.

#include <fstream>
#include <iterator>
#include <string>

inline int MonitorCycles()
{
    std::ifstream in("monitor");
    const std::string record((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return record.size() >= 38 ? std::stoi(record.substr(33, 5)) : -1;
}
