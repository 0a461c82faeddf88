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
    if (!folder.endsWith(u'/'))
        folder += u'/';
    data.DataFolder = folder;
}

QString pathInFolder(const QString& folder, const QString& fileName)
{
    return QDir(folder).filePath(fileName);
}
