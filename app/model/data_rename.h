#pragma once
// The rename dialog's logic: the four variable names and the project (the data file's
// name without folder and extension), with the chart titles that still show an old
// name. The dialog "Rename " shows LoadRename and hands its boxes to ApplyRename on OK.

#include "data/app_state.h"
#include "model/data_edit.h"

#include <QString>

// Longest name or project typed into a box.
inline constexpr int RenameMaxLength = 20;

// The characters of a box that shows `loaded`: a longer name or project read from a
// file or a path is shown and kept whole, only a new one is held to RenameMaxLength.
int RenameBoxLength(const QString& loaded);

// A project name that would take the data path into another folder.
inline const QString ProjectNameRefused =
    QStringLiteral("The project name cannot contain \"/\" or \"\\\".");

// The data path in three parts: its folder (with the last separator), the file's name
// without its extension, and the extension (from the file name's last "." on). Cut by
// the file-name rules, so a "." in a folder name is never taken for an extension.
struct ProjectPath {
    QString folder;
    QString project;
    QString extension;
};
ProjectPath SplitDataPath(const QString& path);

struct RenameNames {
    QString age;
    QString measure;
    QString weight;
    QString selector;
    QString project;
};

RenameNames LoadRename(const DataStore& data);

// Bottom titles of every chart kind but the Q-Q and Q-test charts that read the old
// age name (blanks around either ignored) get the new one; likewise the left titles of
// the Data Plot, M Curve and Centiles charts for the measurement.
void RenameAgeInTitles(GraphState& graph, const QString& oldName, const QString& newName);
void RenameMeasureInTitles(GraphState& graph, const QString& oldName, const QString& newName);

// OK: the names as typed, the titles that held an old name, and the data path with
// the new project; the main window redraws the charts whose titles changed. Returns
// the message of a refusal (a project name holding "/" or "\"), which changes nothing;
// empty when the names were applied.
QString ApplyRename(AppState& app, const RenameNames& names, DataChangeHost& host);
