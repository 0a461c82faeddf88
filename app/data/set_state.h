#pragma once
// The recent-file list's settings. Written by the "\filelist" reader and by the readers
// of data files; read by the File menu and the "\filelist" writer.

#include <QString>

#include <array>
#include <cstdint>

// Recent files the File menu lists.
inline constexpr std::int32_t MaxRecentFiles = 9;

struct SetState {
    std::int32_t SetRecentCount = 0;  // 0..MaxRecentFiles
    QString SetFileListPath;          // the program folder and "\filelist"
    // Paths of the recent files 1..SetRecentCount, newest first, as the File menu's
    // recent-file items show them; element 0 unused.
    std::array<QString, MaxRecentFiles + 1> SetRecentPaths{};
};
