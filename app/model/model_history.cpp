#include "model/model_history.h"

#include "data/file_text.h"
#include "data/text_scan.h"
#include "data/locale_numbers.h"
#include "data/number_format.h"
#include "model/model_inputs.h"

#include <QDir>
#include <QFile>

#include <lms/fitfiles.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace {

// Columns of the fitting library's monitor record (1-based as written there).
constexpr int RecordEdfWidth = 7;        // columns 1-7, 8-14, 15-21
constexpr int RecordPenalisedAt = 22;    // columns 22-33
constexpr int RecordFailMarkAt = 24;     // "M" of "  M or S (-)" and "  Model fail"
constexpr int RecordCyclesAt = 34;       // columns 34-38
constexpr int RecordCyclesWidth = 5;
constexpr int RecordGlobalAt = 39;       // columns 39-50
constexpr int DevianceWidth = 12;

// Columns of a history line.
constexpr int LineEdfWidth = 6;          // 1-6, 8-13, 15-20, each followed by its link mark
constexpr int LineEdfBlock = 21;         // columns 1-21
constexpr int LinePenalisedAt = 22;      // 22-33
constexpr int LineCyclesAt = 34;         // 34-38
constexpr int LineShownTailWidth = 29;   // columns 34-62: cycles, scale, power, offset
constexpr int LineGlobalAt = 63;         // 63-74
constexpr int ScaleWidth = 7;
constexpr int PowerWidth = 8;
constexpr int OffsetWidth = 9;
constexpr int FixedWidth = 5;
constexpr int CyclesWidth = 5;

const QString ModelFailText = QStringLiteral("  Model fail");

// Characters first..first+width-1 (1-based) of a text.
QString columns(const QString& text, int first, int width)
{
    return text.mid(first - 1, width);
}

// Masked text without a decimal point that ends it ("1." becomes "1").
QString withoutTrailingPoint(QString text)
{
    const QChar point = LocaleDecimalPoint();
    if (text.indexOf(point) == text.size() - 1)
        text.chop(1);
    return text;
}

// The fields of a monitor record that a history line is made of.
struct RecordFields {
    double edf[4] = {};
    bool failed = false;    // "M" in column 24: the deviance columns hold a text
    QString failText;       // that text, 12 characters
    double penalised = 0.0;
    double global = 0.0;
    std::int32_t cycles = 0;
};

// The fields of a record as the library lays it out (decimal point "."); none when the
// record is too short or a field is not a number, so that such a record counts as a
// failed fit rather than as zeros.
std::optional<RecordFields> readRecord(const QString& s)
{
    RecordFields f;
    for (int k = L; k <= S; ++k)
        if (!FileNumber(columns(s, (k - 1) * RecordEdfWidth + 1, RecordEdfWidth), u'.', f.edf[k]))
            return std::nullopt;
    if (s.size() < RecordCyclesAt + RecordCyclesWidth - 1)
        return std::nullopt;
    f.failed = s.at(RecordFailMarkAt - 1) == u'M';
    if (f.failed) {
        f.failText = columns(s, RecordPenalisedAt, DevianceWidth);
    } else if (!FileNumber(columns(s, RecordPenalisedAt, DevianceWidth), u'.', f.penalised)
               || !FileNumber(columns(s, RecordGlobalAt, DevianceWidth), u'.', f.global)) {
        return std::nullopt;
    }
    // The cycle count of its own 5 columns: a wide global deviance starts right after it.
    double cycles = 0.0;
    if (!FileNumber(columns(s, RecordCyclesAt, RecordCyclesWidth), u'.', cycles)
        || cycles != std::floor(cycles) || std::fabs(cycles) > 1e9)
        return std::nullopt;
    f.cycles = static_cast<std::int32_t>(cycles);
    return f;
}

// The fields a failed fit stands for: its edfs as the history shows them, "  Model
// fail" in both deviance columns and the outer-cycle limit as its cycles.
RecordFields failedFields(const FitState& fit)
{
    RecordFields f;
    for (int k = L; k <= S; ++k)
        if (!FileNumber(FormatMask(fit.FitEdf[k], u"####0.0", u'.'), u'.', f.edf[k]))
            f.edf[k] = 0.0;
    f.failed = true;
    f.failText = ModelFailText;
    f.cycles = fit.FitLimits[2];
    return f;
}

QString deviance(double value)
{
    return PadLeft(DevianceWidth, ShownMask(value, u"#########0.0"));
}

// The history line of a record's fields and the fit's settings.
QString buildLine(const RecordFields& f, const FitState& fit)
{
    QString line;
    for (int k = L; k <= S; ++k) {
        line += PadLeft(LineEdfWidth, ShownMask(f.edf[k], u"####0.0"));
        line += fit.FitLink[k] != 0 ? u'*' : u' ';
    }
    const QString penalised = f.failed ? f.failText : deviance(f.penalised);
    const QString global = f.failed ? f.failText : deviance(f.global);
    line += penalised;
    line += PadLeft(CyclesWidth, ShownMask(f.cycles, u"####0"));
    const QString noPowerOffset(PowerWidth + OffsetWidth, u' ');
    if (fit.FitAgeScale == 0.0) {
        line += PadLeft(ScaleWidth, QStringLiteral("O")) + noPowerOffset;
    } else if (fit.FitAgeScale == 1.0) {
        line += PadLeft(ScaleWidth, QStringLiteral("R")) + noPowerOffset;
    } else if (fit.FitAgeScale == -1.0) {
        line += PadLeft(ScaleWidth, QStringLiteral("T"));
        line += PadLeft(PowerWidth, withoutTrailingPoint(ShownMask(fit.FitAgePower, u"0.##")));
        line += PadLeft(OffsetWidth, withoutTrailingPoint(ShownMask(fit.FitAgeOffset, u"#####0.##")));
    }
    line += global;
    for (int k = L; k <= S; ++k)
        line += PadLeft(FixedWidth, withoutTrailingPoint(ShownMask(fit.FitFixed[k], u"0.#")));
    line += QString::number(fit.FitLink[M]);
    line += QString::number(fit.FitLink[S]);
    return line;
}

void appendLine(MonState& mon, MonLine line)
{
    mon.MonCount += 1;
    if (mon.MonCount > MaxMonLines) {
        mon.MonCount = MaxMonLines;
        std::move(mon.MonLines.begin() + 2, mon.MonLines.end(), mon.MonLines.begin() + 1);
    }
    mon.MonLines[mon.MonCount] = std::move(line);
}

}  // namespace

QString MonitorFilePath(const QString& folder)
{
    return QDir(folder).filePath(QString::fromLatin1(fitfiles::Monitor));
}

std::optional<QString> ReadMonitorRecord(const QString& folder)
{
    QFile file;
    if (OpenPlainFile(file, MonitorFilePath(folder)) != OpenedFile::Opened)
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    const QString text = QString::fromLatin1(bytes);
    std::int32_t start = 0, pos = 0, len = 0;
    NextLine(start, pos, len, text);
    QString line = ScannedPiece(text, start, len);
    while (!line.isEmpty() && (line.back() == u'\r' || line.back() == u'\n'))
        line.chop(1);
    return line;
}

std::optional<double> RecordPenalisedDeviance(const QString& record)
{
    const std::optional<RecordFields> fields = readRecord(record);
    if (!fields || fields->failed)
        return std::nullopt;
    return fields->penalised;
}

void RemoveMonitorRecord(const QString& folder)
{
    QFile::remove(MonitorFilePath(folder));
}

FitStatus AddModelHistoryRow(const QString& folder, MonState& mon, const FitState& fit,
                             std::int32_t workCount, std::int16_t done)
{
    std::optional<RecordFields> fields;
    if (done != 0) {
        if (const auto record = ReadMonitorRecord(folder))
            fields = readRecord(*record);
    }
    // A fit without a readable record of its own is a failed fit: showing the previous
    // fit's figures again would credit this model with them.
    const bool failed = !fields;
    if (failed)
        fields = failedFields(fit);
    appendLine(mon, MonLine{buildLine(*fields, fit), workCount, fit.FitEdfAimed, fit.FitAgePower,
                            fit.FitAgeOffset, fit.FitFixed});

    if (failed)
        return {QStringLiteral("Failed to fit"), true, 0};
    // The library counts one cycle more than its limit when it ran out of cycles; a fit
    // that converged in the last allowed cycle shows the limit itself and did converge.
    // A fit stopped by M or S not positive is no fit that ran out of cycles, whichever
    // cycle stopped it: its message tells, not the label.
    if (!fields->failed && fields->cycles > fit.FitLimits[2])
        return {QStringLiteral("Not converged"), true, 1};
    return {QStringLiteral(" "), false, 0};
}

void FormatMonitorRow(const QString& line, std::int32_t n, std::int16_t criterion,
                      QString& text, double& value, double& pDev, double& gDev)
{
    text.clear();
    if (line.isEmpty())
        return;
    const QChar point = LocaleDecimalPoint();
    const QString pText = columns(line, LinePenalisedAt, DevianceWidth);
    const QString gText = columns(line, LineGlobalAt, DevianceWidth);
    double p = 0.0, g = 0.0, edfL = 0.0, edfM = 0.0, edfS = 0.0;
    if (!FileNumber(pText, point, p) || !FileNumber(gText, point, g)) {
        value = pDev = gDev = NoCriterionValue;
        return;
    }
    FileNumber(columns(line, 1, LineEdfWidth), point, edfL);
    FileNumber(columns(line, 8, LineEdfWidth), point, edfM);
    FileNumber(columns(line, 15, LineEdfWidth), point, edfS);
    const double df = (edfM + edfL) + edfS;
    const auto shown = [&](double v) { return PadLeft(DevianceWidth, ShownMask(v, u"#0.0")); };
    switch (criterion) {
    case 0: text = pText; value = p; break;
    case 1: value = g + std::log(static_cast<double>(n)) * df; text = shown(value); break;
    case 2: value = g + df * 3.0; text = shown(value); break;
    case 3: value = g + (df + df); text = shown(value); break;
    case 4: text = gText; value = g; break;
    default: break;
    }
    pDev = p;
    gDev = g;
}

QString SetMonitorHeader(std::int16_t criterion)
{
    static const QString tail = QStringLiteral("L      M      S   Cycles   Scale  Power  Offset");
    switch (criterion) {
    case 0: return QStringLiteral("    P.Deviance   ") + tail;
    case 1: return QStringLiteral("       SBC       ") + tail;
    case 2: return QStringLiteral("      GAIC(3)    ") + tail;
    case 3: return QStringLiteral("       AIC       ") + tail;
    case 4: return QStringLiteral("   G.Deviance    ") + tail;
    default: return {};
    }
}

QStringList FillMonitorGrid(MonState& mon)
{
    QStringList rows{SetMonitorHeader(mon.MonCriterion)};
    for (std::int32_t i = 1; i <= mon.MonCount; ++i) {
        mon.MonSortTag[i] = static_cast<std::int16_t>(i);
        double pDev = 0.0, gDev = 0.0;
        FormatMonitorRow(mon.MonLines[i].text, mon.MonLines[i].workCount, mon.MonCriterion,
                         mon.MonSortText[i], mon.MonSortValue[i], pDev, gDev);
    }
    if (mon.MonSorted == 1)
        SortMonitorRows(mon);
    for (std::int32_t i = 1; i <= mon.MonCount; ++i) {
        const std::int32_t j = mon.MonSorted == 1 ? mon.MonSortTag[i] : i;
        const QString& line = mon.MonLines[j].text;
        // A line without deviances shows its own text ("  Model fail", "  M or S (-)")
        // in their place, so that the failures of a loop can be told apart; it still has
        // no criterion and sorts last.
        const QString shown = mon.MonSortText[i].isEmpty()
                                  ? columns(line, LinePenalisedAt, DevianceWidth).leftJustified(DevianceWidth)
                                  : mon.MonSortText[i];
        rows += shown + u' ' + columns(line, 1, LineEdfBlock) + u' '
                + columns(line, LineCyclesAt, LineShownTailWidth);
    }
    return rows;
}

void SortMonitorRows(MonState& mon)
{
    const auto exchange = [&mon](std::int32_t a, std::int32_t b) {
        std::swap(mon.MonSortText[a], mon.MonSortText[b]);
        std::swap(mon.MonSortValue[a], mon.MonSortValue[b]);
        std::swap(mon.MonSortTag[a], mon.MonSortTag[b]);
    };
    for (std::int32_t i = mon.MonCount; i >= 2; --i) {
        if (mon.MonSortText[i].isEmpty())
            continue;
        for (std::int32_t j = i - 1; j >= 1; --j) {
            if (mon.MonSortText[j].isEmpty()) {
                exchange(i, j);
                break;
            }
            if (mon.MonSortValue[i] < mon.MonSortValue[j])
                exchange(i, j);
        }
    }
}

void ClearModelHistory(MonState& mon)
{
    mon.MonLinePrev = {};
    mon.MonLineLast = {};
    ClearMonitorHistory(mon);
}

void ClearMonitorHistory(MonState& mon)
{
    std::fill(mon.MonLines.begin() + 1, mon.MonLines.begin() + 1 + mon.MonCount, MonLine{});
    mon.MonCount = 0;
}

void ResetModelResults(MonState& mon)
{
    ClearMonitorHistory(mon);
    ClearModelHistory(mon);
    // The loop's runs went with the history: no chart of them is offered any more.
    mon.MonPlotAvailable = 0;
}

void SetFirstFitFlags(FitState& fit)
{
    fit.FitRestart = 1;
    fit.FitFirst = 1;
}

void ResetModelInputFlags(FitState& fit, WinState& win, CurveState& curve)
{
    fit.FitAlphaGiven = 0;
    fit.FitEditedL = fit.FitEditedM = fit.FitEditedS = 0;
    fit.FitRecheckL = fit.FitRecheckM = fit.FitRecheckS = 0;
    ResetGraphToggles(win, curve);
}

void ResetGraphToggles(WinState& win, CurveState& curve)
{
    win.WinDataPlotCentiles = 0;
    win.WinZScoresLines = 0;
    win.WinLCurveOverlay = 0;
    win.WinMCurveOverlay = 0;
    win.WinSCurveOverlay = 0;
    win.WinCentilesOverlay = 0;
    win.WinMVelocityOverlay = 0;
    win.WinMAccelerationOverlay = 0;
    curve.CurvePrevValid = 0;
    curve.CurvePrevCentValid = 0;
}

QString RefitBoxText(double value, QStringView mask)
{
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    return ShownMask(value, mask);
}

ListedModel ReadHistoryLine(const QString& line)
{
    const QChar point = LocaleDecimalPoint();
    ListedModel model;
    model.scale = columns(line, 39, ScaleWidth).trimmed();
    if (model.scale == QStringLiteral("T")) {
        double power = 0.0, offset = 0.0;
        if (FileNumber(columns(line, 46, PowerWidth), point, power))
            model.power = RefitBoxText(power, u"###0.0#");
        if (FileNumber(columns(line, 54, OffsetWidth), point, offset))
            model.offset = RefitBoxText(offset, u"###0.0#");
    }
    for (int k = L; k <= S; ++k) {
        QString field = columns(line, (k - 1) * 7 + 1, 7);
        field.remove(u'*');
        double edf = 0.0;
        if (!FileNumber(field, point, edf))
            continue;
        model.edf[k] = RefitBoxText(edf, u"###0.0");
        model.held[k] = edf == 0.0;
        double fixed = 0.0;
        if (model.held[k] && FileNumber(columns(line, 75 + (k - 1) * FixedWidth, FixedWidth),
                                              point, fixed))
            model.fixed[k] = RefitBoxText(fixed, u"###0.0#");
    }
    return model;
}

ListedModel ReadListedModel(const MonLine& line)
{
    ListedModel model = ReadHistoryLine(line.text);
    for (int k = L; k <= S; ++k) {
        if (model.edf[k].isEmpty())
            continue;
        model.edf[k] = StoredNumberText(line.edfAimed[k]);
        model.held[k] = line.edfAimed[k] == 0.0;
        if (!model.fixed[k].isEmpty())
            model.fixed[k] = StoredNumberText(line.fixedValues[k]);
    }
    if (model.scale == QStringLiteral("T")) {
        model.power = StoredNumberText(line.agePower);
        model.offset = StoredNumberText(line.ageOffset);
    }
    return model;
}

std::vector<QStringList> MonitorPrintPages(const QStringList& headerRows,
                                           const QStringList& modelRows)
{
    const QStringList margin(4, QStringLiteral("  "));
    std::vector<QStringList> pages{margin + headerRows};
    for (qsizetype j = 0; j < modelRows.size(); ++j) {
        if (j > 0 && j % MonitorRowsPerPage == 0)
            pages.push_back(margin);
        pages.back().append(modelRows[j]);
    }
    return pages;
}
