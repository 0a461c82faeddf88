/*
 * Shows five names of the data set in edit boxes and writes them back together on OK. LoadRename
 * supplies the starting texts, and ApplyRename either takes all the boxes or answers with a
 * refusal text, which is shown while the dialog stays open for another try.
 */
#include "windows/frmRename.h"

#include "model/data_rename.h"
#include "windows/dialog_buttons.h"
#include "windows/dialog_controls.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmRename::frmRename(AppState& app, DataChangeHost& host, Messages& messages, QWidget* parent)
    : QDialog(parent), m_app(app), m_host(host), m_messages(messages)
{
    setObjectName(QStringLiteral("frmRename"));
    setWindowTitle(QStringLiteral("Rename "));
    auto* const grid = new QGridLayout(this);
    // Creates one label and box, stores them in the members passed by reference and appends them
    // as a new grid row, so the order of the calls below is the order on screen.
    const auto row = [&](const char* caption, QLabel*& label, QLineEdit*& box, const QString& text) {
        label = new QLabel(QString::fromLatin1(caption), this);
        box = new QLineEdit(this);
        box->setMaxLength(RenameBoxLength(text));
        // Room for a new name, and for a longer one read from the data up to twice that.
        const QString room = text.size() > RenameMaxLength ? text.left(2 * RenameMaxLength)
                                                           : QString(RenameMaxLength, u'n');
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance(room + QStringLiteral("nn")));
        box->setText(text);
        selectAllOnFocus(box);
        // Read once, before either widget is added: adding the label raises rowCount(), and a
        // second reading would put the box one row lower.
        const int r = grid->rowCount();
        grid->addWidget(label, r, 0);
        grid->addWidget(box, r, 1);
    };
    const RenameNames names = LoadRename(app.Data);
    row("Age", lblT, txtT, names.age);
    row("Measure", lblY, txtY, names.measure);
    row("Weighting", lblW, txtW, names.weight);
    row("Selector", lblS, txtS, names.selector);
    row("Project", lblP, txtP, names.project);
    auto* const buttons = MakeOkCancelRow(this, cmdOK, cmdCancel);
    cmdOK->setDefault(true);
    grid->addLayout(buttons, grid->rowCount(), 0, 1, 2);
    connect(cmdOK, &QPushButton::clicked, this, &frmRename::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);  // Esc too
}

void frmRename::cmdOK_Click()
{
    // An empty answer means the names were accepted. The texts go in the order age, measure,
    // weighting, selector, project.
    const QString refusal =
        ApplyRename(m_app, {txtT->text(), txtY->text(), txtW->text(), txtS->text(), txtP->text()}, m_host);
    if (!refusal.isEmpty()) {
        m_messages.show(refusal, ProgramTitle);
        txtP->setFocus();
        return;
    }
    accept();
}
