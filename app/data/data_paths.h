#pragma once
// Folders and file names derived from the paths the program keeps. Every split of a
// path goes through the toolkit's file-information functions, so that it holds for
// this platform's paths and for folder names containing "." or "_".

#include "data/data_store.h"

#include <QString>

// DataFolder := the folder of DataPath with a closing "/", so that a file name can be
// appended to it ("/home/ana/growth/" for "/home/ana/growth/boys_2019.txt"); an empty
// DataPath gives an empty folder.
void DeriveDataFolder(DataStore& data);

// The full path of a file of the program's own in the given folder.
QString pathInFolder(const QString& folder, const QString& fileName);

// A path whose last three characters are exactly "lms" or "LMS" is a System File,
// with or without a dot before them; a mixed-case ending is text data. File > Open
// takes a file by this rule.
bool IsSystemFilePath(const QString& path);

// What File > Save As writes, and where.
enum class SaveAsKind { SystemFile, ZScoreFile };
struct SaveAsTarget {
    QString path;
    SaveAsKind kind = SaveAsKind::SystemFile;
};

// The name decides: a file name typed with a suffix keeps it, and is a System File
// when Open would take it for one, else a z-score file; a name without a suffix gets
// the suffix of the type chosen in the dialog (chosenSuffix, "lms" or "txt") and is
// of that type. So the file written always reopens by the road of its kind.
SaveAsTarget SaveAsTargetOf(const QString& chosenPath, const QString& chosenSuffix);
