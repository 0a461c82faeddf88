/*
 * Works out the data folder, joins file names to a folder, and tells System Files from text data
 * by the path's last three characters; SaveAsTargetOf applies that same test to its finished path.
 */
#include "data/data_paths.h"

#include <QDir>
#include <QFileInfo>

void DeriveDataFolder(DataStore& data)
{
    if (data.DataPath.isEmpty()) {
        data.DataFolder.clear();
        return;
    }
    QString folder = QFileInfo(data.DataPath).path();
    // QFileInfo gives "/" for a file in the root, which must not get a second slash.
    if (!folder.endsWith(u'/'))
        folder += u'/';
    data.DataFolder = folder;
}

QString pathInFolder(const QString& folder, const QString& fileName)
{
    return QDir(folder).filePath(fileName);
}

bool IsSystemFilePath(const QString& path)
{
    const QString last = path.right(3);
    return last == QStringLiteral("lms") || last == QStringLiteral("LMS");
}

SaveAsTarget SaveAsTargetOf(const QString& chosenPath, const QString& chosenSuffix)
{
    const QString name = QFileInfo(chosenPath).fileName();
    // Only the file name is searched, so a dot in a folder name does not count. A closing dot is
    // no suffix: with "txt" chosen, "boys" and "boys." both become "boys.txt".
    const qsizetype dot = name.lastIndexOf(u'.');
    const bool typedSuffix = dot >= 0 && dot < name.size() - 1;
    QString path = chosenPath;
    if (!typedSuffix && !name.isEmpty() && !chosenSuffix.isEmpty())
        path += (name.endsWith(u'.') ? QString() : QStringLiteral(".")) + chosenSuffix;
    return {path, IsSystemFilePath(path) ? SaveAsKind::SystemFile : SaveAsKind::ZScoreFile};
}
