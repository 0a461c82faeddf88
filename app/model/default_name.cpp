#include "model/default_name.h"

#include "data/number_format.h"

#include <algorithm>

namespace {

// An edf in two digits at least: "##" rounds it to a whole number without leading
// zeros (empty for 0), then padded with zeros to two characters.
QString edfField(double edf)
{
    const QString digits = FormatMask(edf, u"##");
    return digits.size() >= 2 ? digits : QString(2 - digits.size(), u'0') + digits;
}

// A variable name or group label as part of a file name: the characters that cannot
// stand in one become "_", so the name cannot reach into another folder.
QString fileNamePart(QString text)
{
    for (QChar& c : text)
        if (QStringView(u"/\\:*?\"<>|").contains(c))
            c = u'_';
    return text;
}

}  // namespace

QString DefName(const AppState& state)
{
    const DataStore& data = state.Data;
    const FitState& fit = state.Fit;
    QString name = data.DataPath;
    // Only the file's own extension goes: a dot in a folder name stays.
    const qsizetype folderEnd = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    if (const qsizetype dot = name.lastIndexOf(u'.'); dot > folderEnd)
        name.truncate(dot);
    if (data.DataNameMeasure.toLower() != QStringLiteral("measure"))
        name += u'_' + fileNamePart(data.DataNameMeasure);
    if (data.DataChosenGroupCount > 0 && data.DataChosenGroupCount < data.DataGroupCount) {
        name += u'_';
        for (std::int32_t i = 1; i <= data.DataChosenGroupCount
                                 && i < static_cast<std::int32_t>(data.DataChosenGroups.size());
             ++i)
            name += fileNamePart(data.DataChosenGroups[static_cast<std::size_t>(i)]);
    }
    name += u'_';
    for (const Curve k : {L, M, S})
        name += edfField(fit.FitEdf[k]);
    if (fit.FitAgeScale == 0.0)
        name += u'o';
    else if (fit.FitAgeScale == 1.0)
        name += u'r';
    else if (fit.FitAgeScale == -1.0)
        name += u't';
    return name;
}
