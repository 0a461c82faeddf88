#pragma once
// The one way logic and windows show a message or ask a question. The windows answer
// with message boxes; tests with a recorder that keeps what was shown.

#include "platform/cell_text.h"

#include <QString>

// Titles the program names. An empty title shows the application's own title.
inline const QString ProgramTitle = QStringLiteral("LMStavoli");
inline const QString TextEditorTitle = QStringLiteral("Text Editor");

// The program's title with its version: the About box shows it and the program's own
// files carry it as their first line.
inline const QString AppTitle = QStringLiteral("LMStavoli version 2.54");

// Messages that quote what the user typed, pasted or named (a value, a path) quote at
// most this many characters: the box stays within a small screen.
inline constexpr qsizetype MostQuotedChars = 200;

// A user's text as a message quotes it: its first line, cut to its first
// MostQuotedChars characters, with "…" where anything was left out.
inline QString QuotedText(const QString& text)
{
    const QString line = FirstLine(text);
    if (line.size() == text.size() && line.size() <= MostQuotedChars)
        return text;
    return line.left(MostQuotedChars) + QChar(0x2026);
}

class Messages {
public:
    enum class Icon { Exclamation, None };
    enum class Buttons { OkCancel, YesNo, YesNoCancel };
    enum class Answer { Ok, Cancel, Yes, No };

    virtual ~Messages() = default;

    // A failure, a refused input or a notice, with one OK button. Almost all carry the
    // exclamation icon; an unexpected run-time error in the Fit button shows none.
    virtual void show(const QString& text, const QString& title = {},
                      Icon icon = Icon::Exclamation) = 0;

    // A question, without icon; the answer is the button pressed. A box closed without
    // a button answers Cancel, or No where it has no Cancel.
    virtual Answer ask(const QString& text, Buttons buttons, const QString& title = ProgramTitle) = 0;
};
