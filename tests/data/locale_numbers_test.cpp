// The one number service for what the user types and for text data files: the user's
// decimal separator, no digit grouping, never a non-finite value; and the way back,
// through the format masks of the program's files and dialogs.

#include "data/locale_numbers.h"
#include "data/number_format.h"

#include "support/scoped_locale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <utility>

namespace {

struct ParseCase {
    const char* text;
    std::optional<double> english, german;
};

// Each row read once with an English and once with a German locale as the user's.
const ParseCase parseCases[] = {
    {"12.5", 12.5, std::nullopt},  // "." groups digits in German
    {"12,5", std::nullopt, 12.5},  // "," groups digits in English
    {"1,500", std::nullopt, 1.5},  // never 1500
    {"1.500", 1.5, std::nullopt},  // never 1500
    {"1,500.25", std::nullopt, std::nullopt},
    {"1.500,25", std::nullopt, std::nullopt},
    {"-0.75", -0.75, std::nullopt},
    {"-0,75", std::nullopt, -0.75},
    {"+3", 3.0, 3.0},
    {"2.5e3", 2500.0, std::nullopt},
    {"2,5e3", std::nullopt, 2500.0},
    {"80", 80.0, 80.0},
    {"inf", std::nullopt, std::nullopt},
    {"-inf", std::nullopt, std::nullopt},
    {"Infinity", std::nullopt, std::nullopt},
    {"nan", std::nullopt, std::nullopt},
    {"NaN", std::nullopt, std::nullopt},
    {"1e400", std::nullopt, std::nullopt},  // beyond a double
    {"", std::nullopt, std::nullopt},
    {"   ", std::nullopt, std::nullopt},
    {"Age", std::nullopt, std::nullopt},
    {"12.5kg", std::nullopt, std::nullopt},
    {"1 000", std::nullopt, std::nullopt},
};

TEST(ParseUserNumber, ReadsTheUsersDecimalSeparatorOnly)
{
    for (const auto& [locale, german] : {std::pair{"en_US", false}, std::pair{"de_DE", true}}) {
        const ScopedDefaultLocale user{QString::fromLatin1(locale)};
        for (const ParseCase& c : parseCases) {
            SCOPED_TRACE(std::string(locale) + " \"" + c.text + "\"");
            EXPECT_EQ(parseUserNumber(QString::fromLatin1(c.text)), german ? c.german : c.english);
        }
    }
}

TEST(ParseUserNumber, IgnoresWhiteSpaceAroundTheNumber)
{
    const ScopedDefaultLocale user{QStringLiteral("en_US")};
    EXPECT_EQ(parseUserNumber(QStringLiteral("  12.5 ")), 12.5);
    EXPECT_EQ(parseUserNumber(QStringLiteral("\t7\t")), 7.0);
}

TEST(ParseUserWhole, RoundsToTheNearestHalvesToEvenAndShowsIt)
{
    // A count typed with a fraction: the whole number the boxes take, and show after
    // OK, in both decimal separators; a text that is no number stays as typed.
    const struct {
        const char* typed;
        std::optional<double> whole;
        const char* shown;
    } cases[] = {{"2.5", 2.0, "2"},   {"3.5", 4.0, "4"},     {"12.5", 12.0, "12"}, {"1.7", 2.0, "2"},
                 {"7.49", 7.0, "7"},  {"0.4", 0.0, "0"},     {"-0.4", -0.0, "0"},  {"-2.5", -2.0, "-2"},
                 {"1000", 1000.0, "1000"}, {"abc", std::nullopt, "abc"}, {"", std::nullopt, ""}};
    for (const char* const locale : {"en_US", "de_DE"}) {
        const ScopedDefaultLocale user{QString::fromLatin1(locale)};
        for (const auto& c : cases) {
            QString typed = QString::fromLatin1(c.typed);
            if (QString::fromLatin1(locale) == QStringLiteral("de_DE"))
                typed.replace(u'.', u',');
            SCOPED_TRACE(std::string(locale) + " \"" + typed.toStdString() + "\"");
            EXPECT_EQ(parseUserWhole(typed), c.whole);
            EXPECT_EQ(WholeNumberShown(typed), QString::fromLatin1(c.shown));
        }
    }
}

struct MaskCase {
    double value;
    const char* mask;
    const char* english;  // German: the same with "," for "."
};

const MaskCase maskCases[] = {
    {5.0, "###0.00#", "5.00"},
    {2.385, "###0.00#", "2.385"},
    {1234567.5, "###0.00#", "1234567.50"},  // no digit grouping
    {0.12345, "###0.00#", "0.123"},
    {3.0, "##0.0#", "3.0"},
    {3.14159, "##0.0#", "3.14"},
    {0.001, "###0.00####", "0.001"},
    {0.05, "###0.00####", "0.05"},
    {0.0001234567, "###0.00####", "0.000123"},
    {42.0, "#####0", "42"},
    {2.5, "#####0", "3"},    // halves away from zero
    {-2.5, "#####0", "-3"},
    {0.125, "##0.00", "0.13"},  // 0.125 is exact: a true half
    {0.5, "####.0", ".5"},
    {12.25, "####.0", "12.3"},
    {-0.75, "##0.0#", "-0.75"},
    {-0.0004, "###0.00#", "0.00"},  // no sign on a value that rounds to zero
    {7.0, "#0", "7"},
    {3.0, "####.0", "3.0"},
};

TEST(FormatMask, WritesTheUsersDecimalSeparatorWithoutGrouping)
{
    for (const auto& [locale, german] : {std::pair{"en_US", false}, std::pair{"de_DE", true}}) {
        const ScopedDefaultLocale user{QString::fromLatin1(locale)};
        for (const MaskCase& c : maskCases) {
            SCOPED_TRACE(std::string(locale) + " " + c.mask);
            QString want = QString::fromLatin1(c.english);
            if (german)
                want.replace(u'.', u',');
            EXPECT_EQ(FormatMask(c.value, QString::fromLatin1(c.mask)), want) << c.value;
        }
    }
}

// What the program prints, the program reads back: a number written through a mask
// parses to the value rounded to the mask's decimals, in either locale.
TEST(FormatMask, ReadsBackThroughTheNumberService)
{
    for (const char* locale : {"en_US", "de_DE"}) {
        const ScopedDefaultLocale user{QString::fromLatin1(locale)};
        for (const double value : {0.001, 12.5, 1234567.891, -3.25, 99999.999})
            EXPECT_EQ(parseUserNumber(FormatMask(value, u"###0.00#")),
                      std::round(value * 1000.0) / 1000.0)
                << locale << " " << value;
    }
}

}  // namespace
