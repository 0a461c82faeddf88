#pragma once
// The About box: the program's title and purpose, credits and acknowledgements.

#include <QDialog>

class QLabel;
class QPushButton;

class frmAbout : public QDialog {
    Q_OBJECT
public:
    frmAbout(const QString& appTitle, QWidget* parent = nullptr);

    QLabel* lblAbout;
    QLabel* lblAcknow;
    QPushButton* Command1;
};
