#pragma once
// The data-type dialog: the first lines of a text data file with a column ruler, and
// the layout the user gives it: free format by field numbers or fixed format by
// columns and implied decimals, with the optional weight and selector variables.
// Shown modal by the File menu's text data road; OK stores the layout for the reader.

#include "data/app_state.h"
#include "data/messages.h"

#include <QDialog>

#include <cstdint>
#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace platform { class Grid; }

class frmType : public QDialog {
    Q_OBJECT
public:
    frmType(AppState& app, Messages& messages, QWidget* parent = nullptr);

    void InitGrd();
    void optFree_Click();
    void optFixed_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

    QRadioButton* optFree;
    QRadioButton* optFixed;
    QFrame* picFree;
    QLabel* lblFeTc;
    QLabel* lblFeT;
    QLabel* lblFeY;
    QLabel* lblFeW;
    QLabel* lblFeS;
    QLineEdit* txtFeTc;
    QLineEdit* txtFeYc;
    QLineEdit* txtFeWc;
    QLineEdit* txtFeSc;
    QFrame* picFixe;
    QLabel* lblFxTs;
    QLabel* lblFxTe;
    QLabel* lblFxTd;
    QLabel* lblFxT;
    QLabel* lblFxY;
    QLabel* lblFxW;
    QLabel* lblFxS;
    QLineEdit* txtFxTs;
    QLineEdit* txtFxTe;
    QLineEdit* txtFxTd;
    QLineEdit* txtFxYs;
    QLineEdit* txtFxYe;
    QLineEdit* txtFxYd;
    QLineEdit* txtFxWs;
    QLineEdit* txtFxWe;
    QLineEdit* txtFxWd;
    QLineEdit* txtFxSs;
    QLineEdit* txtFxSe;
    QLabel* Label1;
    QLabel* Label2;
    platform::Grid* GrdNum;
    platform::Grid* GrdLine;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The box's number in the user's locale rounded to a whole number (halves to
    // even), or nothing when it holds no number.
    std::optional<std::int32_t> wholeNumber(const QLineEdit& box) const;
    // A box that must hold a field or column number of at least 1, checked when it
    // loses the focus: otherwise its message, and the box is emptied.
    void checkOnFocusLoss(QLineEdit& box);
    bool okFree();
    bool okFixed();
    bool refuse(const QString& text);
    void finish(bool weight, bool selector);

    AppState& m_app;
    Messages& m_messages;
    bool m_checking = false;
};
