/*
 * Builds a dialog of three exclusive radio buttons and keeps the chosen weighting mode in m_mode
 * until OK. The constructor wires the buttons before it checks the one for the current working
 * mode, so that first check also fills m_mode. Only OK passes the mode on to the data.
 */
#include "windows/frmWeight.h"

#include "model/data_weighting.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

frmWeight::frmWeight(AppState& app, DataChangeHost& host, QWidget* parent)
    : QDialog(parent), m_app(app), m_host(host)
{
    setObjectName(QStringLiteral("frmWeight"));
    setWindowTitle(QStringLiteral("Weighting"));
    optNo = new QRadioButton(QStringLiteral("Ignore Sample Weights"), this);
    optUnscale = new QRadioButton(QStringLiteral("Leave Sample Weights Unscaled"), this);
    optSum = new QRadioButton(QStringLiteral("Scale Sample Weights to Sum to Sample Size"), this);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setDefault(true);
    auto* const layout = new QVBoxLayout(this);
    for (QRadioButton* const option : {optNo, optUnscale, optSum})
        layout->addWidget(option);
    auto* const buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    layout->addLayout(buttons);
    // toggled also fires for the button being switched off, so only the button going on may write
    // m_mode.
    connect(optNo, &QRadioButton::toggled, this, [this](bool on) { if (on) m_mode = WeightsIgnored; });
    connect(optUnscale, &QRadioButton::toggled, this, [this](bool on) { if (on) m_mode = WeightsUnscaled; });
    connect(optSum, &QRadioButton::toggled, this, [this](bool on) { if (on) m_mode = WeightsScaled; });
    connect(cmdOK, &QPushButton::clicked, this, &frmWeight::cmdOK_Click);
    // Must follow the connects above: setChecked sets m_mode through them. A mode outside the
    // three checks no button and leaves m_mode at 0.
    switch (app.Work.WorkWeightMode) {
    case WeightsIgnored: optNo->setChecked(true); break;
    case WeightsUnscaled: optUnscale->setChecked(true); break;
    case WeightsScaled: optSum->setChecked(true); break;
    default: break;
    }
}

void frmWeight::cmdOK_Click()
{
    ApplyWeighting(m_app, m_mode, m_host);
    accept();
}
