// Time of one LMS fit as the program runs it: STARTCURVE over the working data set,
// then FIT at edfs 3, 5, 3 with identity links and the default limits and
// tolerances, through the shared libraries. The data are simulated from smooth L, M
// and S curves of age with a fixed seed, with continuous ages (at most as many
// distinct ages as the work array admits) or ages rounded to 0.01.
//
// With LMS_OLD_LIBRARY naming another build's libsplinelik.so, the fits on a grid of
// ages are timed with its FIT too, in the same run (the "_old" benchmarks), e.g.
//
//     LMS_OLD_LIBRARY=/path/to/other/build/bin/libsplinelik.so taskset -c 7
//         build/bin/fit_bench --benchmark_filter=Grid --benchmark_repetitions=5
//         --benchmark_enable_random_interleaving=true
//
// Each fit on a grid counts the minor page faults of its call (the memory it touches
// for the first time); BM_FitGrid8001FreshMemory hands the freed memory back to the
// system before every call, as before a program's first fit, so that the cost of that
// first touch shows apart from the arithmetic against BM_FitGrid8001.
//
// Continuous ages are drawn one per stratum of equal width, inside the middle half of
// their stratum. Plain uniform draws would put some pairs of the 9,000 ages less than
// a millionth of a year apart, far closer than any recorded ages, and the spline's
// band algebra loses its accuracy over gaps that small compared with their neighbours.

#include "data/data_columns.h"
#include "data/work_state.h"
#include "monitor_cycles.h"
#include "platform/library_loader.h"
#include "platform/numeric_libraries.h"
#include "temporary_folder_main.h"

#include <benchmark/benchmark.h>
#include <lms/entries.h>

#include <dlfcn.h>
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

struct Data {
    std::int32_t n = 0;
    std::vector<double> x{-999}, y{-999}, w{-999};  // element 0 unused
};

// Growth-like curves over ages 0 to 20.
double curveL(double t) { return 0.8 - 0.04 * t; }
double curveM(double t) { return 50.0 + 30.0 * (1.0 - std::exp(-t / 4.0)) + 2.0 * t; }
double curveS(double t) { return 0.10 - 0.002 * t; }

// One record of age a, its measurement from the Box-Cox normal of the curves.
void addRecord(Data& d, double a, std::mt19937_64& rng, std::normal_distribution<double>& normal)
{
    const double l = curveL(a), m = curveM(a), s = curveS(a);
    double base = 0.0;
    do
        base = 1.0 + l * s * normal(rng);
    while (base <= 0.0);
    d.x.push_back(a);
    d.y.push_back(m * std::pow(base, 1.0 / l));
    d.w.push_back(1.0);
}

Data simulate(std::int32_t n, bool rounded)
{
    std::mt19937_64 rng(20240611);
    std::uniform_real_distribution<double> uniform(0.0, 20.0);
    std::normal_distribution<double> normal(0.0, 1.0);
    // Continuous ages repeat a pool of distinct ages no larger than WORK admits.
    const std::int32_t pool = std::min(n, work::maxDistinctAges(n));
    std::uniform_real_distribution<double> jitter(0.25, 0.75);
    std::vector<double> ages(static_cast<std::size_t>(pool));
    for (std::size_t k = 0; k < ages.size(); ++k)
        ages[k] = (static_cast<double>(k) + jitter(rng)) * 20.0 / pool;
    std::shuffle(ages.begin(), ages.end(), rng);
    Data d;
    d.n = n;
    for (std::int32_t i = 0; i < n; ++i) {
        const double a = rounded ? std::round(uniform(rng) * 100.0) / 100.0
                                 : ages[static_cast<std::size_t>(i % pool)];
        addRecord(d, a, rng, normal);
    }
    return d;
}

void fitOnce(benchmark::State& state, bool rounded)
{
    const auto n = static_cast<std::int32_t>(state.range(0));
    const Data d = simulate(n, rounded);
    WorkState work;
    std::int32_t ng = 0, ifault = 0;
    std::array<double, 4> edf{}, alpha{}, start{};
    std::array<double, 7> result{};
    const std::array<std::int32_t, 4> itlim{0, 10, 20, 99}, ilink{0, 0, 0, 0};
    const std::array<double, 5> tol{0, 5.0, 0.001, 0.01, 0.05};
    for (auto _ : state) {
        double xmin = 0, xmax = 0, ymin = 0, ymax = 0, xilast = 0;
        numlib::STARTCURVE(n, ng, d.x, d.y, d.w, work.WorkIntArea, work.WorkRealArea,
                           work::maxDistinctAges(n), alpha, 0, xmin, xmax, ymin, ymax);
        edf = {0, 3, 5, 3};
        start = {0, 1, 0, 0};
        std::int32_t istart = 1;
        ifault = 99;
        numlib::FIT(n, ng, d.x, d.y, d.w, work.WorkIntArea, work.WorkRealArea, edf, alpha, start,
                    xilast, 0.0, 1.0, 0.0, result, itlim, tol, istart, 0, ifault, ilink);
        benchmark::DoNotOptimize(work.WorkRealArea.data());
    }
    state.counters["NG"] = ng;
    state.counters["status"] = ifault;
    state.counters["edfM"] = edf[2];
}

// Ages on a grid over 0 to 20 years, rounded as the program rounds the working ages
// (six significant digits: to 0.001 here), the records drawn uniformly on the grid.
Data simulateOnGrid(std::int32_t n, std::int32_t points, double step)
{
    std::mt19937_64 rng(20240611);
    std::uniform_int_distribution<std::int32_t> point(0, points - 1);
    std::normal_distribution<double> normal(0.0, 1.0);
    WorkState work;
    work.WorkCount = n;
    for (std::int32_t i = 1; i <= n; ++i)
        work.WorkAge[i] = point(rng) * step;
    RoundWorkAges(work);
    Data d;
    d.n = n;
    for (std::int32_t i = 1; i <= n; ++i) {
        const double a = work.WorkAge[i];
        addRecord(d, a, rng, normal);
    }
    return d;
}

// A library's FIT entry: this build's, or that of the build LMS_OLD_LIBRARY names.
using FitEntry = decltype(::FIT);

FitEntry* thisFit()
{
    static FitEntry* const entry = platform::bindEntry<FitEntry>("splinelik", "FIT");
    return entry;
}

// Minor page faults of this process so far.
long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Whether each call starts with the freed memory handed back to the system.
enum class Memory { Reused, Fresh };

// One fit of 100,000 records on a grid of ages, at the given edfs (3, 5, 3 unless
// said), with identity links (logLinks false) or log links for M and S, by FIT of the
// given library.
void fitOnGrid(benchmark::State& state, std::int32_t points, double step, bool logLinks,
               std::array<double, 4> model = {0, 3, 5, 3}, FitEntry* fit = nullptr,
               Memory memory = Memory::Reused)
{
    constexpr std::int32_t n = 100000;
    if (fit == nullptr)
        fit = thisFit();
    const Data d = simulateOnGrid(n, points, step);
    WorkState work;
    std::int32_t ng = 0, ifault = 0;
    std::array<double, 4> edf{}, alpha{}, start{};
    std::array<double, 7> result{};
    const std::int32_t link = logLinks ? 1 : 0;
    const std::array<std::int32_t, 4> itlim{0, 10, 20, 99}, ilink{0, 0, link, link};
    const std::array<double, 5> tol{0, 5.0, 0.001, 0.01, 0.05};
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    numlib::STARTCURVE(n, ng, d.x, d.y, d.w, work.WorkIntArea, work.WorkRealArea,
                       work::maxDistinctAges(n), alpha, 0, xmin, xmax, ymin, ymax);
    // Every fit starts where the first did, from the starting curves and the starting
    // smoothing parameters (as the program starts each fit afresh), so that every
    // iteration makes the same fit with the same outer cycles.
    const std::vector<double> startWork = work.WorkRealArea;
    const std::array<double, 4> startAlpha = alpha;
    long faults = 0;
    for (auto _ : state) {
        state.PauseTiming();
        work.WorkRealArea = startWork;
        alpha = startAlpha;
        double xilast = 0;
        edf = model;
        start = {0, 1, 0, 0};
        std::int32_t istart = 1;
        ifault = 99;
        const std::int32_t ialpha = 0;
        std::int32_t spare = 0;
        const double xi = 0.0, power = 1.0, offset = 0.0;
        if (memory == Memory::Fresh)
            malloc_trim(0);
        const long faultsBefore = minorFaults();
        state.ResumeTiming();
        fit(&n, &ng, d.x.data() + 1, d.y.data() + 1, d.w.data() + 1, work.WorkIntArea.data() + 1,
            work.WorkRealArea.data() + 1, edf.data() + 1, alpha.data() + 1, start.data() + 1, &xilast, &xi,
            &power, &offset, result.data() + 1, itlim.data() + 1, tol.data() + 1, &istart, &ialpha, &spare,
            &ifault, ilink.data() + 1);
        benchmark::DoNotOptimize(work.WorkRealArea.data());
        state.PauseTiming();
        faults += minorFaults() - faultsBefore;
        state.ResumeTiming();
    }
    state.counters["NG"] = ng;
    state.counters["status"] = ifault;
    state.counters["cycles"] = MonitorCycles();
    state.counters["edfL"] = edf[1];
    state.counters["edfM"] = edf[2];
    state.counters["edfS"] = edf[3];
    state.counters["faults"] = benchmark::Counter(static_cast<double>(faults), benchmark::Counter::kAvgIterations);
}

// 201 ages every 0.1 year against 8,001 every 0.0025 year (0.002 or 0.003 once
// rounded), and whole days (7,305 ages), under both links.
void BM_FitGrid201(benchmark::State& state) { fitOnGrid(state, 201, 0.1, state.range(0) != 0); }
void BM_FitGrid8001(benchmark::State& state) { fitOnGrid(state, 8001, 0.0025, state.range(0) != 0); }
void BM_FitGrid8001FreshMemory(benchmark::State& state)
{
    fitOnGrid(state, 8001, 0.0025, state.range(0) != 0, {0, 3, 5, 3}, nullptr, Memory::Fresh);
}
void BM_FitWholeDays(benchmark::State& state)
{
    fitOnGrid(state, 7305, 1.0 / 365.25, state.range(0) != 0);
}

// A straight M (3, 2, 3) against its neighbour (3, 2.05, 3) on 8 ages, log links: a
// model with a straight line should cost no more than about its neighbour.
void BM_FitLineOnEightAges(benchmark::State& state)
{
    const double edfM = state.range(0) == 0 ? 2.0 : 2.05;
    fitOnGrid(state, 8, 20.0 / 7.0, true, {0, 3, edfM, 3});
}

void BM_FitContinuousAges(benchmark::State& state) { fitOnce(state, false); }
void BM_FitAgesRounded(benchmark::State& state) { fitOnce(state, true); }

BENCHMARK(BM_FitContinuousAges)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FitAgesRounded)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
// Argument 0: identity links for M and S; 1: log links.
BENCHMARK(BM_FitGrid201)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FitGrid8001)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FitGrid8001FreshMemory)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FitWholeDays)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FitLineOnEightAges)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The fits on a grid by the FIT of another build, beside this build's.
bool registerOldLibrary()
{
    const char* path = std::getenv("LMS_OLD_LIBRARY");
    if (path == nullptr)
        return true;
    void* handle = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
    auto* const old = handle == nullptr ? nullptr : reinterpret_cast<FitEntry*>(::dlsym(handle, "FIT"));
    if (old == nullptr) {
        std::cerr << "LMS_OLD_LIBRARY: " << (handle == nullptr ? ::dlerror() : "no entry FIT") << '\n';
        return false;
    }
    const auto grid = [old](const char* name, std::int32_t points, double step, Memory memory) {
        benchmark::RegisterBenchmark(name, [=](benchmark::State& state) {
            fitOnGrid(state, points, step, state.range(0) != 0, {0, 3, 5, 3}, old, memory);
        })->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
    };
    grid("BM_FitGrid201_old", 201, 0.1, Memory::Reused);
    grid("BM_FitGrid8001_old", 8001, 0.0025, Memory::Reused);
    grid("BM_FitGrid8001FreshMemory_old", 8001, 0.0025, Memory::Fresh);
    grid("BM_FitWholeDays_old", 7305, 1.0 / 365.25, Memory::Reused);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!registerOldLibrary())
        return 2;
    return RunBenchmarksInTemporaryFolder(argc, argv, "fit_bench");
}
