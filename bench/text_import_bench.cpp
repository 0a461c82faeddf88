// Opening a text data file of 100,000 records: the preview with the separator
// detection, then the reader of every record, as File > Open runs them. The file is
// generated once, blank-separated with four fields a line, in a temporary folder.

#include "data/app_state.h"
#include "data/data_columns.h"
#include "data/messages.h"
#include "data/text_reader.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <memory>
#include <random>

namespace {

// Answers each question with Cancel at once, uncounted, so no dialog can stall the timing; shown
// adds up over all passes.
class SilentMessages : public Messages {
public:
    void show(const QString&, const QString&, Icon) override { ++shown; }
    Answer ask(const QString&, Buttons, const QString&) override { return Answer::Cancel; }
    int shown = 0;
};

// Returns an empty path when the file cannot be opened. On return the QFile closes, which flushes
// the bytes before the path is used.
QString writeRecords(const QTemporaryDir& dir, int records)
{
    const QString path = dir.filePath(QStringLiteral("records.txt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    // The fixed seed gives the same ages in every run, so that timings compare.
    std::mt19937 random(20111);
    std::uniform_real_distribution<double> age(0.0, 20.0);
    QByteArray bytes = "age height weight sex\r\n";
    for (int i = 0; i < records; ++i) {
        const double a = age(random);
        // An age of 10 in the first record gives "10.0000 110.00 1 boy".
        bytes += QByteArray::number(a, 'f', 4) + ' ' + QByteArray::number(50.0 + 6.0 * a, 'f', 2)
                 + " 1 " + (i % 2 == 0 ? "boy" : "girl") + "\r\n";
    }
    file.write(bytes);
    return path;
}

void TextImport(benchmark::State& state)
{
    QLocale::setDefault(QLocale::c());
    const QTemporaryDir dir;
    const int records = static_cast<int>(state.range(0));
    const QString path = writeRecords(dir, records);
    const auto app = std::make_unique<AppState>();
    SilentMessages messages;
    for (auto _ : state) {
        DataStore& data = app->Data;
        // Each pass starts from cleared data, and the clearing is timed with the reading.
        ClearData(data, app->Work);
        ResetDataLayout(data, app->Work);
        data.DataOpenPath = path;
        ReadTextPreview(data, path, messages);
        data.DataFormat = 1;
        // Fields count from 1 in header order: age, height, weight, sex.
        data.DataFieldAge = 1;
        data.DataFieldMeasure = 2;
        data.DataFieldWeight = 3;
        data.DataFieldSelector = 4;
        ReadTextDataFile(data, path, messages);
        benchmark::DoNotOptimize(data.DataRowCount);
    }
    // The row count is the last pass's and must leave out the header line; a message in any pass
    // also fails the run.
    if (app->Data.DataRowCount != records || messages.shown != 0)
        state.SkipWithError("the file was not read in full");
    state.SetItemsProcessed(state.iterations() * records);
}
BENCHMARK(TextImport)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
