#pragma once
// The recent-file list of the File menu and its file "filelist" in the program's
// folder: read at start-up, written at exit, added to by the readers of data files.
// Plain logic on SetState; the main window builds its menu items from SetRecentFiles.

#include "data/set_state.h"

#include <QString>

// File name of the list in the program's folder.
inline const QString FileListName = QStringLiteral("filelist");

// Longest path the list keeps, in bytes of the file (the longest path the file
// systems take); a longer line is no path and is passed over.
inline constexpr qsizetype MaxRecentPathBytes = 4096;

// The most bytes a list holds: nine paths as long as a path may be, each with its CR LF.
// Every list the program writes fits; reading stops there whatever follows.
inline constexpr qint64 MaxFileListBytes = MaxRecentFiles * (MaxRecentPathBytes + 2);

// Reads the list from programFolder: one full path per line (LF, CR or CR LF), newest
// first, empty lines skipped, the first nine kept; nothing after them is read, and
// nothing past MaxFileListBytes (a line cut there is no path). Each path keeps its bytes
// for the next write. A line that names no file (longer than a path, or holding a NUL),
// a path that is not a full one and a path listed above it are passed over, each costing
// only itself; the paths before a failed read are kept. A missing file leaves the list
// empty; nothing is shown.
void ReadFileList(SetState& set, const QString& programFolder);

// The text of a path's bytes as the menu shows it and the item opens it: the file
// system's own name when the bytes are UTF-8, else the bytes read as Latin-1.
QString RecentPathText(const QByteArray& bytes);

// Whether the file of item i can be opened by its name: the toolkit opens a file by
// the file system's encoding of its text (UTF-8), so a name written on a system with
// another encoding, whose bytes are not that, names no file it can reach.
bool RecentNameOpenable(const SetState& set, std::int32_t i);

// What an item whose name cannot be opened says when it is chosen.
QString UnopenableNameMessage(const QString& path);

// Writes the list, one path per line ended by CR LF, each path's bytes as they were
// read (a path that one line cannot hold is left out). The new file replaces the old one
// only once it is complete, so a failure keeps the old list; false then, and nothing
// is shown.
bool WriteFileList(SetState& set, const QString& programFolder);

// Puts the path of the file just read at the top: a path already listed moves up, a
// new one pushes the others down and the tenth drops out. Paths compare exactly.
void AddRecentFile(SetState& set, const QString& openPath);
