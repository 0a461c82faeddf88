// Time of the Fit button's whole work without widgets, against the fitting library's
// fit alone, at 100,000 records: growth-like data with ages rounded to 0.01 over
// 0 to 20 years, the default model (edfs 3, 5, 3, identity links, default limits and
// tolerances). "LibraryFit" is FIT itself; "FitButton" is everything the button does
// after its checks (the fit, the result copy, the curves on the grid, the velocity,
// the history line and comparison table, the centiles, the z-score range and the Q
// tests, and, for a refit, the expected quantiles and the Q-Q band).
//     build/bin/fit_button_bench --benchmark_repetitions=3

#include "data/app_state.h"
#include "data/messages.h"
#include "data/start_defaults.h"
#include "model/fit_data.h"
#include "model/fit_outcome.h"
#include "model/fit_run.h"
#include "quiet_messages.h"
#include "temporary_folder_main.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

namespace {

double curveL(double t) { return 0.8 - 0.04 * t; }
double curveM(double t) { return 50.0 + 30.0 * (1.0 - std::exp(-t / 4.0)) + 2.0 * t; }
double curveS(double t) { return 0.10 - 0.002 * t; }

// The working data set of n simulated records, prepared as a new data set is.
std::unique_ptr<AppState> simulatedState(std::int32_t n)
{
    auto state = std::make_unique<AppState>();
    SetStartupDefaults(*state);
    WorkState& work = state->Work;
    std::mt19937_64 rng(20261217);
    std::uniform_real_distribution<double> uniform(0.0, 20.0);
    std::normal_distribution<double> normal(0.0, 1.0);
    work.WorkCount = n;
    for (std::int32_t i = 1; i <= n; ++i) {
        const double a = std::round(uniform(rng) * 100.0) / 100.0;
        const double l = curveL(a), s = curveS(a);
        double base = 0.0;
        do
            base = 1.0 + l * s * normal(rng);
        while (base <= 0.0);
        const auto k = static_cast<std::size_t>(i);
        work.WorkAge[k] = a;
        work.WorkMeasure[k] = curveM(a) * std::pow(base, 1.0 / l);
        work.WorkRawWeight[k] = 1.0;
        work.WorkRowNo[k] = i;
    }
    CalcStartCurves(*state);
    return state;
}

QString currentFolder() { return QString::fromStdString(std::filesystem::current_path().string()); }

void BM_LibraryFit(benchmark::State& bench)
{
    const auto state = simulatedState(static_cast<std::int32_t>(bench.range(0)));
    const QString folder = currentFolder();
    std::int32_t status = 0;
    for (auto _ : bench) {
        StartModelAfresh(*state);
        status = state->Fit.FitLimits[3];
        RunFit(*state, folder, status);
    }
    bench.counters["status"] = status;
    bench.counters["NG"] = state->Work.WorkAgeCount;
}

void BM_FitButton(benchmark::State& bench)
{
    const auto state = simulatedState(static_cast<std::int32_t>(bench.range(0)));
    const QString folder = currentFolder();
    QuietMessages messages;
    std::int32_t status = 0;
    for (auto _ : bench) {
        status = state->Fit.FitLimits[3];
        const FitOutcome outcome = RunSingleFit(*state, folder, status, messages);
        benchmark::DoNotOptimize(outcome.pDev);
    }
    bench.counters["status"] = status;
    bench.counters["QGroups"] = state->Fit.FitQGroups;
}

BENCHMARK(BM_LibraryFit)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FitButton)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksInTemporaryFolder(argc, argv, "fit_button_bench"); }
