// The data tests run in the process locale that the program itself runs in: the
// toolkit's application object takes the user's locale for the C library at start-up,
// so the tests do the same before any test runs. ctest runs them twice, once under a
// German locale, where a conversion that quietly used the process locale would read
// "1.5" as 1 or print "1,5".

#include <gtest/gtest.h>

#include <QLocale>

#include <clocale>
#include <cstdlib>
#include <cstring>

namespace {

class ProgramLocale : public testing::Environment {
public:
    void SetUp() override { std::setlocale(LC_ALL, ""); }
};

[[maybe_unused]] testing::Environment* const programLocale =
    testing::AddGlobalTestEnvironment(new ProgramLocale);  // gtest owns it

TEST(ProgramLocale, FollowsTheLocaleTheTestsWereStartedIn)
{
    const char* const all = std::getenv("LC_ALL");
    if (all == nullptr || std::strncmp(all, "de_DE", 5) != 0)
        GTEST_SKIP() << "not the German run";
    EXPECT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
    EXPECT_STREQ(std::localeconv()->decimal_point, ",");
}

}  // namespace
