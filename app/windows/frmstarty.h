#pragma once
// The splash window: shows the program's name for a moment while the message loop
// runs, then shows the main window (whose loading is the program's start-up) and closes.

#include <QWidget>

class frmMain;

class frmstarty : public QWidget {
    Q_OBJECT
public:
    // How long the splash window stays, in elapsed milliseconds.
    static constexpr int ShowMilliseconds = 2000;

    explicit frmstarty(frmMain& main);

    // Centre, show, wait while yielding to the message loop, show the main window,
    // close. The wait is shorter in tests.
    void Form_Load(int waitMilliseconds = ShowMilliseconds);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    frmMain& m_main;
};
