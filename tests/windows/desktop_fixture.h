#pragma once
// A main window built as main() builds it, but with recorders for the messages, the
// file dialogs and the modal dialogs, a temporary program folder and a temporary folder
// for the fits, and an end of the program that is only noted. Helpers open text files
// through the real dialogs.

#include "data/app_state.h"
#include "platform/grid.h"
#include "support/recording_messages.h"
#include "support/scripted_dialogs.h"
#include "support/scoped_locale.h"
#include "windows/frmData.h"
#include "windows/frmMain.h"
#include "windows/frmType.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class DesktopFixture : public testing::Test {
protected:
    DesktopFixture()
    {
        ensureApplication();
        folder = m_dir.path();
        fitFolder = m_fitDir.path();
        app = std::make_unique<AppState>();
        desktop = std::make_unique<Desktop>(
            Desktop{*app, messages, fileDialogs, folder, fitFolder, [this] { ++ended; }});
    }

    void TearDown() override
    {
        main.reset();
        QDir::setCurrent(m_startFolder);
        EXPECT_EQ(messages.unusedAnswers(), 0u);
        EXPECT_EQ(fileDialogs.unused(), 0u);
        EXPECT_EQ(modals.unused(), 0u);
    }

    // Builds and loads the main window (after any settings files were written).
    frmMain& start()
    {
        main = std::make_unique<frmMain>(*desktop);
        main->MDIForm_Load();
        main->show();
        return *main;
    }

    QString write(const QString& name, const QByteArray& bytes) const
    {
        const QString path = QDir(folder).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QString read(const QString& name) const
    {
        QFile file(QDir(folder).filePath(name));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // The data-type dialog answered in free format with these field numbers (an empty
    // text leaves the box empty), then OK.
    static ModalScript::Handler freeFormat(const QString& age, const QString& measure,
                                           const QString& weight = {}, const QString& selector = {})
    {
        return [=](QDialog& dialog) {
            auto& type = dynamic_cast<frmType&>(dialog);
            QTest::keyClicks(type.txtFeTc, age);
            QTest::keyClicks(type.txtFeYc, measure);
            QTest::keyClicks(type.txtFeWc, weight);
            QTest::keyClicks(type.txtFeSc, selector);
            type.cmdOK->click();
        };
    }

    static ModalScript::Handler cancelDialog()
    {
        return [](QDialog& dialog) {
            if (auto* const type = dynamic_cast<frmType*>(&dialog))
                type->cmdCancel->click();
            else
                dialog.reject();
        };
    }

    // File > Open of a text file, answered in free format.
    void openText(const QString& path, const QString& age = QStringLiteral("1"),
                  const QString& measure = QStringLiteral("2"))
    {
        fileDialogs.script(path);
        modals.script(freeFormat(age, measure));
        main->mnuFileItem[1]->trigger();
    }

    QString records(int count) const
    {
        QString text;
        for (int i = 1; i <= count; ++i)
            text += QStringLiteral("%1 %2\r\n").arg(i).arg(100 + i);
        return text;
    }

    frmData* data() const { return main->dataWindow(); }

    // Numbers are typed and read with a point unless a test chooses another locale.
    ScopedDefaultLocale locale{QStringLiteral("C")};
    RecordingMessages messages;
    ScriptedFileDialogs fileDialogs;
    ModalScript modals;
    QString folder;
    // Where the fitting library writes, as a running copy's own folder.
    QString fitFolder;
    std::unique_ptr<AppState> app;
    std::unique_ptr<Desktop> desktop;
    std::unique_ptr<frmMain> main;
    int ended = 0;

private:
    // No "." or "_" in the folder name: a new data set is placed in the folder cut
    // from the last path at those characters.
    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/lmsdesktopXXXXXX")};
    QTemporaryDir m_fitDir{QDir::tempPath() + QStringLiteral("/lmsfitsXXXXXX")};
    QString m_startFolder = QDir::currentPath();
};
