/*
 * Fills a small dialog in its constructor: two text labels in a column above an OK button that
 * accepts it, sized to its contents and then centred.
 */
#include "windows/frmAbout.h"

#include "windows/screen_centre.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmAbout::frmAbout(const QString& appTitle, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About LMStavoli"));
    lblAbout = new QLabel(this);
    lblAcknow = new QLabel(this);
    Command1 = new QPushButton(QStringLiteral("OK"), this);
    // Enter presses OK, while Escape closes the dialog through QDialog itself.
    Command1->setDefault(true);
    // The label's own font is copied and only its point size changed, so the family and style stay
    // as they were.
    QFont aboutFont = lblAbout->font();
    aboutFont.setPointSize(12);
    lblAbout->setFont(aboutFont);
    QFont acknowFont = lblAcknow->font();
    acknowFont.setPointSize(10);
    lblAcknow->setFont(acknowFont);
    const QChar lf = u'\n';
    // The two line feeds at the end leave a gap above the acknowledgements.
    lblAbout->setText(appTitle + QStringLiteral(", compiled on 21 July 2011.") + lf
                      + QStringLiteral("A program for calculating age-related reference centiles "
                                       "using the LMS method.")
                      + lf + QStringLiteral("Centile curves by penalised likelihood: L, M and S "
                                            "as cubic smoothing splines of age.")
                      + lf + QStringLiteral("Desktop program in C++ and Qt.") + lf + lf);
    lblAcknow->setText(QStringLiteral("Acknowledgements to:") + lf
                       + QStringLiteral("the authors of the LMS method for centile estimation,") + lf
                       + QStringLiteral("and everyone whose reference data tested this program."));
    lblAbout->setWordWrap(true);
    auto* const layout = new QVBoxLayout(this);
    layout->addWidget(lblAbout);
    layout->addWidget(lblAcknow);
    layout->addWidget(Command1, 0, Qt::AlignRight);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
    // The size is settled before centring, since a later resize would leave the dialog off centre.
    adjustSize();
    centreOnScreen(*this);
}
