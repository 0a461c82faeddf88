// Edit > Paste of 100,000 lines of two TAB-separated fields into an empty data set, as
// copied from a spreadsheet (CR LF) and as this program's own Copy writes them (a bare
// CR), through the whole paste: layout, lines, fields, numbers, the working set's
// rebuild and the page redrawn on a grid in memory. And one line of 1,000,000 fields
// (4 MB), whose layout must take time linear in its length: under 0.5 s.

#include "data/clipboard.h"
#include "data/data_columns.h"
#include "data/data_grid.h"
#include "data/messages.h"
#include "model/data_paste.h"

#include <benchmark/benchmark.h>

#include <QLocale>

#include <memory>
#include <random>

namespace {

class SilentMessages : public Messages {
public:
    void show(const QString&, const QString&, Icon) override { ++shown; }
    Answer ask(const QString&, Buttons, const QString&) override { return Answer::Cancel; }
    int shown = 0;
};

class SilentHost : public DataChangeHost {
public:
    void DisableSaveItems() override {}
    void RefreshAfterDataChange() override {}
    void MarkWindowsOutOfDate() override {}
    void DataSelectionChanged() override {}
    void TitlesRenamed(bool) override {}
};

QString lines(int count, const QString& lineEnd)
{
    std::mt19937 random(20111);
    std::uniform_real_distribution<double> age(0.0, 20.0);
    QString text;
    text.reserve(count * 20);
    for (int i = 0; i < count; ++i) {
        const double a = age(random);
        text += QString::number(a, 'f', 4) + u'\t' + QString::number(50.0 + 6.0 * a, 'f', 2) + lineEnd;
    }
    return text;
}

// Times the paste of text at the first cell of an empty data set; stored says whether
// the paste wrote what it should.
void timePastes(benchmark::State& state, const QString& text, bool (*stored)(const AppState&))
{
    QLocale::setDefault(QLocale::c());
    MemoryClipboard clipboard;
    clipboard.setText(text);
    const auto app = std::make_unique<AppState>();
    SilentMessages messages;
    SilentHost host;
    MemoryGrid grid(DataGridRows, DataGridCols);
    for (auto _ : state) {
        state.PauseTiming();
        ClearData(app->Data, app->Work);
        app->Data.DataPage = 1;
        FillDataPage(app->Data, grid);
        grid.setCurrentCell(1, 1);
        state.ResumeTiming();
        EditPasteData(*app, grid, clipboard, messages, host);
        if (!stored(*app))
            state.SkipWithError("the paste did not store what it should");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

constexpr int PastedLines = 100000;

void Paste(benchmark::State& state, const QString& lineEnd)
{
    // Every line becomes a working record.
    timePastes(state, lines(PastedLines, lineEnd), [](const AppState& app) {
        return app.Data.DataRowCount == PastedLines && app.Work.WorkCount == PastedLines;
    });
    state.SetItemsProcessed(state.iterations() * PastedLines);
}

void PasteCrLf(benchmark::State& state) { Paste(state, QStringLiteral("\r\n")); }
void PasteOwnCopy(benchmark::State& state) { Paste(state, QStringLiteral("\r")); }

void PasteOneLongLine(benchmark::State& state)
{
    // The line's first four fields go to the record's four columns.
    const auto fields = static_cast<qsizetype>(state.range(0));
    timePastes(state, QStringLiteral("1.5\t").repeated(fields - 1) + QStringLiteral("2.5\r\n"),
               [](const AppState& app) {
                   return app.Data.DataRowCount == 1 && app.Data.DataAge[1] == 1.5 && app.Data.DataMeasure[1] == 1.5;
               });
}

}  // namespace

BENCHMARK(PasteCrLf)->Unit(benchmark::kMillisecond);
BENCHMARK(PasteOwnCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(PasteOneLongLine)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
