#include "model/fit_comparison.h"

#include "data/text_scan.h"
#include "model/model_history.h"
#include "data/locale_numbers.h"
#include "data/number_format.h"

namespace {

constexpr int CriterionWidth = 12;
constexpr int EdfChangeWidth = 7;
constexpr int EdfFieldWidth = 6;
constexpr int EdfBlockWidth = 21;  // columns 1-21 of a history line: edfs and link marks

// The criterion text of a line, or an empty text for an empty line or one without
// deviances; the numbers go to value, pDev and gDev.
QString criterionText(const QString& line, std::int32_t n, std::int16_t criterion, double& value,
                      double& pDev, double& gDev)
{
    QString text;
    FormatMonitorRow(line, n, criterion, text, value, pDev, gDev);
    return text;
}

// last - previous in the mask, right-aligned in width; blanks unless both are numbers.
QString change(const QString& last, const QString& previous, const char16_t* mask, int width)
{
    const QChar point = LocaleDecimalPoint();
    double a = 0.0, b = 0.0;
    if (!FileNumber(last, point, a) || !FileNumber(previous, point, b))
        return QString(width, u' ');
    return PadLeft(width, ShownMask(a - b, mask));
}

// A row of the table: the criterion and the edfs of a line.
QString row(const QString& line, const QString& criterion, bool& noCriterion)
{
    noCriterion = false;
    if (line.isEmpty())
        return {};
    double value = 0.0;
    if (!FileNumber(criterion, LocaleDecimalPoint(), value)) {
        noCriterion = true;
        return QString(CriterionWidth, u' ') + u' ' + line.left(EdfBlockWidth);
    }
    return criterion + u' ' + line.left(EdfBlockWidth);
}

}  // namespace

QString GetSLH12(MonState& mon, FitState& fit, std::int16_t mode, double& crit, double& pDev,
                 double& gDev)
{
    fit.FitFailed = 0;
    if (mode == 1) {
        mon.MonLinePrev = mon.MonLineLast;
        mon.MonLineLast = mon.MonLines[mon.MonCount];
    }
    const QString& prev = mon.MonLinePrev.text;
    const QString& last = mon.MonLineLast.text;
    double prevValue = 0.0, prevP = 0.0, prevG = 0.0;
    const QString critPrev =
        criterionText(prev, mon.MonLinePrev.workCount, mon.MonCriterion, prevValue, prevP, prevG);
    const QString critLast =
        criterionText(last, mon.MonLineLast.workCount, mon.MonCriterion, crit, pDev, gDev);

    QString changes = change(critLast, critPrev, u"#########0.0", CriterionWidth);
    for (int column : {1, 8, 15})
        changes += change(last.mid(column - 1, EdfFieldWidth), prev.mid(column - 1, EdfFieldWidth),
                          u"####0.0", EdfChangeWidth);

    bool prevWithout = false, lastWithout = false;
    const QString previousRow = row(prev, critPrev, prevWithout);
    const QString currentRow = row(last, critLast, lastWithout);
    if (lastWithout)
        fit.FitFailed = 1;

    const QChar lf = u'\n';
    return QString(32, u' ') + QStringLiteral("edf") + lf
           + QString(23, u' ') + QStringLiteral("    L      M      S") + lf
           + QStringLiteral("  Current ") + currentRow + lf
           + QStringLiteral("  Previous") + previousRow + lf
           + lf
           + QStringLiteral("  Change  ") + changes;
}
