// The data-type dialog's checks: field numbers and column ranges refused with their
// messages, the dialog kept open, and the layout stored on OK.

#include "desktop_fixture.h"

namespace {

// Each test gets its own dialog, because the test framework builds a new fixture and runs SetUp
// before every test. Values and messages left by one test therefore don't reach the dialog of the
// next.
class DataTypeDialog : public DesktopFixture {
protected:
    void SetUp() override
    {
        // The path must be non-empty here, or the later check that Cancel empties it would hold
        // with nothing done.
        app->Data.DataOpenPath = QStringLiteral("/data/boys.txt");
        dialog = std::make_unique<frmType>(*app, messages);
        // Shown without its own event loop, so control returns to the test, which fills the boxes
        // and clicks the buttons itself.
        dialog->show();
        // Qt moves the keyboard focus only within the active window. Without this the test of a
        // box losing the focus might see no focus change.
        QApplication::setActiveWindow(dialog.get());
    }

    // Replaces the content of a box by key events, as a user would. The keys are inserted into
    // whatever the box holds, so it is cleared first; an empty text just leaves it empty.
    void type(QLineEdit* box, const QString& text)
    {
        box->clear();
        QTest::keyClicks(box, text);
    }

    std::unique_ptr<frmType> dialog;
};

TEST_F(DataTypeDialog, FreeFormatStoresFieldsAndWeighting)
{
    type(dialog->txtFeTc, QStringLiteral("1"));
    type(dialog->txtFeYc, QStringLiteral("2"));
    type(dialog->txtFeWc, QStringLiteral("3"));
    type(dialog->txtFeSc, QStringLiteral("abc"));  // not a number: no selector column
    dialog->cmdOK->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    const DataStore& d = app->Data;
    EXPECT_EQ(d.DataFormat, 1);
    EXPECT_EQ(d.DataFieldAge, 1);
    EXPECT_EQ(d.DataFieldMeasure, 2);
    EXPECT_EQ(d.DataFieldWeight, 3);
    EXPECT_EQ(d.DataFieldSelector, 0);
    // 1 goes with the weight field given here; the fixed format that ends without a weight column
    // expects 0.
    EXPECT_EQ(d.DataColumnSet, 1);
    EXPECT_EQ(app->Work.WorkWeightMode, 2);
    EXPECT_EQ(d.DataImportCancelled, 0);
    EXPECT_TRUE(messages.entries().empty());
}

TEST_F(DataTypeDialog, RefusedFreeFormatsKeepTheDialogOpen)
{
    // Each row has one field at fault: an empty age, 0 and -3 are not positive, and 31 is the
    // first number above the limit of 30.
    const struct {
        const char *age, *measure, *weight, *selector, *message;
    } cases[] = {
        {"", "2", "", "", "Field number must be positive."},
        {"1", "2", "0", "", "Field number must be positive."},
        {"1", "2", "", "-3", "Field number must be positive."},
        {"1", "2", "31", "", "Field number exceeds 30."},
        {"1", "31", "", "", "Field number exceeds 30."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.age << "|" << c.measure << "|" << c.weight << "|" << c.selector);
        // Zeroed for each row, so that nothing stored for the row before can stand in for a box
        // this row leaves empty.
        app->Data.DataFieldAge = app->Data.DataFieldMeasure = 0;
        app->Data.DataFieldWeight = app->Data.DataFieldSelector = 0;
        type(dialog->txtFeTc, QString::fromLatin1(c.age));
        type(dialog->txtFeYc, QString::fromLatin1(c.measure));
        type(dialog->txtFeWc, QString::fromLatin1(c.weight));
        type(dialog->txtFeSc, QString::fromLatin1(c.selector));
        const auto before = messages.entries().size();
        dialog->cmdOK->click();
        EXPECT_TRUE(dialog->isVisible());
        // The first three rows expect the same text, so the last message proves something only if
        // this click added one. The assertion also keeps back() from being called on an empty
        // list.
        ASSERT_GT(messages.entries().size(), before);
        EXPECT_EQ(messages.entries().back().text, QString::fromLatin1(c.message));
        EXPECT_EQ(messages.entries().back().title, QStringLiteral("LMStavoli"));
    }
    // Cancel after a refused OK: nothing is read.
    dialog->cmdCancel->click();
    EXPECT_EQ(app->Data.DataImportCancelled, 1);
    EXPECT_TRUE(app->Data.DataOpenPath.isEmpty());
}

TEST_F(DataTypeDialog, RefusedFixedFormatsNameTheirVariable)
{
    dialog->optFixed->click();
    // The choice is stored on the click itself, before OK.
    EXPECT_EQ(app->Data.DataFormat, 2);
    // Columns are start and end pairs. The wrong-order message is the same for age (5 to 3),
    // weight (12 to 9) and selector (14 to 13), while the one for numbers that are not positive
    // names weighting or selector but not age.
    const struct {
        const char *ts, *te, *td, *ys, *ye, *ws, *we, *ss, *se, *message;
    } cases[] = {
        {"5", "3", "", "6", "8", "", "", "", "", "Second column is smaller than first column."},
        {"0", "3", "", "6", "8", "", "", "", "", "Column numbers must be positive."},
        {"-2", "3", "", "6", "8", "", "", "", "", "Column numbers must be positive."},
        {"1", "3", "x", "6", "8", "", "", "", "", "Decimal for Age must be numeric."},
        // 10 to the power -400 or 400 would make every value no number, or 0.
        {"1", "3", "-400", "6", "8", "", "", "", "", "Decimal for Age must be from 0 to 15."},
        {"1", "3", "16", "6", "8", "", "", "", "", "Decimal for Age must be from 0 to 15."},
        {"1", "3", "-1", "6", "8", "", "", "", "", "Decimal for Age must be from 0 to 15."},
        {"1", "3", "", "6", "8", "0", "9", "", "", "Column numbers for weighting must be positive."},
        {"1", "3", "", "6", "8", "12", "9", "", "", "Second column is smaller than first column."},
        {"1", "3", "", "6", "8", "", "", "-1", "4", "Column numbers for selector must be positive."},
        {"1", "3", "", "6", "8", "", "", "14", "13", "Second column is smaller than first column."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        for (QLineEdit* const box : {dialog->txtFxTs, dialog->txtFxTe, dialog->txtFxTd, dialog->txtFxYs,
                                     dialog->txtFxYe, dialog->txtFxWs, dialog->txtFxWe, dialog->txtFxSs,
                                     dialog->txtFxSe})
            box->clear();
        app->Data.DataFixAgeStart = app->Data.DataFixAgeEnd = 0;
        dialog->txtFxTs->setText(QString::fromLatin1(c.ts));
        dialog->txtFxTe->setText(QString::fromLatin1(c.te));
        dialog->txtFxTd->setText(QString::fromLatin1(c.td));
        dialog->txtFxYs->setText(QString::fromLatin1(c.ys));
        dialog->txtFxYe->setText(QString::fromLatin1(c.ye));
        dialog->txtFxWs->setText(QString::fromLatin1(c.ws));
        dialog->txtFxWe->setText(QString::fromLatin1(c.we));
        dialog->txtFxSs->setText(QString::fromLatin1(c.ss));
        dialog->txtFxSe->setText(QString::fromLatin1(c.se));
        dialog->cmdOK->click();
        EXPECT_TRUE(dialog->isVisible());
        ASSERT_FALSE(messages.entries().empty());
        EXPECT_EQ(messages.entries().back().text, QString::fromLatin1(c.message));
    }
    EXPECT_TRUE(dialog->txtFxTd->text().isEmpty());  // emptied by its own message

    // A weight start without an end reads no weight column, without a word.
    for (QLineEdit* const box : {dialog->txtFxWs, dialog->txtFxWe, dialog->txtFxSs, dialog->txtFxSe})
        box->clear();
    // Age 1 to 3 and measure 6 to 8 still stand from the last row, so the missing weight end is
    // all that is incomplete.
    dialog->txtFxWs->setText(QStringLiteral("10"));
    const auto before = messages.entries().size();
    dialog->cmdOK->click();
    EXPECT_FALSE(dialog->isVisible());
    // The refused rows left their messages in the list, so the count is compared rather than
    // expected to be 0.
    EXPECT_EQ(messages.entries().size(), before);
    EXPECT_EQ(app->Data.DataColumnSet, 0);
}

// Covers both ends of the accepted range, 15 for age and 0 for measure; their neighbours 16 and -1
// are refused in the test above.
TEST_F(DataTypeDialog, ImpliedDecimalsFromZeroToFifteenAreStored)
{
    dialog->optFixed->click();
    dialog->txtFxTs->setText(QStringLiteral("1"));
    dialog->txtFxTe->setText(QStringLiteral("3"));
    dialog->txtFxTd->setText(QStringLiteral("15"));
    dialog->txtFxYs->setText(QStringLiteral("5"));
    dialog->txtFxYe->setText(QStringLiteral("8"));
    dialog->txtFxYd->setText(QStringLiteral("0"));
    dialog->cmdOK->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(messages.entries().empty());
    EXPECT_EQ(app->Data.DataFixAgeDecimals, 15);
    EXPECT_EQ(app->Data.DataFixMeasureDecimals, 0);
}

// No button is clicked here: moving the focus is what starts the check, and its message is worded
// differently from those of OK.
TEST_F(DataTypeDialog, ABadFieldNumberIsEmptiedWhenTheBoxLosesTheFocus)
{
    dialog->txtFeTc->setFocus();
    QTest::keyClicks(dialog->txtFeTc, QStringLiteral("0"));
    dialog->txtFeYc->setFocus();
    ASSERT_EQ(messages.entries().size(), 1u);
    EXPECT_EQ(messages.entries()[0].text, QStringLiteral("You must enter a valid column number for age."));
    EXPECT_TRUE(dialog->txtFeTc->text().isEmpty());
    QTest::keyClicks(dialog->txtFeYc, QStringLiteral("2"));
    // Going back to age takes the focus from the measure box, which has its own content checked;
    // the count staying at 1 shows that 2 passed.
    dialog->txtFeTc->setFocus();
    EXPECT_EQ(messages.entries().size(), 1u);  // 2 is a valid field number
}

}  // namespace
