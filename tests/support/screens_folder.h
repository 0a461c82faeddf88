#pragma once
// Where the pictures for a person to look at go: the folder LMS_SCREENS_DIR names, made
// when it does not exist yet. Empty when the variable is not set: then no pictures.

#include <gtest/gtest.h>

#include <QDir>
#include <QString>

inline QString ScreensFolder()
{
    const QString target = qEnvironmentVariable("LMS_SCREENS_DIR");
    if (!target.isEmpty() && !QDir().mkpath(target))
        ADD_FAILURE() << "cannot make " << target.toStdString();
    return target;
}
