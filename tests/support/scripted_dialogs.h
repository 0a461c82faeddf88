#pragma once
// Answers for the prompts of the windows in tests: the file dialogs return scripted
// paths (or a cancellation), and every modal dialog or message box is handed to a
// scripted handler that drives the real widgets. An unscripted prompt fails the test.

#include "platform/file_dialog.h"
#include "platform/modal.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QString>

#include <deque>
#include <functional>
#include <optional>

// The one application object of a test program, made at the first use.
inline void ensureApplication()
{
    if (QApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "lms_tests";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
        QApplication::setApplicationDisplayName(QStringLiteral("LMStavoli"));
    }
}

class ScriptedFileDialogs : public platform::FileDialogs {
public:
    // The path the next dialog returns; nothing is a cancellation. A save dialog
    // returns it with the filter entry filterIndex (0-based) chosen, or the preselected
    // entry when that is negative.
    void script(const std::optional<QString>& answer, int filterIndex = -1)
    {
        m_answers.push_back({!answer.has_value(), answer.value_or(QString()), filterIndex});
    }

    std::optional<QString> getOpenFileName(const platform::FileDialogRequest& request) override
    {
        return answer(request);
    }
    std::optional<QString> getSaveFileName(const platform::FileDialogRequest& request) override
    {
        return answer(request);
    }
    std::optional<platform::FileDialogChoice> chooseSaveFile(const platform::FileDialogRequest& request) override
    {
        const int filterIndex = m_answers.empty() ? -1 : m_answers.front().filterIndex;
        const std::optional<QString> path = answer(request);
        if (!path)
            return std::nullopt;
        return platform::FileDialogChoice{*path, filterIndex >= 0 ? filterIndex : request.filterIndex};
    }

    const std::vector<platform::FileDialogRequest>& requests() const { return m_requests; }
    std::size_t unused() const { return m_answers.size(); }

private:
    std::optional<QString> answer(const platform::FileDialogRequest& request)
    {
        m_requests.push_back(request);
        if (m_answers.empty()) {
            ADD_FAILURE() << "unscripted file dialog: " << request.title.toStdString();
            return std::nullopt;
        }
        const Answer next = m_answers.front();
        m_answers.pop_front();
        if (next.cancelled)
            return std::nullopt;
        return next.path;
    }

    struct Answer {
        bool cancelled;
        QString path;
        int filterIndex;
    };
    std::deque<Answer> m_answers;
    std::vector<platform::FileDialogRequest> m_requests;
};

// Installs itself as the modal handler for its lifetime.
class ModalScript {
public:
    using Handler = std::function<void(QDialog&)>;

    ModalScript()
    {
        m_previous = platform::setModalHandler([this](QDialog& dialog) { handle(dialog); });
    }
    ~ModalScript() { platform::setModalHandler(m_previous); }
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    void script(Handler handler) { m_handlers.push_back(std::move(handler)); }
    std::size_t unused() const { return m_handlers.size(); }
    int shown() const { return m_shown; }

private:
    void handle(QDialog& dialog)
    {
        ++m_shown;
        if (m_handlers.empty()) {
            ADD_FAILURE() << "unscripted dialog: " << dialog.windowTitle().toStdString();
            return;
        }
        Handler handler = std::move(m_handlers.front());
        m_handlers.pop_front();
        handler(dialog);
    }

    std::deque<Handler> m_handlers;
    platform::ModalHandler m_previous;
    int m_shown = 0;
};
