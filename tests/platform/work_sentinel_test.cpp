// The libraries must never touch element 0 of the program's work arrays, nor any
// position past the N + 42 NG values (WORK) or 2N + NG values (IWORK) of a data set.

#include "data/work_state.h"
#include "platform/numeric_libraries.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// A mark has to survive bit for bit, so the checks can compare doubles with ==: the value is only
// stored and read back, with no arithmetic in between.
constexpr double RealMark = -31415.926;
constexpr std::int32_t IntMark = -271828;

// Observation i of n sits at index i, from 1 to n, as in the libraries' own numbering. Each vector
// therefore starts with a -999 filler and holds n + 1 elements.
struct Data {
    std::int32_t n = 0;
    std::vector<double> x, y, w;  // element 0 unused
};

// The seed fixes the sequence, so a failing case can be run again with the same data. Ages are
// snapped to multiples of ageStep to control ties: with a step of 0.5, an age of 3.3 becomes
// round(6.6) * 0.5 = 3.5, and equal multiples give exactly equal doubles.
Data simulate(std::int32_t n, double ageStep, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> age(0.0, 10.0);
    std::normal_distribution<double> noise(0.0, 0.1);
    Data d{n, {-999}, {-999}, {-999}};
    for (std::int32_t i = 0; i < n; ++i) {
        const double a = std::round(age(rng) / ageStep) * ageStep;
        d.x.push_back(a);
        d.y.push_back((50.0 + 5.0 * a) * std::exp(noise(rng)));
        d.w.push_back(1.0);
    }
    return d;
}

// FIT writes "monitor" and "hat.txt" into the current folder: a fresh temporary
// folder for the length of a test, never the folder the tests were started from.
class TemporaryCurrentFolder {
public:
    // The old folder is recorded before the change. When mkdtemp fails, path_ stays empty and the
    // current folder is left as it was, so a test must check ok() before it writes.
    TemporaryCurrentFolder() : previous_(std::filesystem::current_path())
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "sentinel-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
            std::filesystem::current_path(path_);
        }
    }
    // Steps back out before deleting, so that the process is not left in a removed folder. Errors
    // go into a code because a destructor must not throw.
    ~TemporaryCurrentFolder()
    {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    // A copy would restore and delete the same folder a second time.
    TemporaryCurrentFolder(const TemporaryCurrentFolder&) = delete;
    TemporaryCurrentFolder& operator=(const TemporaryCurrentFolder&) = delete;
    bool ok() const { return !path_.empty(); }

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

// Marks element 0 and everything after the last position in use, leaving the used part untouched.
// For n = 20 with 20 distinct ages that is WORK from 20 + 42 * 20 + 1 = 861 and IWORK from 2 * 20
// + 20 + 1 = 61.
void markBeyond(WorkState& work, std::int64_t realUsed, std::int64_t intUsed)
{
    work.WorkRealArea[0] = RealMark;
    for (std::size_t i = static_cast<std::size_t>(realUsed) + 1; i < work.WorkRealArea.size(); ++i)
        work.WorkRealArea[i] = RealMark;
    work.WorkIntArea[0] = IntMark;
    for (std::size_t i = static_cast<std::size_t>(intUsed) + 1; i < work.WorkIntArea.size(); ++i)
        work.WorkIntArea[i] = IntMark;
}

// Must be given the same limits as markBeyond. ASSERT leaves only this function, at the first
// broken mark, which keeps the output to one position; the calling test carries on.
void expectMarksIntact(const WorkState& work, std::int64_t realUsed, std::int64_t intUsed)
{
    ASSERT_EQ(work.WorkRealArea[0], RealMark);
    for (std::size_t i = static_cast<std::size_t>(realUsed) + 1; i < work.WorkRealArea.size(); ++i)
        ASSERT_EQ(work.WorkRealArea[i], RealMark) << "WORK(" << i << ")";
    ASSERT_EQ(work.WorkIntArea[0], IntMark);
    for (std::size_t i = static_cast<std::size_t>(intUsed) + 1; i < work.WorkIntArea.size(); ++i)
        ASSERT_EQ(work.WorkIntArea[i], IntMark) << "IWORK(" << i << ")";
}

}  // namespace

TEST(WorkSentinel, LibrariesStayInsideTheirBlocks)
{
    const struct {
        std::int32_t n;
        double ageStep;
    } cases[] = {
        {20, 1e-9},   // every age distinct
        {500, 0.5},   // many ties
        {2000, 0.01},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        const Data d = simulate(c.n, c.ageStep, static_cast<unsigned>(c.n));
        WorkState work;

        // Counted independently of the library, skipping the filler at index 0. The limits below
        // depend on it, so the count is needed before STARTCURVE runs.
        const auto expectedNg = static_cast<std::int32_t>(
            std::set<double>(d.x.begin() + 1, d.x.end()).size());
        const std::int64_t realUsed = work::realUsed(c.n, expectedNg);
        const std::int64_t intUsed = 2 * std::int64_t{c.n} + expectedNg;
        markBeyond(work, realUsed, intUsed);
        std::int32_t ng = 0;
        std::array<double, 4> alpha{};
        double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
        // The calls from here on share one WorkState, each using what earlier ones left in it. The
        // marks are set once and checked after every call, so the first failure reported points to
        // the call that did the damage.
        numlib::STARTCURVE(c.n, ng, d.x, d.y, d.w, work.WorkIntArea, work.WorkRealArea,
                           work::maxDistinctAges(c.n), alpha, 0, xmin, xmax, ymin, ymax);
        ASSERT_EQ(ng, expectedNg);
        expectMarksIntact(work, realUsed, intUsed);
#ifdef LMS_HAVE_SPLINELIK
        std::array<double, 4> edf{0, 3, 5, 3}, start{0, 1, 0, 0};
        std::array<double, 7> result{};
        const std::array<std::int32_t, 4> itlim{0, 10, 20, 99}, ilink{0, 0, 0, 0};
        const std::array<double, 5> tol{0, 5.0, 0.001, 0.01, 0.05};
        double xilast = 0;
        std::int32_t istart = 1, ifault = 0;
        // Lives to the end of this pass of the loop, so GOFSTAT and AUTOSAVE run in the temporary
        // folder too.
        const TemporaryCurrentFolder folder;
        ASSERT_TRUE(folder.ok());
        numlib::FIT(c.n, ng, d.x, d.y, d.w, work.WorkIntArea, work.WorkRealArea, edf, alpha,
                    start, xilast, 0.0, 1.0, 0.0, result, itlim, tol, istart, 0, ifault, ilink);
        EXPECT_TRUE(ifault == 0 || ifault == 4) << ifault;
        expectMarksIntact(work, realUsed, intUsed);
#else
        // Without the fit, give the z-scores plausible values for the Q tests.
        for (std::int32_t i = 1; i <= c.n; ++i)
            work.WorkRealArea[static_cast<std::size_t>(i)] = std::sin(i * 1.7);
#endif
        // Truncated: 3 for n = 20, 12 for 500 and 20 for 2000. q then takes four values per step
        // plus the unused element 0, so 13 elements for n = 20.
        const auto kmax = static_cast<std::int32_t>(std::pow(c.n, 0.4));
        std::vector<double> q(4 * static_cast<std::size_t>(kmax) + 1);
        numlib::GOFSTAT(c.n, ng, d.w, work.WorkIntArea, work.WorkRealArea, q, kmax);
        expectMarksIntact(work, realUsed, intUsed);

        std::vector<double> perObs1(c.n + 1), perObs2(c.n + 1);
        std::vector<std::vector<double>> perAge(11, std::vector<double>(ng + 1));
        const std::array<double, 7> result6{0, 0, 0, 0, 0, 0, -1};
        numlib::AUTOSAVE(c.n, ng, work.WorkRealArea, work.WorkIntArea, result6, perObs1, perObs2,
                         perAge[0], perAge[1], perAge[2], perAge[3], perAge[4], perAge[5],
                         perAge[6], perAge[7], perAge[8], perAge[9], perAge[10]);
        expectMarksIntact(work, realUsed, intUsed);
    }
}

TEST(WorkSentinel, LargestDataSetFillsWorkExactly)
{
    // N = 100000 with NG = 9000 distinct ages uses WORK(1..478000) to the end.
    constexpr std::int32_t n = 100000;
    // (478000 - 100000) / 42 is exactly 9000. For n = 20000 the division gives 10904.76, and the
    // limit is the whole part.
    ASSERT_EQ(work::maxDistinctAges(n), 9000);
    EXPECT_EQ(work::realUsed(n, 9000), work::RealSize);
    EXPECT_EQ(work::maxDistinctAges(20000), 10904);

    Data d{n, {-999}, {-999}, {-999}};
    for (std::int32_t i = 0; i < n; ++i) {
        // Ages 0 to 999 occur 12 times and the other 8000 occur 11 times, 100000 observations in
        // all.
        d.x.push_back(static_cast<double>(i % 9000));
        d.y.push_back(10.0 + (i % 7));
        d.w.push_back(1.0);
    }
    WorkState work;
    markBeyond(work, work::RealSize, 2 * std::int64_t{n} + 9000);
    std::int32_t ng = 0;
    std::array<double, 4> alpha{};
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    numlib::STARTCURVE(n, ng, d.x, d.y, d.w, work.WorkIntArea, work.WorkRealArea,
                       work::maxDistinctAges(n), alpha, 0, xmin, xmax, ymin, ymax);
    EXPECT_EQ(ng, 9000);
    const auto wg = workBlock(work, n, ng, work::WG);
    // WG ends at 478000 - 54000 = 424000, which is N + 36 NG, leaving six values per distinct age
    // after it.
    EXPECT_EQ(&wg.back(), &work.WorkRealArea[work::RealSize - 6 * 9000]);
    EXPECT_EQ(wg.front(), 12.0);  // ages 0: observations 0, 9000, ..., 99000
    expectMarksIntact(work, work::RealSize, 2 * std::int64_t{n} + 9000);
}

// With 30 distinct ages and a limit of 29, the count still comes back as 30, while the outputs
// checked here keep the values they were given beforehand.
TEST(WorkSentinel, TooManyDistinctAgesLeavesRangesAndAlphaAlone)
{
    Data d{30, {-999}, {-999}, {-999}};
    for (int i = 0; i < 30; ++i) {
        d.x.push_back(i);
        d.y.push_back(1.0 + i);
        d.w.push_back(1.0);
    }
    WorkState work;
    std::int32_t ng = 0;
    std::array<double, 4> alpha{0, 7, 8, 9};
    double xmin = -1, xmax = -2, ymin = -3, ymax = -4;
    numlib::STARTCURVE(30, ng, d.x, d.y, d.w, work.WorkIntArea, work.WorkRealArea, 29, alpha,
                       0, xmin, xmax, ymin, ymax);
    EXPECT_EQ(ng, 30);
    EXPECT_EQ(alpha, (std::array<double, 4>{0, 7, 8, 9}));
    EXPECT_EQ(xmin, -1);
    EXPECT_EQ(ymax, -4);
}
