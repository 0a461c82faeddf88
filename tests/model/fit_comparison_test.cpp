// The model dialog's comparison of the current fit with the previous one: a six-line
// fixed-pitch caption whose columns must line up with the edf headings.

#include "model/fit_comparison.h"
#include "model/model_history.h"

#include "model_fixtures.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A history line as the history writes it, spelled out here column by column.
QString line(const char* edfs, const char* penalised, const char* global)
{
    // The edfs take 21 characters and each deviance 12, so the global deviance starts after 62
    // characters. A field of another width would shift every column behind it.
    return QString::fromLatin1(edfs) + penalised + "    7" + "      O" + QString(17, u' ') + global
           + "    1    0    0" + "11";
}
const char* const Edfs353 = "   3.0    5.0*   3.0*";
const char* const Edfs453 = "   4.0    5.0*   3.0*";
// Twelve characters wide like a printed deviance, so a failed fit's line keeps its columns.
const char* const Fail = "  Model fail";

class FitComparison : public testing::Test {
protected:
    void append(const QString& text, std::int32_t n = 100)
    {
        mon->MonCount += 1;
        mon->MonLines[mon->MonCount].text = text;
        mon->MonLines[mon->MonCount].workCount = n;
    }

    // Mode 1 takes in the line just appended as a new fit; mode 0 redraws the comparison that
    // already stands.
    QString compare(std::int16_t mode)
    {
        return GetSLH12(*mon, fit, mode, crit, pDev, gDev);
    }

    // The heading letters stand over the decimal points of the edfs. An asterisk takes the column
    // after its number, so the change row, which has none, ends one character earlier: 10 + 12 + 3
    // * 7 = 43 against 44.
    static QString caption(const QString& current, const QString& previous, const QString& change)
    {
        return QString(32, u' ') + "edf\n" + QString(23, u' ') + "    L      M      S\n"
               + "  Current " + current + "\n" + "  Previous" + previous + "\n\n" + "  Change  "
               + change;
    }

    // The expected texts are written with a decimal point, so the C locale is held for the whole
    // test.
    ScopedLocale locale{QLocale::c()};
    std::unique_ptr<MonState> mon = std::make_unique<MonState>();
    FitState fit;
    // No test expects -1 from a fit, so a value still at -1 shows that the call left it alone.
    double crit = -1, pDev = -1, gDev = -1;
};

TEST_F(FitComparison, FirstFitHasNothingToCompareWith)
{
    append(line(Edfs353, "      1234.5", "      1200.0"));
    // Set beforehand to show that a successful fit clears the flag.
    fit.FitFailed = 1;
    const QString text = compare(1);
    EXPECT_EQ(text, caption(QStringLiteral("      1234.5 ") + Edfs353, QString(), QString(33, u' ')));
    EXPECT_EQ(fit.FitFailed, 0);
    EXPECT_EQ(crit, 1234.5);
    EXPECT_EQ(pDev, 1234.5);
    EXPECT_EQ(gDev, 1200.0);
    EXPECT_EQ(text.split(u'\n').at(5).size(), 43);
}

TEST_F(FitComparison, ChangesOfTheCriterionAndTheEdfs)
{
    append(line(Edfs353, "      1234.5", "      1200.0"));
    compare(1);
    append(line(Edfs453, "      1230.2", "      1190.0"));
    const QString text = compare(1);
    EXPECT_EQ(text, caption(QStringLiteral("      1230.2 ") + Edfs453,
                            QStringLiteral("      1234.5 ") + Edfs353,
                            QStringLiteral("        -4.3") + "    1.0" + "    0.0" + "    0.0"));
    EXPECT_EQ(mon->MonLinePrev.text, mon->MonLines[1].text);
    EXPECT_EQ(mon->MonLineLast.text, mon->MonLines[2].text);

    // Another criterion redraws the same two lines.
    mon->MonCriterion = 3;  // AIC: global + 2 df, df 11 and 12
    // The newer fit gives 1190.0 + 2 * 12 = 1214.0 and the older 1200.0 + 2 * 11 = 1222.0. Both
    // lines end in the same 11, so the df must come from the edfs: 4 + 5 + 3 = 12.
    const QString aic = compare(0);
    EXPECT_EQ(mon->MonLineLast.text, mon->MonLines[2].text);
    EXPECT_EQ(aic, caption(QStringLiteral("      1214.0 ") + Edfs453,
                           QStringLiteral("      1222.0 ") + Edfs353,
                           QStringLiteral("        -8.0") + "    1.0" + "    0.0" + "    0.0"));
    EXPECT_EQ(crit, 1214.0);
}

TEST_F(FitComparison, AFailedFitAfterASuccessfulOne)
{
    append(line(Edfs353, "      1234.5", "      1200.0"));
    compare(1);
    append(line(Edfs453, Fail, Fail));
    const QString text = compare(1);
    // Without a criterion the current value and its change are blank, but the edfs are still
    // compared: 4.0 - 3.0 = 1.0 for L.
    EXPECT_EQ(text, caption(QString(13, u' ') + Edfs453, QStringLiteral("      1234.5 ") + Edfs353,
                            QString(12, u' ') + "    1.0" + "    0.0" + "    0.0"));
    EXPECT_EQ(fit.FitFailed, 1);
    EXPECT_EQ(crit, NoCriterionValue);
    EXPECT_EQ(pDev, NoCriterionValue);
    EXPECT_EQ(gDev, NoCriterionValue);
}

TEST_F(FitComparison, EmptyHistoryRedrawnKeepsTheCallersNumbers)
{
    const QString text = compare(0);
    EXPECT_EQ(text, caption(QString(), QString(), QString(33, u' ')));
    EXPECT_EQ(crit, -1);
    EXPECT_EQ(pDev, -1);
    EXPECT_EQ(gDev, -1);
    EXPECT_EQ(fit.FitFailed, 0);
}

}  // namespace
