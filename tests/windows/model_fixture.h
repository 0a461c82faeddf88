#pragma once
// A main window with a simulated data set opened through File > Open, its model dialog
// opened by the Model menu, and the hand-over to the result windows recorded by name
// through a result-window registry that only takes notes.

#include "desktop_fixture.h"
#include "windows/frmModel.h"
#include "windows/frmMoni.h"
#include "windows/result_windows.h"
#include "model/checked_math.h"
#include "model/model_history.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <cmath>
#include <functional>
#include <random>

class ModelFixture : public DesktopFixture {
protected:
    // Records from smooth L, M and S curves of age, ages rounded to 0.01 in [from, to],
    // one line each; median is M's curve of age.
    static QByteArray simulated(int n, const std::function<double(double)>& median,
                                double l = 0.5, double s = 0.08, double from = 0.0, double to = 20.0,
                                unsigned seed = 20261217)
    {
        std::mt19937_64 rng(seed);
        std::uniform_real_distribution<double> uniform(from, to);
        std::normal_distribution<double> normal(0.0, 1.0);
        QByteArray text;
        text.reserve(n * 16);
        for (int i = 0; i < n; ++i) {
            const double age = std::round(uniform(rng) * 100.0) / 100.0;
            double base = 0.0;
            do
                base = 1.0 + l * s * normal(rng);
            while (base <= 0.0);
            const double y = median(age) * std::pow(base, 1.0 / l);
            text += QByteArray::number(age, 'f', 2) + ' ' + QByteArray::number(y, 'f', 4) + "\r\n";
        }
        return text;
    }

    static double growth(double t) { return 50.0 + 30.0 * (1.0 - std::exp(-t / 4.0)) + 2.0 * t; }

    // The data set opened and the model dialog shown.
    frmModel& openModel(int n = 400, const std::function<double(double)>& median = growth,
                        double from = 0.0, double to = 20.0)
    {
        start();
        recordHandOver();
        openText(write(QStringLiteral("growth.txt"), simulated(n, median, 0.5, 0.08, from, to)));
        EXPECT_NE(data(), nullptr);
        main->mnuModel->trigger();
        frmModel* const model = main->modelDialog();
        EXPECT_NE(model, nullptr);
        return *model;
    }

    // Result windows that only note each hand-over by its name; a test may make one
    // of them throw.
    class RecordingResultWindows : public ResultWindows {
    public:
        explicit RecordingResultWindows(std::vector<QString>& log) : m_log(log) {}
        void OpenGraph(GraphKind kind) override
        {
            if (kind == KindDataPlot)
                note("OpenGraphDataPlot");
        }
        void OpenDefaultWindows() override
        {
            note("OpenDefaultWindows");
            if (throwOnOpenDefault)
                throw CalcError(CalcError::DivisionByZero);
        }
        void UpdateGraphItemsAfterFit() override { note("UpdateGraphItemsAfterFit"); }
        void RefreshWindowsAfterFit() override { note("RefreshWindowsAfterFit"); }
        void RefreshGraphQTests() override { note("RefreshGraphQTests"); }
        void RefreshGraphDetrendedQQ() override { note("RefreshGraphDetrendedQQ"); }
        void CloseResultWindows() override { note("CloseResultWindows"); }
        void ResetWindowCaptions() override { note("ResetWindowCaptions"); }
        bool throwOnOpenDefault = false;

    private:
        void note(const char* name) { m_log.push_back(QString::fromLatin1(name)); }
        std::vector<QString>& m_log;
    };

    void recordHandOver()
    {
        auto registry = std::make_unique<RecordingResultWindows>(handOver);
        results = registry.get();
        main->setResultWindows(std::move(registry));
    }

    // Replaces a box's text as typing over its selection does, key by key: the first
    // key replaces the whole text (the box is never empty in between).
    // A character beyond ASCII (U+066B, the Arabic decimal separator) comes as the key
    // event of a keyboard that has it.
    static void type(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        for (const QChar c : text) {
            if (c.unicode() < 0x80)
                QTest::keyClick(box, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }

    static void press(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    // A fit that fails: the library cannot write its record where a folder of that
    // name stands in place of the last fit's record.
    void failNextFit(frmModel& f)
    {
        QFile::remove(MonitorFilePath(fitFolder));
        ASSERT_TRUE(QDir(fitFolder).mkdir(QStringLiteral("monitor")));
        press(f.cmdFit);
        ASSERT_TRUE(QDir(fitFolder).rmdir(QStringLiteral("monitor")));
        ASSERT_EQ(app->Fit.FitFailed, 1);
    }

    // The line of a fit that the library stopped because M or S turned non-positive in
    // its 4th cycle, added as the fit run adds it from the library's record. The model
    // dialog refuses a held M or S that is not positive, and the library steers a free
    // one away from zero, so no fit of the simulated data ends so.
    void addNonPositiveLine()
    {
        QFile record(MonitorFilePath(fitFolder));
        ASSERT_TRUE(record.open(QIODevice::WriteOnly));
        record.write("    3.0    6.0    3.0  M or S (-)    4\r\n");
        record.close();
        AddModelHistoryRow(fitFolder, app->Mon, app->Fit, app->Work.WorkCount, 1);
    }

    std::vector<QString> handOver;
    RecordingResultWindows* results = nullptr;
};
