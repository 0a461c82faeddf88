#include "model/data_rename.h"

#include "data/text_scan.h"

#include <QFileInfo>

#include <initializer_list>

ProjectPath SplitDataPath(const QString& path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    ProjectPath parts;
    parts.folder = path.left(path.size() - name.size());
    const qsizetype dot = name.lastIndexOf(u'.');
    parts.project = dot < 0 ? name : name.left(dot);
    parts.extension = dot < 0 ? QString() : name.mid(dot);
    return parts;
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

void ApplyRename(AppState& app, const RenameNames& names, DataChangeHost& host)
{
    DataStore& data = app.Data;
    const QString oldAge = data.DataNameAge;
    const QString oldMeasure = data.DataNameMeasure;
    const ProjectPath parts = SplitDataPath(data.DataPath);
    data.DataNameAge = names.age.left(RenameMaxLength);
    data.DataNameMeasure = names.measure.left(RenameMaxLength);
    data.DataNameWeight = names.weight.left(RenameMaxLength);
    data.DataNameSelector = names.selector.left(RenameMaxLength);
    const bool ageRenamed = data.DataNameAge != oldAge;
    const bool measureRenamed = data.DataNameMeasure != oldMeasure;
    if (ageRenamed)
        RenameAgeInTitles(app.Graph, oldAge, data.DataNameAge);
    if (measureRenamed)
        RenameMeasureInTitles(app.Graph, oldMeasure, data.DataNameMeasure);
    if (ageRenamed || measureRenamed)
        host.TitlesRenamed(ageRenamed);
    data.DataPath = parts.folder + names.project.left(RenameMaxLength) + parts.extension;
}
