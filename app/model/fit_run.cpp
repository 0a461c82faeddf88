#include "model/fit_run.h"

#include "model/age_power.h"
#include "model/model_history.h"
#include "model/model_inputs.h"
#include "platform/numeric_libraries.h"

#include <lms/fitfiles.h>

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>

namespace {

// Age groups of the Q tests: Int(N^0.4), and at least Int(N^0.25) for the chart.
constexpr double QGroupPower = 0.4;
constexpr double QMinGroupPower = 0.25;
constexpr std::int32_t QMinGroups = 3;

}  // namespace

void RunFit(AppState& state, const QString& folder, std::int32_t& status)
{
    WorkState& work = state.Work;
    FitState& fit = state.Fit;
    // The library writes by bare name into the current folder, and the record is read
    // from folder: the fit is made only where the two are one.
    if (folder.isEmpty() || !QDir::setCurrent(folder)) {
        status = FitStatusDiverged;
        return;
    }
    RemoveMonitorRecord(folder);
    // The library's retry from the log-normal start sets the starting L, START(1), to 0
    // and hands it back. FitFixed stays as the dialog set it: the library works on a
    // copy, so that no retry of one fit changes where the next one starts or the value
    // at which a held L is fixed.
    std::array<double, 4> start = fit.FitFixed;
    const std::array<double, 4> targets = fit.FitEdf;
    fit.FitEdfAimed = targets;
    numlib::FIT(work.WorkCount, work.WorkAgeCount, work.WorkAge, work.WorkMeasure,
                work.WorkWeight, work.WorkIntArea, work.WorkRealArea, fit.FitEdf, fit.FitAlpha,
                start, fit.FitAgeScaleLast, fit.FitAgeScale, fit.FitAgePower,
                fit.FitAgeOffset, fit.FitResult, fit.FitLimits, fit.FitTolerances,
                fit.FitRestart, fit.FitAlphaGiven, status, fit.FitLink);
    // A fit that ran away hands back edfs that are no numbers; the history line and the
    // next fit then read the edfs it aimed at.
    if (!std::all_of(fit.FitEdf.begin() + 1, fit.FitEdf.end(), [](double e) { return std::isfinite(e); }))
        fit.FitEdf = targets;
}

bool FitFilesWritable(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    // As the library treats "monitor": what stands at the name is removed, never opened
    // (a pipe there would hold the open for ever), and the record goes to a file created
    // where nothing stands (its WholeFile), here the longest record the library writes.
    constexpr auto RecordBytes = static_cast<qint64>(fitfiles::MonitorRecordBytes);
    const QString path = MonitorFilePath(folder);
    QFile::remove(path);
    QFile probe(path);
    if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    const QByteArray bytes(RecordBytes, ' ');
    const bool written = probe.write(bytes) == RecordBytes && probe.flush();
    probe.close();
    const bool closed = probe.error() == QFileDevice::NoError;
    QFile::remove(path);
    return written && closed;
}

std::optional<QString> FitFilesRefused(std::int32_t status, const QString& folder)
{
    if (!IsFailedFit(status) || FitFilesWritable(folder))
        return std::nullopt;
    if (folder.isEmpty())
        return QStringLiteral("The fit has no folder for its files: none could be made in %1.")
            .arg(QDir::toNativeSeparators(QDir::tempPath()));
    return QStringLiteral("The fit could not write its files in %1: the disk may be full or the folder read-only.")
        .arg(QuotedText(QDir::toNativeSeparators(folder)));
}

void StartModelAfresh(FitState& fit, const WorkState& work)
{
    if (fit.FitAlphaGiven != 1) {
        InitAlpha(fit, work);
    }
    fit.FitRestart = 1;
}

void StartModelAfresh(AppState& state)
{
    StartModelAfresh(state.Fit, state.Work);
}

void CalcQTests(AppState& state)
{
    FitState& fit = state.Fit;
    const WorkState& work = state.Work;
    const double n = work.WorkCount;
    fit.FitQGroups = static_cast<std::int32_t>(std::floor(std::pow(n, QGroupPower)));
    if (fit.FitQGroups < QMinGroups)
        return;
    fit.FitQTable.reset(1, 4, 1, fit.FitQGroups);
    // GOFSTAT takes the table from its element (1, 1); the wrapper skips element 0.
    std::vector<double> q(1 + fit.FitQTable.values().size());
    numlib::GOFSTAT(work.WorkCount, work.WorkAgeCount, work.WorkWeight, work.WorkIntArea,
                    work.WorkRealArea, q, fit.FitQGroups);
    std::copy(q.begin() + 1, q.end(), fit.FitQTable.values().begin());
    fit.FitQMinGroups = static_cast<std::int32_t>(std::floor(std::pow(n, QMinGroupPower)));
    const double largest = std::max({fit.FitEdf[L], fit.FitEdf[M], fit.FitEdf[S]});
    const auto rounded = static_cast<std::int32_t>(std::floor(largest + 0.5));
    if (fit.FitQMinGroups - rounded < QMinGroups)
        fit.FitQMinGroups = rounded + QMinGroups;
}

void SizeLoopTable(FitState& fit, std::int32_t runs)
{
    fit.FitLoopCrit.reset(0, runs, 0, 3);
    fit.FitLoopEdf.reset(0, runs, 0, 3);
    fit.FitLoopNotConv.assign(static_cast<std::size_t>(runs) + 1, 0);
}

void RecordLoopRun(FitState& fit, std::int32_t r, const std::array<std::int16_t, 4>& edf,
                   double crit, double pDev, double gDev, std::int16_t notConverged)
{
    for (const Curve k : {L, M, S})
        fit.FitLoopEdf(r, k) = edf[k];
    fit.FitLoopCrit(r, 1) = crit;
    fit.FitLoopCrit(r, 2) = pDev;
    fit.FitLoopCrit(r, 3) = gDev;
    fit.FitLoopNotConv[static_cast<std::size_t>(r)] = notConverged;
}
