// How often, and how well, the fit converges over a wide sweep of simulated data sets,
// each fitted the way the model dialog's Fit button fits it (the program's defaults,
// limits and tolerances, fresh starting smoothing parameters, the starting curves, then
// the fit with everything the program does after it), at edfs 2/4/2, 3/5/3 and 4/7/4
// under identity links and under log links for M and S. One CSV line per fit.
//
//     build/bin/fit_sweep --jobs 8 --out sweep.csv          # 220 sets, 1,320 fits
//     build/bin/fit_sweep --sets 40 --jobs 4 --out small.csv
//     build/bin/fit_sweep --only 4,30,126 --out some.csv     # chosen sets (ids as in the CSV)
//     build/bin/fit_sweep --compare before.csv after.csv    # what a change did
//     build/bin/fit_sweep --outer 200 --out long.csv         # every fit with 200 outer cycles
//     build/bin/fit_sweep --large --sets 60 --out large.csv  # sets of 20,000 to 100,000 records
//     build/bin/fit_sweep --long 200 --out run.csv           # not-converged fits made again
//                                                             # with 200 cycles, side by side
//     build/bin/fit_sweep --at-alphas before.csv --out at.csv   # before's converged fits
//                                                               # refitted at their alphas
//
// Each line also holds the fit continued from its own result with its smoothing
// parameters held (cont_status, cont_pdev: a fit at its maximum does not move), the
// smoothing parameters it ended with, the range of its L, S and M over the ages, and
// what the measurements allow a fit of them (their lowest and highest value and the
// spread of ln y), so that a fit whose curves lie outside its data is found whatever
// its status says.
//
// The sets come from bench/sweep/sweep_sets.h; each is made from its number and the
// seed alone, so two builds are compared fit by fit. Every worker fits in a temporary
// folder of its own, where the library writes "monitor" and "hat.txt". The time column
// is the wall time of the Fit button's work, measured while other workers run.

#include "data/app_state.h"
#include "data/start_defaults.h"
#include "model/fit_data.h"
#include "model/fit_outcome.h"
#include "model/fit_run.h"
#include "monitor_cycles.h"
#include "prepared_state.h"
#include "quiet_messages.h"
#include "sweep/sweep_sets.h"

#include <QString>

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <numeric>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::uint64_t DefaultSeed = 20261217;
constexpr int DefaultSets = 220;

struct Triple {
    const char* name;
    std::array<double, 4> edf;
};
constexpr std::array<Triple, 3> Triples{{{"2/4/2", {0, 2, 4, 2}}, {"3/5/3", {0, 3, 5, 3}}, {"4/7/4", {0, 4, 7, 4}}}};
constexpr std::array<std::int16_t, 2> Links{0, 1};  // identity, log (M and S)

// Statuses the sweep writes besides the library's own.
constexpr std::int32_t StatusRefused = -1;  // an edf above the number of distinct ages
constexpr std::int32_t StatusError = -2;    // the fit's work threw ("Error number" to the user)

const char* linkName(std::int16_t link) { return link == 1 ? "log" : "identity"; }

const char* endName(FitEnd end)
{
    switch (end) {
    case FitEnd::Failed: return "failed";
    case FitEnd::NoCentiles: return "no-centiles";
    case FitEnd::Fitted: return "fitted";
    }
    return "?";
}

// After the smoothing parameters, the range of the fitted L, S and M over the ages and
// the data's bounds (DataBounds); with --long, a fit that ended "Not converged" has six
// more: the status, cycles and penalised deviance of the same fit given that many
// cycles, and its centiles' gap from them (centileGap).
constexpr const char* CsvHeader =
    "set,description,n,ng,triple,link,status,end,cycles,edf_l,edf_m,edf_s,pdev,gdev,seconds,cont_status,cont_pdev,"
    "alpha_l,alpha_m,alpha_s,l_min,l_max,s_min,s_max,m_min,m_max,y_min,y_max,lny_spread,long_status,long_cycles,"
    "long_pdev,centile_median,centile_worst,centile_missing";

// What the measurements of a working set allow any fit of them: a median within the range
// of the measurements, and an S (a coefficient of variation) no larger than a few times
// the weighted spread of ln y over the whole set, a spread that holds both the scatter
// about the age trend and the trend itself. sweep_figures counts the converged fits
// outside them.
struct DataBounds {
    double lowest = 0.0, highest = 0.0, spread = 0.0;
};

DataBounds boundsOf(const WorkState& work)
{
    // The range of the measurements is the one the starting curves were built on.
    const auto record = [](std::int32_t i) { return static_cast<std::size_t>(i); };
    const auto weight = [&](std::int32_t i) { return work.WorkWeight[record(i)]; };
    const auto logY = [&](std::int32_t i) { return std::log(work.WorkMeasure[record(i)]); };
    double total = 0.0, sum = 0.0;
    for (std::int32_t i = 1; i <= work.WorkCount; ++i) {
        total += weight(i);
        sum += weight(i) * logY(i);
    }
    double squares = 0.0;
    for (std::int32_t i = 1; i <= work.WorkCount; ++i)
        squares += weight(i) * std::pow(logY(i) - sum / total, 2);
    return {.lowest = work.WorkMeasureMin, .highest = work.WorkMeasureMax, .spread = std::sqrt(squares / total)};
}

// With --at-alphas: the smoothing parameters another run ended with, by set, triple and
// link, at which each fit is made instead (held, from new starting curves), so that two
// libraries' fits of one penalised likelihood compare.
std::map<std::string, std::array<double, 4>> atAlphas;
// --outer: the outer-cycle limit of every fit (0: the program's default).
std::int32_t outerLimit = 0;
// --large: the large sets instead of the varied ones.
sweep::Family family = sweep::Family::Varied;
// --long: the outer-cycle limit at which each fit that ended "Not converged" is made
// again, to see where it was going (0: not made again).
std::int32_t longLimit = 0;

// The 3rd, 50th and 97th centiles of a fit at each distinct age; NaN where one does not
// exist (1 + L S z not above 0).
std::vector<std::array<double, 3>> centilesAtAges(const FitState& fit, std::int32_t ng)
{
    constexpr double Z97 = 1.8807936081512509;  // the 97th centile's z
    std::vector<std::array<double, 3>> c(static_cast<std::size_t>(ng));
    for (std::int32_t i = 1; i <= ng; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const double l = fit.FitL[k], m = fit.FitM[k], sv = fit.FitS[k];
        for (std::size_t j = 0; j < 3; ++j) {
            const double z = (static_cast<double>(j) - 1.0) * Z97;
            const double base = 1.0 + l * sv * z;
            c[k - 1][j] = l == 0.0 ? m * std::exp(sv * z) : base > 0.0 ? m * std::pow(base, 1.0 / l) : NAN;
        }
    }
    return c;
}

// How far a not-converged fit's centiles lie from those of the same fit given longLimit
// cycles: the median over the ages and the three centiles of the relative difference,
// its largest at any age, and whether a centile exists at some age in one fit only.
struct CentileGap {
    double median = NAN, worst = NAN;
    bool missing = false;
};
CentileGap centileGap(const FitState& shortFit, const FitState& longFit, std::int32_t ng)
{
    const auto a = centilesAtAges(shortFit, ng), b = centilesAtAges(longFit, ng);
    CentileGap gap;
    std::vector<double> diff;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < 3; ++j) {
            if (std::isnan(a[i][j]) != std::isnan(b[i][j]))
                gap.missing = true;
            else if (!std::isnan(a[i][j]))
                diff.push_back(std::abs(a[i][j] / b[i][j] - 1.0));
        }
    if (diff.empty())
        return gap;
    gap.worst = *std::max_element(diff.begin(), diff.end());
    std::nth_element(diff.begin(), diff.begin() + static_cast<std::ptrdiff_t>(diff.size() / 2), diff.end());
    gap.median = diff[diff.size() / 2];
    return gap;
}

// The working data set of a sweep set, prepared as the program prepares one it has read.
std::unique_ptr<AppState> preparedState(const sweep::SweepSet& set)
{
    return PreparedState(set.age, set.measure, set.weight, set.design.weighted);
}

std::string number(double v, int digits)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.*f", digits, v);
    return text;
}

// Fits every triple under both links, each from a copy of the prepared state (so no
// fit depends on the one before), and writes one line each.
void fitSet(int id, std::uint64_t seed, std::ostream& out)
{
    const sweep::SweepSet set = sweep::Simulate(sweep::DesignOf(id, seed, family), seed);
    const std::unique_ptr<const AppState> prepared = preparedState(set);
    const QString folder = QString::fromStdString(std::filesystem::current_path().string());
    QuietMessages messages;
    const std::int32_t ng = prepared->Work.WorkAgeCount;
    const DataBounds bounds = boundsOf(prepared->Work);
    // The log-likelihood's constant: -(N/2) ln 2 pi - sum of ln y, as the library adds it.
    double constant = -(static_cast<double>(set.age.size()) / 2.0) * std::log(6.283185005187988);
    for (std::size_t i = 1; i <= set.age.size(); ++i)
        constant -= std::log(prepared->Work.WorkMeasure[i]);
    for (const Triple& triple : Triples) {
        for (const std::int16_t link : Links) {
            auto state = std::make_unique<AppState>(*prepared);
            FitState& fit = state->Fit;
            fit.FitEdf = triple.edf;
            fit.FitLink[M] = link;
            fit.FitLink[S] = link;
            if (!atAlphas.empty()) {
                const auto given = atAlphas.find(std::to_string(id) + ' ' + triple.name + ' ' + linkName(link));
                if (given == atAlphas.end())
                    continue;
                fit.FitAlpha = given->second;
                fit.FitAlphaGiven = 1;
            }
            if (outerLimit > 0)
                fit.FitLimits[2] = outerLimit;
            std::int32_t status = fit.FitLimits[3];
            FitEnd end = FitEnd::Failed;
            FitOutcome outcome;
            double seconds = 0.0;
            int cycles = -1;
            const bool refused = std::any_of(triple.edf.begin() + 1, triple.edf.end(),
                                             [&](double e) { return e > ng; });
            if (refused) {
                status = StatusRefused;
            } else {
                const auto start = std::chrono::steady_clock::now();
                try {
                    outcome = RunSingleFit(*state, folder, status, messages);
                    end = outcome.end;
                    cycles = MonitorCycles();
                } catch (const std::exception&) {
                    status = StatusError;
                }
                seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            }
            // The deviances to the last digit (the history line rounds them to 0.1), from
            // the log-likelihoods the fit hands back and the constant the library adds.
            const bool deviances = !refused && status != StatusError && outcome.pDev != NoCriterionValue;
            const double pDev = -2.0 * (fit.FitResult[5] + constant);
            const double gDev = -2.0 * (fit.FitResult[1] + constant);
            // A fit at its maximum does not move when continued from its own result with its
            // smoothing parameters held: the same penalised likelihood from where it ended.
            std::int32_t contStatus = StatusRefused;
            double contPdev = NAN;
            if (deviances && (status == 0 || status == 4)) {
                auto continued = std::make_unique<AppState>(*state);
                continued->Fit.FitEdf = triple.edf;
                continued->Fit.FitRestart = 0;
                continued->Fit.FitAlphaGiven = 1;
                contStatus = continued->Fit.FitLimits[3];
                RunFit(*continued, folder, contStatus);
                if (contStatus == 0 || contStatus == 4)
                    contPdev = -2.0 * (continued->Fit.FitResult[5] + constant);
            }
            out << id << ',' << sweep::Describe(set.design) << ',' << set.age.size() << ',' << ng << ','
                << triple.name << ',' << linkName(link) << ',' << status << ','
                << (refused ? "refused" : status == StatusError ? "error" : endName(end)) << ','
                << (end == FitEnd::Failed ? -1 : cycles);
            for (const Curve k : {L, M, S})
                out << ',' << number(fit.FitEdf[k], 4);
            out << ',' << (deviances ? number(pDev, 4) : "") << ',' << (deviances ? number(gDev, 4) : "") << ','
                << number(seconds, 4) << ',' << (contStatus == StatusRefused ? "" : std::to_string(contStatus))
                << ',' << (std::isnan(contPdev) ? "" : number(contPdev, 4));
            char alphaText[32];
            for (const Curve k : {L, M, S}) {
                std::snprintf(alphaText, sizeof alphaText, "%.17g", fit.FitAlpha[k]);
                out << ',' << alphaText;
            }
            // The ranges of the fitted L, S and M over the distinct ages, beside the
            // data's bounds: curves far outside the data's own (an S of thousands, a
            // median above every measurement) are absurd whatever the status says.
            if (status == 0 || status == 4) {
                const auto range = [&](work::Block b) {
                    const auto [low, high] = std::ranges::minmax_element(
                        workBlock(std::as_const(state->Work), state->Work.WorkCount, ng, b));
                    return std::pair{*low, *high};
                };
                const auto [lLow, lHigh] = range(work::LG);
                const auto [sLow, sHigh] = range(work::SG);
                const auto [mLow, mHigh] = range(work::MG);
                out << ',' << lLow << ',' << lHigh << ',' << sLow << ',' << sHigh;
                // To the last digit: a median on the lowest measurement is within it.
                for (const double v : {mLow, mHigh, bounds.lowest, bounds.highest, bounds.spread}) {
                    std::snprintf(alphaText, sizeof alphaText, "%.17g", v);
                    out << ',' << alphaText;
                }
            } else {
                out << ",,,,,,,,,";
            }
            if (longLimit > 0 && status == 4 && deviances) {
                // The same fit given longLimit cycles, from the same prepared state.
                auto longer = std::make_unique<AppState>(*prepared);
                longer->Fit.FitEdf = triple.edf;
                longer->Fit.FitLink[M] = link;
                longer->Fit.FitLink[S] = link;
                longer->Fit.FitLimits[2] = longLimit;
                std::int32_t longStatus = longer->Fit.FitLimits[3];
                const FitOutcome longOutcome = RunSingleFit(*longer, folder, longStatus, messages);
                out << ',' << longStatus << ',' << (longOutcome.end == FitEnd::Failed ? -1 : MonitorCycles());
                if (longOutcome.end != FitEnd::Failed && longOutcome.pDev != NoCriterionValue) {
                    const CentileGap gap = centileGap(fit, longer->Fit, ng);
                    out << ',' << number(-2.0 * (longer->Fit.FitResult[5] + constant), 4) << ','
                        << number(gap.median, 6) << ',' << number(gap.worst, 6) << ',' << (gap.missing ? 1 : 0);
                } else {
                    out << ",,,,";
                }
            }
            out << '\n';
        }
    }
    out.flush();
}

// The sets in the order the workers take them: the largest first, so that no worker is
// left with a large set at the end.
std::vector<int> setOrder(int first, int count, std::uint64_t seed)
{
    std::vector<int> ids(static_cast<std::size_t>(count));
    std::iota(ids.begin(), ids.end(), first);
    std::vector<std::int64_t> size(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const sweep::SetDesign d = sweep::DesignOf(ids[i], seed, family);
        size[i] = static_cast<std::int64_t>(d.n) + 20 * d.distinctAges;
    }
    std::vector<std::size_t> by(ids.size());
    std::iota(by.begin(), by.end(), 0);
    std::stable_sort(by.begin(), by.end(), [&](std::size_t a, std::size_t b) { return size[a] > size[b]; });
    std::vector<int> ordered;
    for (const std::size_t i : by)
        ordered.push_back(ids[i]);
    return ordered;
}

// One worker: in a temporary folder of its own, takes the next set from the shared
// counter until none is left, its lines into `file`.
void worker(const std::vector<int>& order, std::atomic<int>& next, std::uint64_t seed,
            const std::filesystem::path& file)
{
    std::string folder = (std::filesystem::temp_directory_path() / "fit_sweep-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr)
        std::exit(2);
    std::filesystem::current_path(folder);
    std::ofstream out(file);
    for (int i = next.fetch_add(1); i < static_cast<int>(order.size()); i = next.fetch_add(1)) {
        fitSet(order[static_cast<std::size_t>(i)], seed, out);
        std::cerr << '.' << std::flush;
    }
    out.close();
    std::filesystem::current_path("/");
    std::filesystem::remove_all(folder);
}

struct Row {
    std::string key;  // set, triple, link
    std::vector<std::string> field;
    int set = 0;
    std::string triple, link;
    std::int32_t status = 0;
    double pdev = NAN, gdev = NAN, seconds = 0.0;
    std::array<double, 3> edf{};
    int cycles = -1;
    std::int32_t contStatus = StatusRefused;
    double contPdev = NAN;  // the penalised deviance of the fit continued from its own result
};

std::vector<std::string> splitCsv(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string f;
    while (std::getline(in, f, ','))
        fields.push_back(f);
    if (!line.empty() && line.back() == ',')
        fields.emplace_back();
    return fields;
}

double parseOr(const std::string& s, double otherwise) { return s.empty() ? otherwise : std::strtod(s.c_str(), nullptr); }

std::vector<Row> readRows(const std::string& file)
{
    std::ifstream in(file);
    if (!in) {
        std::cerr << "cannot read " << file << '\n';
        std::exit(2);
    }
    std::vector<Row> rows;
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        const auto f = splitCsv(line);
        if (f.size() < 15)
            continue;
        Row r;
        r.field = f;
        r.set = std::atoi(f[0].c_str());
        r.triple = f[4];
        r.link = f[5];
        r.key = f[0] + ' ' + f[4] + ' ' + f[5];
        r.status = std::atoi(f[6].c_str());
        r.edf = {parseOr(f[9], NAN), parseOr(f[10], NAN), parseOr(f[11], NAN)};
        r.pdev = parseOr(f[12], NAN);
        r.gdev = parseOr(f[13], NAN);
        r.seconds = parseOr(f[14], 0.0);
        r.cycles = std::atoi(f[8].c_str());
        if (f.size() >= 17) {
            r.contStatus = f[15].empty() ? StatusRefused : std::atoi(f[15].c_str());
            r.contPdev = parseOr(f[16], NAN);
        }
        rows.push_back(r);
    }
    return rows;
}

// Better outcomes first: converged, not converged, M or S not positive, failed.
int rank(std::int32_t status)
{
    switch (status) {
    case 0: return 0;
    case 4: return 1;
    case 16: return 2;
    default: return 3;  // 999, 99, an error
    }
}

std::string statusColumn(std::int32_t s)
{
    return s == 0 || s == 4 || s == 16 || s == 999 ? std::to_string(s) : "other";
}

std::string describeRow(const Row& r)
{
    std::ostringstream out;
    out << "set " << r.set << ' ' << r.triple << ' ' << r.link << " (" << r.field[1] << ", N " << r.field[2]
        << ", NG " << r.field[3] << ")";
    return out.str();
}

// Of one run: how far its converged fits move when continued from their own result, and
// how many outer cycles its fits took.
void summarise(const char* title, const std::vector<Row>& rows)
{
    std::vector<double> moves;
    int continued = 0, over01 = 0, over1 = 0, contFailed = 0;
    std::map<std::string, std::vector<int>> cycles;  // by link, fits that ended 0 or 4
    for (const Row& r : rows) {
        if (r.status == 0 || r.status == 4)
            cycles[r.link].push_back(r.cycles);
        if (r.status != 0 || r.contStatus == StatusRefused)
            continue;
        ++continued;
        if (std::isnan(r.contPdev)) {
            ++contFailed;
            continue;
        }
        const double move = r.pdev - r.contPdev;  // positive: the continuation found more
        moves.push_back(std::abs(move));
        over01 += std::abs(move) > 0.1;
        over1 += std::abs(move) > 1.0;
    }
    std::sort(moves.begin(), moves.end());
    std::printf("%s: converged fits continued %d: moved by more than 0.1: %d, more than 1: %d, largest %.4f, "
                "continuation failed %d\n",
                title, continued, over01, over1, moves.empty() ? 0.0 : moves.back(), contFailed);
    for (auto& [link, c] : cycles) {
        std::sort(c.begin(), c.end());
        const auto at = [&](double q) { return c[static_cast<std::size_t>(q * static_cast<double>(c.size() - 1))]; };
        std::printf("  %s: outer cycles of fits ending 0 or 4 (%zu): median %d, 90th percentile %d\n", link.c_str(),
                    c.size(), at(0.5), at(0.9));
    }
}

int compare(const std::string& beforeFile, const std::string& afterFile, double devTol, double edfTol)
{
    const std::vector<Row> before = readRows(beforeFile), after = readRows(afterFile);
    std::map<std::string, const Row*> was;
    for (const Row& r : before)
        was[r.key] = &r;
    std::map<std::string, std::map<std::string, std::array<int, 2>>> counts;  // link, status
    for (const Row& r : before)
        if (r.status != StatusRefused)
            ++counts[r.link][statusColumn(r.status)][0];
    std::vector<std::string> worse, rescued, otherStatus, moved;
    double maxGdev = 0.0, maxPdev = 0.0, maxEdf = 0.0, timeBefore = 0.0, timeAfter = 0.0;
    int matched = 0, bothConverged = 0;
    for (const Row& r : after) {
        if (r.status != StatusRefused)
            ++counts[r.link][statusColumn(r.status)][1];
        const auto it = was.find(r.key);
        if (it == was.end() || r.status == StatusRefused)
            continue;
        const Row& b = *it->second;
        ++matched;
        timeBefore += b.seconds;
        timeAfter += r.seconds;
        char line[512];
        if (rank(r.status) > rank(b.status)) {
            std::snprintf(line, sizeof line, "  %s: status %d -> %d", describeRow(r).c_str(), b.status, r.status);
            worse.emplace_back(line);
        } else if (rank(r.status) < rank(b.status)) {
            std::snprintf(line, sizeof line, "  %s: status %d -> %d%s", describeRow(r).c_str(), b.status, r.status,
                          r.status == 0 ? (", G.Dev " + r.field[13]).c_str() : "");
            rescued.emplace_back(line);
        } else if (r.status != b.status) {
            std::snprintf(line, sizeof line, "  %s: status %d -> %d", describeRow(r).c_str(), b.status, r.status);
            otherStatus.emplace_back(line);
        }
        if (r.status == 0 && b.status == 0) {
            ++bothConverged;
            const double dg = r.gdev - b.gdev, dp = r.pdev - b.pdev;
            double de = 0.0;
            for (std::size_t k = 0; k < 3; ++k)
                de = std::max(de, std::abs(r.edf[k] - b.edf[k]));
            maxGdev = std::max(maxGdev, std::abs(dg));
            maxPdev = std::max(maxPdev, std::abs(dp));
            maxEdf = std::max(maxEdf, de);
            if (dg > devTol || dp > devTol) {
                std::snprintf(line, sizeof line, "  %s: G.Dev %+.3f, P.Dev %+.3f", describeRow(r).c_str(), dg, dp);
                worse.emplace_back(line);
            }
            if (std::abs(dg) > devTol || std::abs(dp) > devTol || de > edfTol) {
                std::snprintf(line, sizeof line, "  %s: G.Dev %+.3f, P.Dev %+.3f, largest edf change %.4f",
                              describeRow(r).c_str(), dg, dp, de);
                moved.emplace_back(line);
            }
        }
    }
    std::cout << "Before: " << beforeFile << "\nAfter:  " << afterFile << "\n\nStatus counts (before -> after):\n";
    for (const auto& [link, byStatus] : counts) {
        std::cout << "  " << link << ':';
        int total[2] = {0, 0};
        for (const char* s : {"0", "4", "16", "999", "other"}) {
            const auto f = byStatus.find(s);
            const std::array<int, 2> c = f == byStatus.end() ? std::array<int, 2>{0, 0} : f->second;
            std::cout << "  " << s << ": " << c[0] << " -> " << c[1];
            total[0] += c[0];
            total[1] += c[1];
        }
        std::cout << "  (fits " << total[0] << " -> " << total[1] << ")\n";
    }
    const auto list = [](const char* title, const std::vector<std::string>& lines) {
        std::cout << '\n' << title << ": " << lines.size() << '\n';
        for (const std::string& l : lines)
            std::cout << l << '\n';
    };
    std::printf("\nFits in both: %d; converged in both: %d\n", matched, bothConverged);
    std::printf("Converged in both: largest |change| of G.Dev %.4f, of P.Dev %.4f, of an edf %.4f\n", maxGdev,
                maxPdev, maxEdf);
    std::printf("Summed fit time: %.1f s -> %.1f s\n\n", timeBefore, timeAfter);
    summarise("Before", before);
    summarise("After ", after);
    list("Worse (status rank 0 < 4 < 16 < 999 higher, or converged in both with a deviance more than the "
         "tolerance higher)",
         worse);
    list("Rescued (better status)", rescued);
    list("Other status changes (same rank)", otherStatus);
    list("Converged in both, moved (a deviance by more than the tolerance either way, or an edf by more than "
         "the edf tolerance)",
         moved);
    return 0;
}

void usage()
{
    std::cerr << "usage: fit_sweep [--sets N] [--first ID] [--only ID,ID,...] [--seed S] [--jobs J] [--out FILE] [--outer N]\n"
                 "                 [--large]  # sets of 20,000 to 100,000 records instead\n"
                 "                 [--long N]  # each not-converged fit made again with N cycles\n"
                 "       fit_sweep --at-alphas RUN.csv [--out FILE]  # each converged fit of RUN at its alphas\n"
                 "       fit_sweep --compare BEFORE.csv AFTER.csv [--dev-tol 0.1] [--edf-tol 0.05]\n";
}

}  // namespace

int main(int argc, char** argv)
{
    int sets = DefaultSets, first = 1, jobs = 1;
    std::vector<int> only;
    std::uint64_t seed = DefaultSeed;
    std::string out, compareBefore, compareAfter;
    double devTol = 0.1, edfTol = 0.05;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--sets")
            sets = std::stoi(value());
        else if (a == "--first")
            first = std::stoi(value());
        else if (a == "--seed")
            seed = std::stoull(value());
        else if (a == "--jobs")
            jobs = std::max(1, std::stoi(value()));
        else if (a == "--only") {
            std::stringstream list(value());
            std::string id;
            while (std::getline(list, id, ','))
                only.push_back(std::stoi(id));
        } else if (a == "--out")
            out = value();
        else if (a == "--dev-tol")
            devTol = std::stod(value());
        else if (a == "--outer")
            outerLimit = std::stoi(value());
        else if (a == "--large")
            family = sweep::Family::Large;
        else if (a == "--long")
            longLimit = std::stoi(value());
        else if (a == "--edf-tol")
            edfTol = std::stod(value());
        else if (a == "--at-alphas") {
            for (const Row& r : readRows(value()))
                if (r.status == 0 && r.field.size() >= 20)
                    atAlphas[r.key] = {0, std::strtod(r.field[17].c_str(), nullptr), std::strtod(r.field[18].c_str(), nullptr),
                                       std::strtod(r.field[19].c_str(), nullptr)};
        } else if (a == "--compare") {
            compareBefore = value();
            compareAfter = value();
        } else {
            usage();
            return 2;
        }
    }
    if (!compareBefore.empty())
        return compare(compareBefore, compareAfter, devTol, edfTol);

    const auto here = std::filesystem::current_path();
    const std::filesystem::path target = out.empty() ? std::filesystem::path() : std::filesystem::absolute(out);
    const std::vector<int> order = only.empty() ? setOrder(first, sets, seed) : only;
    if (!only.empty())
        sets = static_cast<int>(only.size());
    // The shared counter lives in memory every worker process sees.
    void* shared = ::mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED)
        return 2;
    auto* next = new (shared) std::atomic<int>(0);
    std::string partsFolder = (std::filesystem::temp_directory_path() / "fit_sweep_parts-XXXXXX").string();
    if (::mkdtemp(partsFolder.data()) == nullptr)
        return 2;
    std::vector<pid_t> children;
    const auto part = [&](int w) { return std::filesystem::path(partsFolder) / ("part" + std::to_string(w)); };
    const auto start = std::chrono::steady_clock::now();
    for (int w = 0; w < jobs; ++w) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            worker(order, *next, seed, part(w));
            std::_Exit(0);
        }
        if (pid < 0)
            return 2;
        children.push_back(pid);
    }
    bool ok = true;
    for (const pid_t pid : children) {
        int wstatus = 0;
        ::waitpid(pid, &wstatus, 0);
        ok = ok && WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0;
    }
    std::cerr << '\n';
    // The lines in the order of the sets, each set's fits in the order made.
    std::map<int, std::string> bySet;
    for (int w = 0; w < jobs; ++w) {
        std::ifstream in(part(w));
        std::string line;
        while (std::getline(in, line))
            bySet[std::atoi(line.c_str())] += line + '\n';
    }
    std::filesystem::remove_all(partsFolder);
    std::filesystem::current_path(here);
    std::ofstream file;
    if (!target.empty())
        file.open(target);
    std::ostream& sink = target.empty() ? std::cout : file;
    sink << CsvHeader << '\n';
    for (const auto& [id, lines] : bySet)
        sink << lines;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cerr << bySet.size() << " sets of " << sets << " in " << number(seconds, 1) << " s with " << jobs
              << " workers\n";
    return ok && static_cast<int>(bySet.size()) == sets ? 0 : 1;
}
