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
