// The fixed columns of the model history and the comparison table are printed through
// masks; their rounding must be the mask's (halves away from zero on the decimal value),
// not printf's, and the texts must read back.

#include "model/number_format.h"

#include <gtest/gtest.h>

#include <QString>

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

TEST(FormatMask, UsesTheGivenDecimalSeparator)
{
    EXPECT_EQ(FormatMask(3.5, u"####0.0", u','), QStringLiteral("3,5"));
    EXPECT_EQ(FormatMask(1.0, u"0.##", u','), QStringLiteral("1,"));
}

TEST(FormatSingle, SevenSignificantDigitsAtMost)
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
        EXPECT_EQ(FormatSingle(c.value, u'.'), QString::fromUtf16(c.want));
    }
    EXPECT_EQ(FormatSingle(3.5f, u','), QStringLiteral("3,5"));
}

TEST(ParseFieldNumber, AcceptsNumbersOnly)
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
        {u"3.5", u',', false, 0},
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
        EXPECT_EQ(ParseFieldNumber(QString::fromUtf16(c.text), c.point, value), c.ok);
        if (c.ok) {
            EXPECT_DOUBLE_EQ(value, c.value);
        }
    }
}

}  // namespace
