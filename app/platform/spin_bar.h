#pragma once
// A scroll bar used as the arrows of a number box. Its owner may end the repeat of the
// press that is stepping it, from its own action handler: a step the box cannot take
// is undone there and the arrow, still held, steps no more.

#include <QScrollBar>

class SpinBar : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

    // The press repeats no more; the next press steps again.
    void stopRepeat() { setRepeatAction(SliderNoAction); }
};
