// Number forms of the program's own files: the masks, the general and print forms
// the writers use, the exact form of the data values, and the readers' number test.

#include "data/file_numbers.h"

#include "support/scoped_locale.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace {

TEST(FormatFileMask, FormsOfTheMasks)
{
    const struct {
        double value;
        const char* mask;
        const char* want;
    } cases[] = {
        {5, "###0.00#", "5.00"},            // two decimals at least
        {12.3456, "###0.00#", "12.346"},    // three at most, rounded
        {3, "##0.0#", "3.0"},
        {4.987, "##0.0#", "4.99"},
        {0.001, "###0.00####", "0.001"},
        {0.00012345, "###0.00####", "0.000123"},
        {0.5, "####.0", ".5"},              // no forced integer digit
        {10, "####.0", "10.0"},
        {0.125, "###0.00", "0.13"},         // halves away from zero
        {-1.2345, "##0.00#", "-1.234"},     // the double lies below the half
        {0.0004, "###0.00#", "0.00"},
        {-0.0004, "###0.00#", "0.00"},      // no sign on a value that rounds to zero
        {0.9995, "###0.00#", "1.00"},       // the carry reaches the integer part
        {123456.7, "###0.00#", "123456.70"},  // no digit grouping
        {-1, "#0", "-1"},
        {2.5, "#####0", "3"},               // halves go away from zero
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(FormatFileMask(c.value, c.mask, u'.'), c.want);
    }
    EXPECT_EQ(FormatFileMask(12.5, "###0.00#", u','), "12,50");
}

TEST(FormatGeneral, ShortestTextUpToTheDigitsOfTheType)
{
    const struct {
        double value;
        int digits;
        const char* want;
    } cases[] = {
        {static_cast<float>(0.6667), 7, "0.6667"},  // a single keeps the digits the user gave
        {static_cast<float>(1.0 / 3.0), 7, "0.3333333"},
        {-1.881, 7, "-1.881"},
        {4800, 7, "4800"},
        {0, 7, "0"},
        {1e-4, 7, "0.0001"},
        {1.5e-7, 7, "1.5E-07"},
        {12345678, 7, "1.234568E+07"},
        {0.1 + 0.2, 15, "0.3"},
        {123.456, 15, "123.456"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(FormatGeneral(c.value, c.digits, u'.'), c.want);
    }
    EXPECT_EQ(FormatGeneral(2.5, 7, u','), "2,5");
}

TEST(FormatPrintForms, BlankOrSignFirst)
{
    EXPECT_EQ(FormatPrintSingle(0.9, u'.'), " 0.9");  // 0.9 in single precision
    EXPECT_EQ(FormatPrintSingle(-0.125, u','), "-0,125");
    EXPECT_EQ(FormatPrintSingle(1.0000001, u'.'), " 1");  // rounded to single first
    EXPECT_EQ(FormatPlainDecimal(0.5), " 0.5");
    EXPECT_EQ(FormatPlainDecimal(-2.25), "-2.25");
    EXPECT_EQ(FormatPlainDecimal(1.0 / 3.0), " 0.333333333333333");
}

TEST(FormatExact, EveryDigitTheValueNeeds)
{
    const struct {
        double value;
        const char* want;
    } cases[] = {
        {5, "5.00"},
        {1.0027, "1.0027"},   // "###0.00#" would write 1.003
        {0.0004, "0.0004"},   // and 0.00
        {-12.5, "-12.50"},
        {1e-7, "0.0000001"},  // never an exponent
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatExact(c.value, 2, u'.'), c.want) << c.value;
    EXPECT_EQ(FormatExact(3.25, 2, u','), "3,25");
}

TEST(FormatExact, ReadsBackToTheSameDouble)
{
    std::mt19937_64 random(20240611);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-12, 12);
    for (int i = 0; i < 5000; ++i) {
        const double value = std::ldexp(mantissa(random), exponent(random) * 3);
        for (const bool comma : {false, true}) {
            const QString text = FormatExact(value, 2, comma ? u',' : u'.');
            const auto back = FileNumber(text, comma);
            ASSERT_TRUE(back.has_value()) << text.toStdString();
            ASSERT_EQ(*back, value) << text.toStdString();
        }
    }
}

TEST(FileNumber, WhatCountsAsANumber)
{
    const struct {
        const char* field;
        bool comma;
        bool number;
        double value;
    } cases[] = {
        {"12.5", false, true, 12.5},
        {"  -3  ", false, true, -3},
        {" .5", false, true, 0.5},  // the plain decimal form may omit the leading zero
        {"1.", false, true, 1},
        {"1.5E-07", false, true, 1.5e-7},
        {"0,001", true, true, 0.001},
        {"0.001", true, true, 0.001},  // "." stays a decimal point in a comma file
        {"0,001", false, false, 0},    // no thousands separators
        {"*", false, false, 0},
        {"", false, false, 0},
        {"12abc", false, false, 0},
        {"1e", false, false, 0},
        {"-", false, false, 0},
        {"1.2.3", false, false, 0},
        {"1e999", false, false, 0},  // not finite
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        const auto value = FileNumber(c.field, c.comma);
        EXPECT_EQ(value.has_value(), c.number);
        if (c.number && value) {
            EXPECT_DOUBLE_EQ(*value, c.value);
        }
    }
}

TEST(FileWhole, RoundsHalvesToEvenAndRefusesWhatDoesNotFit)
{
    EXPECT_EQ(FileWhole32("2.5", false), 2);
    EXPECT_EQ(FileWhole32("3.5", false), 4);
    EXPECT_EQ(FileWhole32(" 100000 ", false), 100000);
    EXPECT_EQ(FileWhole32("2147483647", false), std::numeric_limits<std::int32_t>::max());
    EXPECT_FALSE(FileWhole32("2147483648", false).has_value());
    EXPECT_FALSE(FileWhole32("1e30", false).has_value());
    EXPECT_EQ(FileWhole16("-32768", false), std::numeric_limits<std::int16_t>::min());
    EXPECT_FALSE(FileWhole16("32768", false).has_value());
    EXPECT_FALSE(FileWhole16("x", false).has_value());
}

TEST(UserDecimalPoint, CommaOnlyWhereTheLocaleUsesOne)
{
    const struct {
        const char* locale;
        char16_t point;
    } cases[] = {{"de_DE", u','}, {"en_US", u'.'}, {"C", u'.'},
                 {"ar_SA", u'.'}};  // a separator other than the two the files know
    for (const auto& c : cases) {
        const ScopedDefaultLocale locale(QString::fromLatin1(c.locale));
        EXPECT_EQ(UserDecimalPoint(), QChar(c.point)) << c.locale;
    }
}

}  // namespace
