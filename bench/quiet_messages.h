#pragma once
// Messages for a benchmark that drives the program's fit without a window: nothing is
// shown and every question is answered OK.

#include "data/messages.h"

#include <QString>

class QuietMessages : public Messages {
public:
    void show(const QString&, const QString&, Icon) override {}
    Answer ask(const QString&, Buttons, const QString&) override { return Answer::Ok; }
};
