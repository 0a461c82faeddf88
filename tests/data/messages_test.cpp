// The recorder stands in for the message boxes in every test of logic and windows:
// it must keep what was shown in order and answer exactly as scripted.

#include "support/recording_messages.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

using Answer = Messages::Answer;
using Buttons = Messages::Buttons;
using Icon = Messages::Icon;

TEST(RecordingMessages, KeepsMessagesWithTitleAndIcon)
{
    RecordingMessages recorder;
    // The calls go through the base class, as in code that knows only Messages; the recorder
    // itself is used just for looking at the result.
    Messages& messages = recorder;
    messages.show(QStringLiteral("There is no text on the Clipboard"), ProgramTitle);
    messages.show(QStringLiteral("Error encountered in opening file."), TextEditorTitle);
    messages.show(QStringLiteral("Error occurred in closing file."));
    // The empty title is passed only to reach the icon argument.
    messages.show(QStringLiteral("Error number 11: Division by zero"), {}, Icon::None);

    const auto& e = recorder.entries();
    // Fatal on purpose: with fewer entries the indexing below would read past the end.
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].title, QStringLiteral("LMStavoli"));
    EXPECT_EQ(e[1].title, QStringLiteral("Text Editor"));
    EXPECT_TRUE(e[2].title.isEmpty());  // the application's title
    EXPECT_EQ(e[2].icon, Icon::Exclamation);
    EXPECT_EQ(e[3].icon, Icon::None);
    for (const auto& entry : e)
        EXPECT_FALSE(entry.question);
}

TEST(RecordingMessages, AnswersQuestionsInScriptOrder)
{
    RecordingMessages recorder;
    // Answers are handed out front to back, one for each question, whatever its text: the second
    // question gets No.
    recorder.script({Answer::Ok, Answer::No, Answer::Cancel});
    Messages& messages = recorder;

    EXPECT_EQ(messages.ask(QStringLiteral("Exit without saving the data?"), Buttons::OkCancel),
              Answer::Ok);
    EXPECT_EQ(messages.ask(QStringLiteral("File a.lms exists - overwrite?"), Buttons::YesNo),
              Answer::No);
    EXPECT_EQ(messages.ask(QStringLiteral("Including window border in copied image?"),
                           Buttons::YesNoCancel),
              Answer::Cancel);

    const auto& e = recorder.entries();
    ASSERT_EQ(e.size(), 3u);
    EXPECT_TRUE(e[1].question);
    EXPECT_EQ(e[1].buttons, Buttons::YesNo);
    EXPECT_EQ(e[1].answer, Answer::No);
    EXPECT_EQ(e[2].title, ProgramTitle);  // questions carry the program's name by default
    // A leftover answer would mean that a question the test counted on was never asked.
    EXPECT_EQ(recorder.unusedAnswers(), 0u);
}

TEST(RecordingMessages, UnscriptedQuestionFailsAndDeclines)
{
    RecordingMessages recorder;
    Messages& messages = recorder;
    // Both start as Ok, which neither refusal returns, so the checks at the end prove that ask()
    // came back with an answer.
    Answer overwrite = Answer::Ok;
    Answer exitAnswer = Answer::Ok;
    // Passes only if the statement raises exactly one non-fatal failure containing this text. The
    // non-fatal form is needed because the fatal one cannot use local variables such as overwrite.
    EXPECT_NONFATAL_FAILURE(
        overwrite = messages.ask(QStringLiteral("File b.txt exists - overwrite?"), Buttons::YesNo),
        "unscripted question");
    EXPECT_NONFATAL_FAILURE(
        exitAnswer = messages.ask(QStringLiteral("Exit without saving the data?"), Buttons::OkCancel),
        "unscripted question");
    // Declining is the answer that loses nothing.
    EXPECT_EQ(overwrite, Answer::No);
    // The refusal follows the buttons on offer: No for a yes/no question, Cancel where there is OK
    // and Cancel.
    EXPECT_EQ(exitAnswer, Answer::Cancel);
}

}  // namespace
