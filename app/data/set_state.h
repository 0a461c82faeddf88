#pragma once
// The recent-file list and its settings. Written by the "\filelist" reader and by the
// readers of data files; read by the File menu and the "\filelist" writer.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

// Recent files the File menu lists.
inline constexpr std::int32_t MaxRecentFiles = 9;

struct SetState {
    std::int32_t SetRecentCount = 0;  // 0..MaxRecentFiles
    QString SetFileListPath;          // the program folder and "\filelist"
    // Full paths of the recent files 1..SetRecentCount, newest first, as the File menu
    // items show them; element 0 unused. The separator above the list is shown
    // whenever the list is not empty.
    std::array<QString, MaxRecentFiles + 1> SetRecentFiles{};
    // Each path's bytes as "filelist" held them (or as the file system names a path
    // that joined the list), written back unchanged: a name in another encoding than
    // the one the menu shows it in stays the same name.
    std::array<QByteArray, MaxRecentFiles + 1> SetRecentFileBytes{};
    // 1 once a file joined the list in this run: the separator above Exit is shown.
    std::int16_t SetExitSeparatorShown = 0;
};
