// Edit > Paste of 100,000 lines of two TAB-separated fields into an empty data set, as
// copied from a spreadsheet (CR LF) and as this program's own Copy writes them (a bare
// CR), through the whole paste: layout, lines, fields, numbers, the working set's
// rebuild and the page redrawn on a grid in memory.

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

void Paste(benchmark::State& state, const QString& lineEnd)
{
    QLocale::setDefault(QLocale::c());
    const int count = static_cast<int>(state.range(0));
    MemoryClipboard clipboard;
    clipboard.setText(lines(count, lineEnd));
    const auto app = std::make_unique<AppState>();
    SilentMessages messages;
    SilentHost host;
    MemoryGrid grid(DataGridRows, DataGridCols);
    for (auto _ : state) {
        state.PauseTiming();
        ClearData(app->Data, app->Work);
        app->Data.DataPage = 1;
        FillDataPage(app->Data, grid);
        state.ResumeTiming();
        EditPasteData(*app, grid, clipboard, messages, host);
        if (app->Data.DataRowCount != count || app->Work.WorkCount != count)
            state.SkipWithError("not every line became a working record");
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void PasteCrLf(benchmark::State& state) { Paste(state, QStringLiteral("\r\n")); }
void PasteOwnCopy(benchmark::State& state) { Paste(state, QStringLiteral("\r")); }

}  // namespace

BENCHMARK(PasteCrLf)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(PasteOwnCopy)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
