#pragma once
// Shared by the readers' fuzz targets: a folder for the file each input becomes, a
// message sink that counts, one program state kept across inputs (as the program
// keeps its own across the files it opens), and the check that ends a run.

#include "data/app_state.h"
#include "data/messages.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

// Ends the run as a crash, so that libFuzzer keeps the input that broke the rule.
[[noreturn]] inline void fail(const std::string& what)
{
    std::fprintf(stderr, "rule broken: %s\n", what.c_str());
    std::abort();
}

inline void require(bool holds, const char* what)
{
    if (!holds)
        fail(what);
}

class CountingMessages : public Messages {
public:
    void show(const QString&, const QString&, Icon) override { ++shown; }
    Answer ask(const QString&, Buttons, const QString&) override
    {
        ++asked;
        return answer;
    }
    std::size_t shown = 0;
    std::size_t asked = 0;
    Answer answer = Answer::Cancel;  // to every question
};

// The folder of the run's files; removed when the run ends.
inline const QTemporaryDir& folder()
{
    static const QTemporaryDir dir;
    return dir;
}

// Writes the input's bytes to a file of that name in the folder; its path.
inline QString writeInput(const QString& name, const std::uint8_t* data, std::size_t size)
{
    const QString path = folder().filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size))
               != static_cast<qint64>(size))
        fail("the input could not be written to a file");
    return path;
}

inline AppState& state()
{
    static AppState app;
    return app;
}

}  // namespace fuzz
