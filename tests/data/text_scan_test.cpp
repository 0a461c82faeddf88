#include "data/text_scan.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cmath>
#include <functional>

namespace {

using Scanner = std::function<void(std::int32_t&, std::int32_t&, std::int32_t&, const QString&)>;

// Every piece a scanner finds while pos stays within the text, plus one more call.
QStringList scanAll(const QString& text, const Scanner& scan, int calls)
{
    QStringList pieces;
    std::int32_t start = 0, pos = 0, len = 0;
    for (int i = 0; i < calls; ++i) {
        scan(start, pos, len, text);
        pieces << ScannedPiece(text, start, len);
    }
    return pieces;
}

}  // namespace

TEST(NextLine, LineEndsBelongToTheirLine)
{
    const QString text = "a\r\nb\r\n";
    std::int32_t start = 0, pos = 0, len = 0;
    NextLine(start, pos, len, text);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(pos, 3);
    EXPECT_EQ(len, 3);
    NextLine(start, pos, len, text);
    EXPECT_EQ(ScannedPiece(text, start, len), "b\r\n");
    EXPECT_EQ(pos, TrimmedLength(text));
}

TEST(NextLine, LineEndKinds)
{
    const struct {
        QString text;
        QStringList lines;
    } cases[] = {
        {"a\r\rb", {"a\r\r", "b"}},        // CR CR is one line end
        {"a\rb", {"a\r", "b"}},
        {"a\nb\n", {"a\n", "b\n"}},        // LF alone, as this platform writes
        {"no line end  ", {"no line end"}},  // trailing blanks are not a line
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QStringList lines;
        std::int32_t start = 0, pos = 0, len = 0;
        while (pos < TrimmedLength(c.text)) {
            NextLine(start, pos, len, c.text);
            lines << ScannedPiece(c.text, start, len);
        }
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(FieldScanners, SeparatorRules)
{
    const struct {
        const char* name;
        Scanner scan;
        QString line;
        QStringList fields;  // including the empty fields past the end
    } cases[] = {
        {"blanks", NextFieldSpace, "   12  7", {"12", "7", "", ""}},
        {"commas", NextFieldComma, "1,,3", {"1", "", "3", ""}},
        {"tab", NextFieldTab, "1\t2  ", {"1", "2", ""}},
        {"semicolon", NextFieldSemicolon, ";x;", {"", "x", "", ""}},
        {"tab keeps blanks inside", NextFieldTab, " a b\tc", {" a b", "c", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(scanAll(c.line, c.scan, static_cast<int>(c.fields.size())), c.fields);
    }
}

TEST(FieldScanners, PastTheLastFieldEachCallAdvancesByOne)
{
    std::int32_t start = 0, pos = 0, len = 0;
    const QString line = "5";
    NextFieldComma(start, pos, len, line);
    NextFieldComma(start, pos, len, line);
    const std::int32_t after = pos;
    NextFieldComma(start, pos, len, line);
    EXPECT_EQ(len, 0);
    EXPECT_EQ(pos, after + 1);
}

TEST(FieldGetters, NthField)
{
    EXPECT_EQ(GetFieldComma("a,b,c", 0), "a");
    EXPECT_EQ(GetFieldComma("a,b,c", 1), "a");
    EXPECT_EQ(GetFieldComma("a,b,c", 3), "c");
    EXPECT_EQ(GetFieldComma("a,b,c", 4), "");
    EXPECT_EQ(GetFieldSpace("  3.5   x  ", 2), "x");
    EXPECT_EQ(GetFieldTab("1\t\t3", 2), "");
    EXPECT_EQ(GetFieldSemicolon("1;2;3", 2), "2");
}

TEST(ParseDouble, LeadingNumberWithItsOwnDecimalPoint)
{
    const struct {
        QString text;
        bool decimalComma;
        double value;
    } cases[] = {
        {"1,5", true, 1.5},
        {"1,5", false, 1.0},
        {"letters", false, 0.0},
        {" \t-2.385e2xyz", false, -238.5},
        {"+.25", false, 0.25},
        {"7e", false, 7.0},        // an exponent without digits is not read
        {"7.5E-1", false, 0.75},
        {"inf", false, 0.0},
        {"nan", false, 0.0},
        {"1 500", false, 1.0},
        {"1e-400", false, 0.0},
        {"0." + QString(400, u'0') + "1", false, 0.0},  // below the smallest subnormal
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(ParseDouble(c.text, c.decimalComma), c.value);
    }
    EXPECT_EQ(ParseDouble("1e999", false), INFINITY);
    EXPECT_EQ(ParseDouble("-1e999", false), -INFINITY);
}

// Exponents at and beyond the range of a 64-bit integer: the value lies on the side
// of the limits its sign says, however the mantissa's digits shift it.
TEST(ParseDouble, HugeExponentsSaturate)
{
    const struct {
        QString text;
        double value;
    } cases[] = {
        {"1e9223372036854775807", INFINITY},
        {"-1e9223372036854775807", -INFINITY},
        {"1e99999999999999999999", INFINITY},  // beyond 64 bits
        {"0.01e-9223372036854775808", 0.0},
        {"1e-99999999999999999999", 0.0},
        {"-1e-9223372036854775808", -0.0},
        {"123456e-9223372036854775807", 0.0},
        {"0.000001e9223372036854775807", INFINITY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const double value = ParseDouble(c.text, false);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(std::signbit(value), std::signbit(c.value));
    }
}

TEST(ParseSingle, RoundsToSinglePrecision)
{
    EXPECT_EQ(ParseSingle("0.1", false), 0.1f);
}

TEST(PadLeft, RightAlignsWithoutCutting)
{
    EXPECT_EQ(PadLeft(6, " 3.5 "), "   3.5");
    EXPECT_EQ(PadLeft(2, "12345"), "12345");
    EXPECT_EQ(PadLeft(3, ""), "   ");
}

// Group labels and the fields of the program's own files are trimmed of blanks only:
// a TAB or a line end is part of the text.
TEST(TrimBlanks, RemovesBlanksOnly)
{
    const struct { QString text, want; } cases[] = {
        {"  girls  ", "girls"},
        {"\tgirls ", "\tgirls"},
        {" boys\r", "boys\r"},
        {"   ", ""},
        {"a b", "a b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TrimBlanks(c.text), c.want) << c.text.toStdString();
}
