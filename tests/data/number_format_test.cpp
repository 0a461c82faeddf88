// Numbers as the program prints them and reads them back: the masks (halves away from
// zero on the decimal value, not printf's rounding), the general and print forms the
// writers use, the exact form of the data values, and the readers' number test.

#include "data/number_format.h"
#include "data/locale_numbers.h"

#include "support/scoped_locale.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QString>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace {

struct MaskCase {
    double value;
    const char16_t* mask;
    const char16_t* want;
};

template <std::size_t N>
void expectMasks(const MaskCase (&cases)[N])
{
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.mask).toStdString() + " " + std::to_string(c.value));
        EXPECT_EQ(FormatMask(c.value, c.mask, u'.'), QString::fromUtf16(c.want));
    }
}

TEST(FormatMask, RoundsHalvesAwayFromZeroAtTheLastPlaceholder)
{
    const MaskCase cases[] = {
        {3.0, u"####0.0", u"3.0"},
        {12345.6, u"#########0.0", u"12345.6"},
        {0.25, u"0.#", u"0.3"},    // exact half in binary: printf gives 0.2
        {0.15, u"0.#", u"0.2"},    // 0.1499999... in binary: printf gives 0.1
        {1234.45, u"####0.0", u"1234.5"},
        {2.5, u"####0", u"3"},
        {-2.5, u"####0", u"-3"},
        {9.96, u"#0.0", u"10.0"},  // the carry reaches a new integer digit
        {1050.6569, u"#0.0", u"1050.7"},
        {-4.299999999999955, u"#########0.0", u"-4.3"},  // 1230.2 - 1234.5
        {-0.04, u"0.0", u"0.0"},   // no sign on a value that rounds to zero
        {1e20, u"#####0", u"100000000000000000000"},
    };
    expectMasks(cases);
}

TEST(FormatMask, RequiredAndOptionalPlaces)
{
    const MaskCase cases[] = {
        {1.0, u"0.##", u"1."},          // the point stays; the history drops it itself
        {0.5, u"0.##", u"0.5"},
        {0.000001, u"0.##", u"0."},
        {0.0, u"#####0.##", u"0."},
        {0.5, u"####.0", u".5"},        // no required integer digit
        {5.0, u"###0.00#", u"5.00"},
        {0.1235, u"###0.00#", u"0.124"},
        {3.0, u"##0.0#", u"3.0"},
        {1.25, u"##0.0#", u"1.25"},
        {0.001, u"###0.00####", u"0.001"},
        {7.0, u"####0", u"7"},
    };
    expectMasks(cases);
}

TEST(FormatMask, ZeroShowsOnlyTheRequiredIntegerDigits)
{
    // Zero prints like any value that rounds to zero: the integer digits the mask
    // requires and no others.
    const MaskCase cases[] = {
        {0.0, u"####.0", u".0"},
        {0.04, u"####.0", u".0"},
        {-0.0, u"####.0", u".0"},
        {0.0, u"##", u""},      // an edf of 0 in the default file name
        {0.3, u"##", u""},
        {0.0, u"#####0", u"0"},
        {0.0, u"###0.00#", u"0.00"},
        {0.0, u"0.#", u"0."},
    };
    expectMasks(cases);
}

TEST(FormatMask, UsesTheGivenDecimalSeparator)
{
    EXPECT_EQ(FormatMask(3.5, u"####0.0", u','), QStringLiteral("3,5"));
    EXPECT_EQ(FormatMask(1.0, u"0.##", u','), QStringLiteral("1,"));
}

TEST(FormatGeneral, SingleValuesShowSevenSignificantDigitsAtMost)
{
    const struct {
        float value;
        const char16_t* want;
    } cases[] = {
        {3.5f, u"3.5"},
        {0.1f, u"0.1"},            // the float nearest 0.1, not 0.100000001
        {100.0f, u"100"},
        {-2.25f, u"-2.25"},
        {0.0f, u"0"},
        {123.456789f, u"123.4568"},
        {1234567.5f, u"1234568"},  // an exact half: away from zero
        {0.0001f, u"0.0001"},
        {0.00001f, u"1E-05"},
        {12345678.0f, u"1.234568E+07"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(FormatGeneral(c.value, 7, u'.'), QString::fromUtf16(c.want));
    }
    EXPECT_EQ(FormatGeneral(3.5f, 7, u','), QStringLiteral("3,5"));
}

TEST(FileNumber, HistoryFieldsInTheirOwnDecimalPoint)
{
    const struct {
        const char16_t* text;
        char16_t point;
        bool ok;
        double value;
    } cases[] = {
        {u"     12345.6", u'.', true, 12345.6},
        {u"    7", u'.', true, 7},
        {u" .5", u'.', true, 0.5},
        {u"   -3.0", u'.', true, -3.0},
        {u"3,5", u',', true, 3.5},
        {u"3.5", u',', true, 3.5},  // "." stays a decimal point beside ","
        {u"  Model fail", u'.', false, 0},
        {u"  M or S (-)", u'.', false, 0},
        {u"************", u'.', false, 0},
        {u"", u'.', false, 0},
        {u"   ", u'.', false, 0},
        {u"1.2.3", u'.', false, 0},
        {u"-", u'.', false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        double value = -1;
        EXPECT_EQ(FileNumber(QString::fromUtf16(c.text), c.point, value), c.ok);
        if (c.ok) {
            EXPECT_DOUBLE_EQ(value, c.value);
        }
    }
}

}  // namespace

namespace {

TEST(FormatMask, FormsOfTheFileMasks)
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
        {-1.2345, "##0.00#", "-1.235"},     // the decimal value the user reads, not the binary one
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
        EXPECT_EQ(FormatMask(c.value, QString::fromLatin1(c.mask), u'.'), c.want);
    }
    EXPECT_EQ(FormatMask(12.5, u"###0.00#", u','), "12,50");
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

// The clipboard's form of a number: the shortest text that reads back, the exponent form
// only where it is shorter, and read back by the user's number reader in both the point
// and the comma locale, at the ends of the doubles too.
TEST(FormatShortest, ShortestTextThatTheUsersReaderTakesBack)
{
    const struct {
        double value;
        const char* want;  // with "."
    } cases[] = {
        {72.63536, "72.63536"}, {57.259525, "57.259525"}, {0.1, "0.1"}, {100, "100"},
        {-0.0027, "-0.0027"}, {1e-7, "1E-07"}, {1.5e20, "1.5E+20"}, {123456789012345.6, "123456789012345.6"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatShortest(c.value, u'.'), QString::fromLatin1(c.want)) << c.value;
    EXPECT_EQ(FormatShortest(72.63536, u','), QStringLiteral("72,63536"));

    const double ends[] = {std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(),
                           std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(), 0.1 + 0.2};
    for (const char* locale : {"C", "de_DE"}) {
        const ScopedDefaultLocale user{QString::fromLatin1(locale)};
        for (const double value : ends) {
            const QString text = FormatShortest(value, UserDecimalPoint());
            const auto back = parseUserNumber(text);
            ASSERT_TRUE(back.has_value()) << locale << " " << text.toStdString();
            EXPECT_EQ(*back, value) << locale << " " << text.toStdString();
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
