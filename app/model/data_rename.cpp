/*
 * Splits the data path into folder, project and extension, and applies new variable names and a
 * new project name to the program's state. ApplyRename checks the project name first, then stores
 * the names, replaces chart titles that still show an old name, tells the main window, and joins
 * the path again from its parts.
 */
#include "model/data_rename.h"

#include "data/text_scan.h"

#include <QFileInfo>

#include <algorithm>
#include <initializer_list>

ProjectPath SplitDataPath(const QString& path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    ProjectPath parts;
    parts.folder = path.left(path.size() - name.size());
    // Only the last dot cuts: "girls.2.dat" gives project "girls.2" and extension ".dat". The dot
    // stays with the extension, so joining the three parts restores the path.
    const qsizetype dot = name.lastIndexOf(u'.');
    parts.project = dot < 0 ? name : name.left(dot);
    parts.extension = dot < 0 ? QString() : name.mid(dot);
    return parts;
}

int RenameBoxLength(const QString& loaded)
{
    // A loaded name of 27 characters gets 27, one of 8 gets 20.
    return std::max(RenameMaxLength, static_cast<int>(loaded.size()));
}

RenameNames LoadRename(const DataStore& data)
{
    return {data.DataNameAge, data.DataNameMeasure, data.DataNameWeight, data.DataNameSelector,
            SplitDataPath(data.DataPath).project};
}

namespace {

void renameIn(std::array<QString, GraphKindCount + 1>& titles, std::initializer_list<GraphKind> kinds,
              const QString& oldName, const QString& newName)
{
    // The comparison is case-sensitive, and a blank old name matches blank titles, which then take
    // the new name.
    const QString old = TrimBlanks(oldName);
    for (const GraphKind k : kinds)
        if (TrimBlanks(titles[k]) == old)
            titles[k] = newName;
}

}  // namespace

void RenameAgeInTitles(GraphState& graph, const QString& oldName, const QString& newName)
{
    renameIn(graph.GraphXTitle,
             {KindDataPlot, KindZScores, KindLCurve, KindMCurve, KindSCurve, KindCentiles,
              KindMVelocity, KindMAcceleration},
             oldName, newName);
}

void RenameMeasureInTitles(GraphState& graph, const QString& oldName, const QString& newName)
{
    renameIn(graph.GraphYTitle, {KindDataPlot, KindMCurve, KindCentiles}, oldName, newName);
}

QString ApplyRename(AppState& app, const RenameNames& names, DataChangeHost& host)
{
    if (names.project.contains(u'/') || names.project.contains(u'\\'))
        return ProjectNameRefused;
    DataStore& data = app.Data;
    // Copies are needed because the stored names are overwritten before the titles are searched
    // for the old ones.
    const QString oldAge = data.DataNameAge;
    const QString oldMeasure = data.DataNameMeasure;
    const ProjectPath parts = SplitDataPath(data.DataPath);
    // The boxes hold new text to its length; what they hand over is kept whole, so
    // that a long name or project that was not edited stays as it was.
    data.DataNameAge = names.age;
    data.DataNameMeasure = names.measure;
    data.DataNameWeight = names.weight;
    data.DataNameSelector = names.selector;
    const bool ageRenamed = data.DataNameAge != oldAge;
    const bool measureRenamed = data.DataNameMeasure != oldMeasure;
    if (ageRenamed)
        RenameAgeInTitles(app.Graph, oldAge, data.DataNameAge);
    if (measureRenamed)
        RenameMeasureInTitles(app.Graph, oldMeasure, data.DataNameMeasure);
    // Called after both title sets are updated, so a redraw finds the new text; new weight or
    // selector names alone do not trigger it.
    if (ageRenamed || measureRenamed)
        host.TitlesRenamed(ageRenamed);
    data.DataPath = parts.folder + names.project + parts.extension;
    return {};
}
