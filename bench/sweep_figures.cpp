// The figures the help gives of how fits end, from sweeps made with fit_sweep --long:
// how many of the fits ended "Not converged" at the default outer limit, how each of
// those ended when given the long limit, and how far the not-converged fit was from the
// one given the long limit (its penalised deviance either way, its centiles at the worst
// age); and how many of the converged fits have curves outside what their data allow.
// A measurement, not a test: the help's test reads the file this writes and checks
// every figure of the help that quotes it.
//
//     build/bin/fit_sweep --jobs 8 --long 200 --out varied-seed20261217-long200.csv
//     build/bin/fit_sweep --jobs 8 --long 200 --seed 1001 --out varied-seed1001-long200.csv
//     build/bin/fit_sweep --jobs 8 --long 200 --seed 2002 --out varied-seed2002-long200.csv
//     build/bin/fit_sweep --jobs 8 --large --sets 80 --long 200 --out large-80sets-seed20261217-long200.csv
//     build/bin/sweep_figures --varied varied-seed20261217-long200.csv varied-seed1001-long200.csv
//                             varied-seed2002-long200.csv --large large-80sets-seed20261217-long200.csv
//                             --out bench/measurements/not_converged.txt
//
// One "key<TAB>value" line a figure, after comment lines that say how it was made.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The columns of fit_sweep's CSV that the figures read.
enum Column : std::size_t {
    SetId = 0, Records = 2, Triple = 4, Link = 5, Status = 6, PDev = 12, SMax = 23, MMin = 24, MMax = 25,
    YMin = 26, YMax = 27, LnYSpread = 28, LongStatus = 29, LongPDev = 31, CentileWorst = 33,
};
constexpr int StatusRefused = -1;
constexpr int StatusConverged = 0;
constexpr int StatusNotConverged = 4;
// What the measurements allow any fit of them, as the fitting library's hard cases hold
// it: a median within the range of the measurements at every age, and an S nowhere above
// this many times the spread of ln y over the whole set.
constexpr double MostSPerSpread = 3.0;

std::string withThousands(long v);

struct Fit {
    std::vector<std::string> field;
    int status() const { return std::atoi(field[Status].c_str()); }
    bool madeAgain() const { return field.size() > CentileWorst && !field[LongStatus].empty(); }
    bool hasBounds() const { return field.size() > LnYSpread && !field[LnYSpread].empty(); }
    // Outside its data: the median leaves the measurements' range, or S passes the bound.
    bool medianOutside() const { return medianBeyond() > 0.0; }
    // How far the median leaves the measurements' range, as a share of that range.
    double medianBeyond() const
    {
        const double range = number(YMax) - number(YMin);
        return std::max({0.0, number(YMin) - number(MMin), number(MMax) - number(YMax)}) / range;
    }
    double sPerSpread() const { return number(SMax) / number(LnYSpread); }
    bool sOutside() const { return sPerSpread() > MostSPerSpread; }
    int longStatus() const { return std::atoi(field[LongStatus].c_str()); }
    double number(Column c) const { return std::strtod(field[c].c_str(), nullptr); }
    // As the help names a fit: its records and its model.
    std::string name() const;
};

std::string Fit::name() const
{
    return withThousands(std::atol(field[Records].c_str())) + " records at " + field[Triple] + ", " +
           (field[Link] == "log" ? "log links" : "identity links");
}

std::vector<Fit> readRun(const std::string& file)
{
    std::ifstream in(file);
    if (!in) {
        std::cerr << "cannot read " << file << '\n';
        std::exit(2);
    }
    std::vector<Fit> fits;
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        Fit f;
        std::stringstream fields(line);
        for (std::string v; std::getline(fields, v, ',');)
            f.field.push_back(v);
        if (line.back() == ',')
            f.field.emplace_back();
        if (f.field.size() > Status && f.status() != StatusRefused)
            fits.push_back(std::move(f));
    }
    return fits;
}

std::string withThousands(long v)
{
    const std::string digits = std::to_string(v);
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += ',';
        text += digits[i];
    }
    return text;
}

std::string fixed(double v, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

// Percent as the help writes it: two decimals below 1, one below 10, none above.
std::string percent(double share)
{
    const double p = 100.0 * share;
    return fixed(p, p < 1.0 ? 2 : p < 10.0 ? 1 : 0);
}

// Of the converged fits of one family of sweeps: how many have curves outside what
// their data allow, by which bound, on sets of how many records, and the largest S.
template <typename Put>
void outsideFigures(const std::vector<std::vector<Fit>>& runs, const Put& put)
{
    long converged = 0, outside = 0, medianOut = 0, sOut = 0, fewest = 0, most = 0;
    const Fit* largestS = nullptr;
    const Fit* farthestMedian = nullptr;
    for (const auto& run : runs) {
        for (const Fit& f : run) {
            if (f.status() != StatusConverged)
                continue;
            if (!f.hasBounds()) {
                std::cerr << "a run without the data's bounds (made before fit_sweep wrote them)\n";
                std::exit(2);
            }
            ++converged;
            if (largestS == nullptr || f.sPerSpread() > largestS->sPerSpread())
                largestS = &f;
            if (!f.medianOutside() && !f.sOutside())
                continue;
            ++outside;
            medianOut += f.medianOutside() ? 1 : 0;
            if (farthestMedian == nullptr || f.medianBeyond() > farthestMedian->medianBeyond())
                farthestMedian = &f;
            sOut += f.sOutside() ? 1 : 0;
            const long records = std::atol(f.field[Records].c_str());
            fewest = outside == 1 ? records : std::min(fewest, records);
            most = std::max(most, records);
        }
    }
    put("converged", withThousands(converged));
    put("converged-outside", withThousands(outside));
    put("converged-outside-share", converged > 0 ? percent(static_cast<double>(outside) / static_cast<double>(converged)) : "0.00");
    put("converged-outside-median", withThousands(medianOut));
    put("converged-outside-s", withThousands(sOut));
    if (outside > 0) {
        put("converged-outside-records-fewest", withThousands(fewest));
        put("converged-outside-records-most", withThousands(most));
    }
    if (medianOut > 0) {
        put("converged-median-most-beyond", percent(farthestMedian->medianBeyond()));
        put("converged-median-most-beyond-fit", farthestMedian->name());
    }
    if (largestS != nullptr) {
        put("converged-s-most-per-spread", fixed(largestS->sPerSpread(), 1));
        put("converged-s-most-per-spread-fit", largestS->name());
    }
}

// The figures of one family of sweeps, each key prefixed.
void figures(const std::string& prefix, const std::vector<std::vector<Fit>>& runs, std::ostream& out)
{
    long sets = 0, fits = 0;
    std::vector<const Fit*> notConverged;
    for (const auto& run : runs) {
        std::vector<std::string> ids;
        for (const Fit& f : run) {
            ++fits;
            ids.push_back(f.field[SetId]);
            if (f.status() == StatusNotConverged)
                notConverged.push_back(&f);
        }
        std::sort(ids.begin(), ids.end());
        sets += std::unique(ids.begin(), ids.end()) - ids.begin();
    }
    const auto put = [&](const std::string& key, const std::string& value) {
        out << prefix << key << '\t' << value << '\n';
    };
    put("sets", withThousands(sets));
    put("fits", withThousands(fits));
    put("not-converged", withThousands(static_cast<long>(notConverged.size())));
    put("not-converged-share", percent(static_cast<double>(notConverged.size()) / static_cast<double>(fits)));
    outsideFigures(runs, put);
    long converged = 0, failed = 0, nonPositive = 0, still = 0;
    std::vector<long> failedRecords;
    // Penalised deviance at the default limit minus that of the fit given the long limit.
    std::vector<std::pair<double, const Fit*>> gaps;
    std::vector<double> worst;
    for (const Fit* f : notConverged) {
        if (!f->madeAgain())
            continue;
        switch (f->longStatus()) {
        case 0:
            ++converged;
            gaps.emplace_back(f->number(PDev) - f->number(LongPDev), f);
            worst.push_back(f->number(CentileWorst));
            break;
        case 16: ++nonPositive; break;
        case StatusNotConverged: ++still; break;
        default:
            ++failed;
            failedRecords.push_back(std::atol(f->field[Records].c_str()));
            break;
        }
    }
    put("long-converged", withThousands(converged));
    put("long-failed", withThousands(failed));
    put("long-non-positive", withThousands(nonPositive));
    put("long-not-converged", withThousands(still));
    if (!failedRecords.empty()) {
        const auto [fewest, most] = std::minmax_element(failedRecords.begin(), failedRecords.end());
        put("long-failed-records-fewest", withThousands(*fewest));
        put("long-failed-records-most", withThousands(*most));
    }
    if (gaps.empty())
        return;
    const auto [below, above] = std::minmax_element(gaps.begin(), gaps.end());
    put("pdev-most-below", fixed(below->first < 0.0 ? -below->first : 0.0, 1));
    put("pdev-most-below-fit", below->second->name());
    put("pdev-most-above", fixed(above->first > 0.0 ? above->first : 0.0, 1));
    put("pdev-most-above-fit", above->second->name());
    put("pdev-below-count", withThousands(std::count_if(gaps.begin(), gaps.end(), [](const auto& g) { return g.first < 0.0; })));
    std::sort(worst.begin(), worst.end());
    put("centile-worst-least", percent(worst.front()));
    put("centile-worst-median", percent(worst[worst.size() / 2]));
    put("centile-worst-most", percent(worst.back()));
}

void usage()
{
    std::cerr << "usage: sweep_figures --varied RUN.csv... [--large RUN.csv...] --out FILE\n";
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::vector<Fit>> varied, large;
    std::vector<std::vector<Fit>>* into = nullptr;
    std::string outFile;
    std::string command = "sweep_figures";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a != "--out")
            command += " " + a;
        if (a == "--varied") {
            into = &varied;
        } else if (a == "--large") {
            into = &large;
        } else if (a == "--out" && i + 1 < argc) {
            outFile = argv[++i];
        } else if (into != nullptr && a.rfind("--", 0) != 0) {
            into->push_back(readRun(a));
            // The run by its file's name, which says how it was made.
            command.resize(command.size() - a.size());
            command += a.substr(a.find_last_of('/') + 1);
        } else {
            usage();
            return 2;
        }
    }
    if (varied.empty() || outFile.empty()) {
        usage();
        return 2;
    }
    std::ofstream out(outFile);
    out << "# Figures of the fits that end \"Not converged\" and of converged fits outside their data,\n"
        << "# read by the help's test.\n"
        << "# Written by: " << command << "\n"
        << "# from sweeps of bench/fit_sweep made with --long (see bench/sweep_figures.cpp).\n";
    figures("varied-", varied, out);
    if (!large.empty())
        figures("large-", large, out);
    return out ? 0 : 1;
}
