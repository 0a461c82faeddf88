/*
 * Exercises the loader and the numeric calls built on it, from path to result. A library name
 * becomes an absolute path in the program folder, an entry is looked up in that file, and a
 * failure at either step throws a LibraryError naming the file. The numeric tests then compare
 * results with known values.
 */
#include "platform/library_loader.h"
#include "platform/numeric_libraries.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using testing::HasSubstr;

TEST(LibraryLoader, LoadsByAbsolutePathFromTheProgramFolder)
{
    const auto path = platform::libraryPath("rank");
    EXPECT_TRUE(path.is_absolute());
    EXPECT_EQ(path.filename(), "librank.so");
    EXPECT_EQ(path.parent_path(), platform::programFolder());
}

TEST(LibraryLoader, MissingLibraryOrEntryNamesTheFile)
{
    try {
        platform::resolveEntry("nosuchlibrary", "RANK");
        FAIL() << "no error for a missing library";
    } catch (const platform::LibraryError& e) {
        EXPECT_THAT(e.what(), HasSubstr(platform::libraryPath("nosuchlibrary").string()));
    }
    try {
        platform::resolveEntry("rank", "FIT");
        FAIL() << "no error for a missing entry";
    } catch (const platform::LibraryError& e) {
        EXPECT_THAT(e.what(), HasSubstr("librank.so"));
        EXPECT_THAT(e.what(), HasSubstr("FIT"));
    }
}

TEST(NumericLibraries, EntriesAnswerThroughTheLoader)
{
    // Program arrays: element 0 unused.
    std::vector<double> v{-999, 1, 2, 2, 3}, r(5, -1);
    double rmin = 0, rmax = 0;
    // Tied values share the mean of their ranks, and the result is (rank - 0.5) / n: the two 2s
    // get (2.5 - 0.5) / 4 = 0.5.
    numlib::RANK(4, v, r, rmin, rmax);
    EXPECT_THAT(r, testing::ElementsAre(-1, 0.125, 0.5, 0.5, 0.875));
    EXPECT_EQ(rmin, 0.125);
    EXPECT_EQ(rmax, 0.875);

    double lo = 1, hi = 1;
    numlib::ARRAYRANGE(0, std::vector<double>{}, lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 0);
    numlib::ARRAYRANGE(4, std::vector<double>{99, -3, 5, -3, 5}, lo, hi);
    EXPECT_EQ(lo, -3);
    EXPECT_EQ(hi, 5);

    double z = 0, p = 0;
    numlib::NORMQUANT(0.975, z);
    EXPECT_NEAR(z, 1.95996398454005, 1e-14);
    numlib::NORMPROB(z, p);
    EXPECT_NEAR(p, 0.975, 1e-15);
    numlib::NORMQUANT(1e-300, z);
    EXPECT_LT(z, -37.0);
    numlib::NORMPROB(z, p);
    // A ratio is compared, because any tiny p would pass an absolute tolerance here.
    EXPECT_NEAR(p / 1e-300, 1.0, 1e-12);
}

TEST(NumericLibraries, ArrayTooShortForTheCallIsRefusedBeforeTheLibraryRuns)
{
    std::vector<double> v{0, 1, 2}, r(3);
    double rmin = 0, rmax = 0;
    // Three values need four elements, as element 0 is unused.
    EXPECT_THROW(numlib::RANK(3, v, r, rmin, rmax), std::length_error);
}
