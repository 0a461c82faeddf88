// One running copy of the program as far as its fits go, for the test of two copies at
// once (two_copies_test.cpp): its own fit folder made as main() makes it, then the Fit
// button's fit run over and over for a given time, each history line checked against the
// deviance of the fit that was just made. Prints "fits F wrong W failed X" and ends 0
// when every fit was good and its own.
//
//     fit_copy <set> <seconds>      set 0 or 1: two data sets far apart in deviance

#include "data/app_state.h"
#include "data/messages.h"
#include "data/start_defaults.h"
#include "model/fit_data.h"
#include "model/fit_outcome.h"
#include "platform/run_folder.h"
#include "support/record_store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

// Messages of the velocity step are not expected; one is counted as a wrong fit.
class CountingMessages : public Messages {
public:
    void show(const QString&, const QString&, Icon) override { ++shown; }
    Answer ask(const QString&, Buttons, const QString&) override { return Answer::Cancel; }
    int shown = 0;
};

// 728 records over 0 to 20 years: set 0 around 50 + 2 t with an 8% spread, set 1 around
// 120 + 5 t with 15%, so that their penalised deviances lie thousands apart.
void simulate(AppState& state, int set)
{
    constexpr int Records = 728;
    std::mt19937_64 rng(set == 0 ? 20261218 : 20261219);
    std::uniform_real_distribution<double> age(0.0, 20.0);
    std::normal_distribution<double> z(0.0, 1.0);
    for (int i = 0; i < Records; ++i) {
        const double t = std::round(age(rng) * 100.0) / 100.0;
        const double y = set == 0 ? (50.0 + 2.0 * t) * (1.0 + 0.08 * z(rng))
                                  : (120.0 + 5.0 * t) * (1.0 + 0.15 * z(rng));
        addRecord(state.Data, t, y);
    }
    PrepareFitData(state, 1);
    CalcStartCurves(state);
}

// The penalised deviance of the fit that stands: -2 (RESULT(5) + CONST), the constant
// from the working measurements with 2 pi in single precision, as the library takes it.
double penalisedDeviance(const AppState& state)
{
    const WorkState& work = state.Work;
    double constant = -(work.WorkCount / 2.0) * std::log(static_cast<double>(6.283185f));
    for (std::int32_t i = 1; i <= work.WorkCount; ++i)
        constant = constant - std::log(work.WorkMeasure[i]);
    return -2.0 * (state.Fit.FitResult[5] + constant);
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 3)
        return 2;
    const int set = std::atoi(argv[1]);
    const double seconds = std::atof(argv[2]);

    const platform::RunFolder fitFolder;
    if (fitFolder.path().empty())
        return 3;
    const QString folder = QString::fromStdString(fitFolder.path().string());
    const auto state = emptyDataSet();
    SetStartupDefaults(*state);
    simulate(*state, set);

    CountingMessages messages;
    int fits = 0, wrong = 0, failed = 0;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < static_cast<qint64>(seconds * 1000.0)) {
        state->Fit.FitEdf = {0, 3, 5, 3};
        state->Fit.FitFirst = 1;
        std::int32_t status = state->Fit.FitLimits[3];
        const FitOutcome outcome = RunSingleFit(*state, folder, status, messages);
        ++fits;
        if (outcome.end == FitEnd::Failed) {
            ++failed;
            continue;
        }
        // The history line shows the deviance to one decimal.
        if (std::fabs(outcome.pDev - penalisedDeviance(*state)) > 0.05 + 1e-6)
            ++wrong;
    }
    std::printf("fits %d wrong %d failed %d messages %d\n", fits, wrong, failed, messages.shown);
    return wrong == 0 && failed == 0 && messages.shown == 0 ? 0 : 1;
}
