/*
 * Asks for a record number and sends the data window to that record. The number is rounded,
 * brought into range and kept in the store's DataGotoRow, which is then passed to GotoDataRow. A
 * number below 1 gives a message and leaves the dialog open.
 */
#include "windows/frmGo.h"

#include "data/locale_numbers.h"
#include "platform/twips.h"
#include "windows/frmData.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include <cmath>
#include <limits>

frmGo::frmGo(frmData& data, DataStore& store, Messages& messages)
    : QDialog(&data), m_data(data), m_store(store), m_messages(messages)
{
    setObjectName(QStringLiteral("frmGo"));
    setWindowTitle(QStringLiteral("Go to "));
    lblGo = new QLabel(QStringLiteral("Go to Record Number"), this);
    txtGo = new QLineEdit(this);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdOK->setDefault(true);
    auto* const layout = new QGridLayout(this);
    layout->addWidget(lblGo, 0, 0);
    layout->addWidget(txtGo, 0, 1);
    layout->addWidget(cmdOK, 1, 0);
    layout->addWidget(cmdCancel, 1, 1);
    connect(cmdOK, &QPushButton::clicked, this, &frmGo::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Lets eventFilter select the whole text whenever the box gains the focus, so that typing
    // replaces the old number.
    txtGo->installEventFilter(this);
    move(platform::twipsToPixelsX(4200), platform::twipsToPixelsY(1800));
}

void frmGo::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool frmGo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtGo && event->type() == QEvent::FocusIn)
        txtGo->selectAll();
    // The focus event is passed on, not consumed, so the box still handles it itself.
    return QDialog::eventFilter(watched, event);
}

void frmGo::cmdOK_Click()
{
    if (const auto value = parseUserNumber(txtGo->text())) {
        // Halves go to the even neighbour. A number beyond any record is taken as past
        // the end of the data, below any record as outside the range.
        const double whole = std::nearbyint(*value);
        // The limits are compared as doubles before the cast, because converting a double that
        // does not fit an int32 is undefined.
        if (whole > static_cast<double>(std::numeric_limits<std::int32_t>::max()))
            m_store.DataGotoRow = std::numeric_limits<std::int32_t>::max();
        else if (whole < static_cast<double>(std::numeric_limits<std::int32_t>::min()))
            m_store.DataGotoRow = 0;
        else
            m_store.DataGotoRow = static_cast<std::int32_t>(whole);
    }
    // The check sees the rounded number: 0.5 becomes 0 and is refused, while 0.6 becomes 1 and
    // passes.
    if (m_store.DataGotoRow < 1) {
        m_messages.show(QStringLiteral("Record number outside valid range."), ProgramTitle);
        return;
    }
    // Anything past the end becomes the row just after the last record: with 120 records, 500
    // becomes 121.
    if (m_store.DataGotoRow > m_store.DataRowCount)
        m_store.DataGotoRow = m_store.DataRowCount + 1;
    m_data.GotoDataRow(m_store.DataGotoRow);
    accept();
}
