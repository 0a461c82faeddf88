#include "data/interim_store.h"

#include <QFile>
#include <QTextStream>

#include <algorithm>

void ClearData(AppState& app)
{
    DataStore& d = app.Data;
    WorkState& w = app.Work;
    std::fill(d.DataAge.begin(), d.DataAge.end(), MissingValue);
    std::fill(d.DataMeasure.begin(), d.DataMeasure.end(), MissingValue);
    std::fill(d.DataWeight.begin(), d.DataWeight.end(), 1.0);
    std::fill(d.DataSelector.begin(), d.DataSelector.end(), QString());
    std::fill(w.WorkAge.begin(), w.WorkAge.end(), MissingValue);
    std::fill(w.WorkMeasure.begin(), w.WorkMeasure.end(), MissingValue);
    std::fill(w.WorkRawWeight.begin(), w.WorkRawWeight.end(), 1.0);
    std::fill(w.WorkSelector.begin(), w.WorkSelector.end(), QString());
    d.DataRowCount = 0;
    d.DataPage = 1;
    w.WorkCount = 0;
    w.WorkAgeCount = 0;
    w.WorkAgeMin = w.WorkAgeMax = w.WorkMeasureMin = w.WorkMeasureMax = 0.0;
    w.WorkAgeLow = w.WorkAgeHigh = w.WorkMeasureLow = w.WorkMeasureHigh = 0.0;
}

void ResetDataLayout(AppState& app)
{
    DataStore& d = app.Data;
    d.DataFieldAge = d.DataFieldMeasure = d.DataFieldWeight = d.DataFieldSelector = 0;
    d.DataFixAgeStart = d.DataFixAgeEnd = d.DataFixMeasureStart = d.DataFixMeasureEnd = 0;
    d.DataFixWeightStart = d.DataFixWeightEnd = d.DataFixSelectorStart = d.DataFixSelectorEnd = 0;
    d.DataFixAgeDecimals = d.DataFixMeasureDecimals = d.DataFixWeightDecimals = 0;
    d.DataColumnSet = 0;
    d.DataGroupFilter = 0;
    app.Work.WorkWeightMode = 0;
    app.Work.WorkAgeLimited = 0;
    app.Work.WorkMeasureLimited = 0;
    d.DataGroupCount = 0;
    d.DataChosenGroupCount = 0;
}

void SetDefaultColumnNames(AppState& app)
{
    app.Data.DataNameAge = QStringLiteral("Age");
    app.Data.DataNameMeasure = QStringLiteral("Measure");
    app.Data.DataNameWeight = QStringLiteral("Weighting");
    app.Data.DataNameSelector = QStringLiteral("Selector");
}

void PrepareFitData(AppState& app, std::int16_t)
{
    app.Data.DataState = 1;
}

void ResetModelInputFlags(AppState& app)
{
    FitState& f = app.Fit;
    f.FitAlphaGiven = 0;
    f.FitEditedL = f.FitEditedM = f.FitEditedS = 0;
    f.FitRecheckL = f.FitRecheckM = f.FitRecheckS = 0;
}

void ResetGraphTitleFlags(AppState& app)
{
    app.Graph.GraphTitlesSet.fill(0);
    app.Graph.GraphYTitleStyle.fill(1);
}

void ResetGraphScaleFlags(AppState& app)
{
    app.Graph.GraphXManual.fill(0);
    app.Graph.GraphYManual.fill(0);
}

void SetDefaultLimits(AppState&) {}

void SetDefaultLayout(AppState& app)
{
    struct Place { float left, top, width, height; };
    // By WinSlot: data window, model dialog, monitor, then the ten charts by kind.
    static constexpr Place places[WinCount] = {
        {0, 0, 4800, 7320},    {0, 300, 6000, 4200},  {6000, 420, 7500, 6600},
        {6120, 1100, 4000, 4000}, {6540, 1430, 4000, 4000}, {6960, 1760, 4000, 4000},
        {7380, 2090, 4000, 4000}, {7800, 2420, 4000, 4000}, {8220, 2750, 4000, 4000},
        {8640, 3080, 4000, 4000}, {9060, 3410, 4000, 4000}, {1980, 4890, 4000, 4000},
        {1200, 4560, 4000, 4000},
    };
    WinState& w = app.Win;
    for (int slot = 0; slot < WinCount; ++slot) {
        w.WinLeft[slot] = places[slot].left;
        w.WinTop[slot] = places[slot].top;
        w.WinWidth[slot] = places[slot].width;
        w.WinHeight[slot] = places[slot].height;
    }
    w.WinUseShown.fill(0);
    for (const int code : {static_cast<int>(CodeDataWindow), 4, 5, 6, 7, 8, static_cast<int>(CodeModelDialog)})
        w.WinUseShown[code] = 1;
}

void SetDefaultCentiles(AppState&) {}
void SetDefaultUnits(AppState&) {}
void SetDefaultModel(AppState&) {}
void SetDefaultFixedValues(AppState&) {}
void SetDefaultLinks(AppState&) {}

void ReadLimitsFile(AppState&, const QString&) {}
void WriteLimitsFile(const AppState&, const QString&) {}
void ReadWinuseFile(AppState&, const QString&) {}
void WriteWinuseFile(const AppState&, const QString&) {}
void ReadPrefsdsFile(AppState&, const QString&) {}
void WritePrefsdsFile(const AppState&, const QString&) {}

void ReadFileList(AppState& app, const QString& folder)
{
    SetState& s = app.Set;
    s.SetRecentCount = 0;
    s.SetFileListPath = folder + QStringLiteral("/filelist");
    QFile file(s.SetFileListPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&file);
    while (!in.atEnd() && s.SetRecentCount < MaxRecentFiles) {
        const QString line = in.readLine();
        if (!line.isEmpty())
            s.SetRecentPaths[++s.SetRecentCount] = line;
    }
}

void WriteFileList(AppState& app, const QString& folder)
{
    SetState& s = app.Set;
    s.SetFileListPath = folder + QStringLiteral("/filelist");
    QFile file(s.SetFileListPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QByteArray bytes;
    for (int i = 1; i <= s.SetRecentCount; ++i)
        bytes += s.SetRecentPaths[i].toUtf8() + "\r\n";
    file.write(bytes);
}

void AddRecentFile(AppState& app)
{
    SetState& s = app.Set;
    const QString path = app.Data.DataOpenPath;
    int found = 0;
    for (int i = 1; i <= s.SetRecentCount; ++i)
        if (s.SetRecentPaths[i] == path)
            found = i;
    int last = found;
    if (found == 0) {
        if (s.SetRecentCount < MaxRecentFiles)
            ++s.SetRecentCount;
        last = s.SetRecentCount;
    }
    for (int i = last; i > 1; --i)
        s.SetRecentPaths[i] = s.SetRecentPaths[i - 1];
    s.SetRecentPaths[1] = path;
}
