#pragma once
// Messages for tests: keeps every message and question in the order shown and answers
// the questions from a script. A question the test did not script fails the test.

#include "data/messages.h"

#include <gtest/gtest.h>

#include <QString>

#include <cstddef>
#include <deque>
#include <functional>
#include <initializer_list>
#include <vector>

class RecordingMessages : public Messages {
public:
    struct Entry {
        QString text;
        QString title;
        bool question = false;
        Icon icon = Icon::None;          // messages only
        Buttons buttons = Buttons::YesNo;  // questions only
        Answer answer = Answer::Ok;        // what the question was answered
    };

    // Answers for the coming questions, in order.
    void script(std::initializer_list<Answer> answers)
    {
        m_answers.insert(m_answers.end(), answers.begin(), answers.end());
    }

    void show(const QString& text, const QString& title, Icon icon) override
    {
        m_entries.push_back({text, title, false, icon, Buttons::YesNo, Answer::Ok});
        if (whileShown)
            whileShown();
    }

    Answer ask(const QString& text, Buttons buttons, const QString& title) override
    {
        Answer answer = buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
        if (m_answers.empty()) {
            ADD_FAILURE() << "unscripted question: " << text.toStdString();
        } else {
            answer = m_answers.front();
            m_answers.pop_front();
        }
        m_entries.push_back({text, title, true, Icon::None, buttons, answer});
        if (whileShown)
            whileShown();
        return answer;
    }

    // Runs as each message is shown: a test lets it do what a real message box does to
    // the program around it, such as taking the focus.
    std::function<void()> whileShown;

    // Forgets what was shown so far.
    void clear() { m_entries.clear(); }

    const std::vector<Entry>& entries() const { return m_entries; }

    // The texts shown or asked, in order.
    std::vector<QString> texts() const
    {
        std::vector<QString> all;
        for (const Entry& e : m_entries)
            all.push_back(e.text);
        return all;
    }

    // Scripted answers that no question used.
    std::size_t unusedAnswers() const { return m_answers.size(); }

private:
    std::vector<Entry> m_entries;
    std::deque<Answer> m_answers;
};
