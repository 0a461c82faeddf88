/*
 * Asks the user where age, measure, weight and selector stand in a text file, with a preview under
 * an 80-column ruler, and stores the answer in the DataStore. The format buttons set DataFormat,
 * which decides whether cmdOK_Click runs okFree, with field numbers, or okFixed, with column
 * ranges and decimals. Both write to the store as they check and end in finish, which records the
 * optional columns; a refusal keeps the dialog open. Cancel, Esc and the title bar set
 * DataImportCancelled and clear DataOpenPath. The preview lines must be in the store before the
 * constructor runs.
 */
#include "windows/frmType.h"

#include "data/locale_numbers.h"
#include "data/text_reader.h"
#include "platform/grid.h"
#include "platform/twips.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace {

// The preview shows at most this many lines, and the ruler the first 80 columns.
constexpr int PreviewRows = MaxPreviewLines;
// The preview shows at least this many lines however low the dialog is made.
constexpr int LeastPreviewLines = 4;
// The tens digit of each column, read together with the units digit beneath: column 10 shows 1
// over 0, column 80 shows 8 over 0.
const QString RulerTens =
    QStringLiteral("00000000011111111112222222222333333333344444444445555555555666666666677777777778");
const QString RulerUnits =
    QStringLiteral("12345678901234567890123456789012345678901234567890123456789012345678901234567890");

// The message of a box checked when it loses the focus.
struct FocusCheck {
    // Object name of the box, as given in the constructor. A name that matches no box would leave
    // its check unused, with no error.
    const char* box;
    const char* message;
};
// Only the boxes for age and measure positions are listed. Weighting, selector and decimals may be
// left blank, so leaving them checks nothing.
constexpr FocusCheck FocusChecks[] = {
    {"txtFeTc", "You must enter a valid column number for age."},
    {"txtFeYc", "You must enter a valid column number for measures(y)."},
    {"txtFxTs", "Please give valid format for age."},
    {"txtFxTe", "Please give valid format for age."},
    {"txtFxYs", "Please give valid format for measures(y)."},
    {"txtFxYe", "Please give valid format for measures(y)."},
};

}  // namespace

frmType::frmType(AppState& app, Messages& messages, QWidget* parent)
    : QDialog(parent), m_app(app), m_messages(messages)
{
    setObjectName(QStringLiteral("frmType"));
    setWindowTitle(QStringLiteral("Data Type"));
    // Makes a box whose object name is its key in FocusChecks, and sends its events through
    // eventFilter. The dialog is its parent only at first: adding it to a frame's layout moves it
    // into that frame, so hiding the frame hides the box.
    const auto box = [this](const char* name) {
        auto* const edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->installEventFilter(this);
        return edit;
    };
    optFree = new QRadioButton(
        QStringLiteral("Free Format  - characters such as commas or tabs or spaces separate each field"), this);
    optFixed = new QRadioButton(QStringLiteral("Fixed Width - each field is in one column with fixed width"), this);

    picFree = new QFrame(this);
    lblFeTc = new QLabel(QStringLiteral("Column Number"), picFree);
    lblFeT = new QLabel(QStringLiteral("Age"), picFree);
    lblFeY = new QLabel(QStringLiteral("Measure"), picFree);
    lblFeW = new QLabel(QStringLiteral("Weighting"), picFree);
    lblFeS = new QLabel(QStringLiteral("Selector"), picFree);
    txtFeTc = box("txtFeTc");
    txtFeYc = box("txtFeYc");
    txtFeWc = box("txtFeWc");
    txtFeSc = box("txtFeSc");
    auto* const free = new QGridLayout(picFree);
    free->addWidget(lblFeTc, 0, 1);
    int row = 1;
    for (auto [label, edit] : {std::pair{lblFeT, txtFeTc}, {lblFeY, txtFeYc}, {lblFeW, txtFeWc},
                               {lblFeS, txtFeSc}}) {
        free->addWidget(label, row, 0);
        free->addWidget(edit, row++, 1);
    }

    picFixe = new QFrame(this);
    lblFxTs = new QLabel(QStringLiteral(" Start"), picFixe);
    lblFxTe = new QLabel(QStringLiteral(" End"), picFixe);
    lblFxTd = new QLabel(QStringLiteral("Decimal"), picFixe);
    lblFxT = new QLabel(QStringLiteral("Age"), picFixe);
    lblFxY = new QLabel(QStringLiteral("Measure"), picFixe);
    lblFxW = new QLabel(QStringLiteral("Weighting"), picFixe);
    lblFxS = new QLabel(QStringLiteral("Selector"), picFixe);
    txtFxTs = box("txtFxTs");
    txtFxTe = box("txtFxTe");
    txtFxTd = box("txtFxTd");
    txtFxYs = box("txtFxYs");
    txtFxYe = box("txtFxYe");
    txtFxYd = box("txtFxYd");
    txtFxWs = box("txtFxWs");
    txtFxWe = box("txtFxWe");
    txtFxWd = box("txtFxWd");
    txtFxSs = box("txtFxSs");
    txtFxSe = box("txtFxSe");
    auto* const fixed = new QGridLayout(picFixe);
    fixed->addWidget(lblFxTs, 0, 1);
    fixed->addWidget(lblFxTe, 0, 2);
    fixed->addWidget(lblFxTd, 0, 3);
    const QLabel* const rowLabels[] = {lblFxT, lblFxY, lblFxW, lblFxS};
    // Rows are age, measure, weighting and selector; columns are start, end and decimals. The
    // selector has no decimals box, and the loop skips the null.
    QLineEdit* const rowBoxes[4][3] = {{txtFxTs, txtFxTe, txtFxTd},
                                       {txtFxYs, txtFxYe, txtFxYd},
                                       {txtFxWs, txtFxWe, txtFxWd},
                                       {txtFxSs, txtFxSe, nullptr}};
    for (int r = 0; r < 4; ++r) {
        fixed->addWidget(const_cast<QLabel*>(rowLabels[r]), r + 1, 0);
        for (int c = 0; c < 3; ++c)
            if (rowBoxes[r][c] != nullptr)
                fixed->addWidget(rowBoxes[r][c], r + 1, c + 1);
    }

    Label1 = new QLabel(this);
    Label2 = new QLabel(this);
    // Both grids use this fixed-pitch font; with letters of different widths the ruler digits
    // would not stand over the characters they count.
    const QFont pitch = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    GrdNum = new platform::Grid(this);
    GrdNum->setObjectName(QStringLiteral("GrdNum"));
    GrdNum->setFixedRows(0);
    GrdNum->setFixedCols(1);
    GrdNum->setRowCount(2);
    GrdNum->setColCount(2);
    GrdNum->setFont(pitch);
    GrdLine = new platform::Grid(this);
    GrdLine->setObjectName(QStringLiteral("GrdLine"));
    GrdLine->setFixedRows(0);
    GrdLine->setFixedCols(1);
    GrdLine->setColCount(2);
    GrdLine->setFont(pitch);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdOK->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);

    auto* const formats = new QGroupBox(this);
    auto* const formatLayout = new QVBoxLayout(formats);
    formatLayout->addWidget(optFree);
    formatLayout->addWidget(optFixed);
    auto* const frames = new QHBoxLayout;
    frames->addWidget(picFree);
    frames->addWidget(picFixe);
    frames->addStretch();
    auto* const buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addStretch();
    frames->addLayout(buttons);
    auto* const layout = new QVBoxLayout(this);
    layout->addWidget(Label2);
    layout->addWidget(formats);
    layout->addLayout(frames);
    layout->addWidget(Label1);
    layout->addWidget(GrdNum);
    layout->addWidget(GrdLine, 1);

    // The clicked signal comes from a click and not from setChecked, so InitGrd has to set the
    // frames and DataFormat itself.
    connect(optFree, &QRadioButton::clicked, this, &frmType::optFree_Click);
    connect(optFixed, &QRadioButton::clicked, this, &frmType::optFixed_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmType::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmType::cmdCancel_Click);

    // Form_Load.
    move(platform::twipsToPixelsX(1200), platform::twipsToPixelsY(1200));
    // The rows must exist before InitGrd writes the preview lines into them.
    GrdLine->setRowCount(PreviewRows);
    InitGrd();
    // Opened with a dozen lines of the preview; on a low screen the dialog may give up
    // lines, down to a few, to stay inside the main window.
    resize(sizeHint());
    // Lowered only after the resize, because InitGrd's minimum of twelve rows is what made the
    // opening size. With a font 16 pixels high a row is 20, so the minimum falls from 240 to 80
    // pixels.
    GrdLine->setMinimumHeight(LeastPreviewLines * (QFontMetrics(GrdLine->font()).height() + 4));
    m_app.Data.DataImportCancelled = 0;
}

void frmType::InitGrd()
{
    DataStore& data = m_app.Data;
    optFree->setChecked(true);
    picFree->show();
    data.DataFormat = 1;
    optFixed->setChecked(false);
    picFixe->hide();
    Label1->setText(QStringLiteral(" Preview of file ") + data.DataOpenPath);
    Label2->setText(QStringLiteral(" \n  Please choose the Data Type that best describes your data."));

    const QFontMetrics metrics(GrdLine->font());
    // Room for the cell's own margins beyond the characters.
    const int margin = 8;
    // The ruler's 80 columns stand over the first 80 characters of every line.
    const int lineWidth = metrics.horizontalAdvance(RulerUnits) + margin;
    const int numberWidth = metrics.horizontalAdvance(QStringLiteral("000")) + margin;
    const int rowHeight = metrics.height() + 4;
    for (platform::Grid* const grid : {GrdLine, GrdNum}) {
        grid->setColWidth(1, lineWidth);
        grid->setColWidth(0, numberWidth);
        grid->setDefaultRowHeight(rowHeight);
    }
    // Room for the whole ruler and a dozen lines of the preview.
    const int gridWidth = numberWidth + lineWidth + 2 * GrdLine->table()->frameWidth()
                          + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;
    GrdLine->setMinimumSize(gridWidth, 12 * rowHeight);
    GrdNum->setMinimumWidth(gridWidth);
    for (int r = 1; r <= data.DataPreviewCount; ++r) {
        GrdLine->setText(r - 1, 0, u' ' + QString::number(r));
        GrdLine->setText(r - 1, 1, data.DataPreview[r]);
    }
    GrdNum->setText(0, 1, RulerTens);
    GrdNum->setText(1, 1, RulerUnits);
    GrdNum->setFixedHeight(2 * rowHeight + 2 * GrdNum->table()->frameWidth() + 2);
    GrdNum->table()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    GrdNum->table()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    GrdLine->setCurrentCell(0, 1);
}

// Sets the button as well, so a direct call leaves the same state as a click. Text in the frame
// now hidden stays, but OK does not read it.
void frmType::optFree_Click()
{
    optFree->setChecked(true);
    picFree->show();
    picFixe->hide();
    m_app.Data.DataFormat = 1;
}

void frmType::optFixed_Click()
{
    optFixed->setChecked(true);
    picFixe->show();
    picFree->hide();
    m_app.Data.DataFormat = 2;
}

void frmType::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // QDialog's own handling would just reject; this way Esc goes through the same steps as
        // the Cancel button.
        cmdCancel_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmType::closeEvent(QCloseEvent* event)
{
    // Closing by the title bar is a Cancel: nothing is read.
    if (result() != QDialog::Accepted) {
        // The result stays Rejected until accept() is called, so a close event that follows OK
        // leaves the flag and the path alone. After Cancel the same values are merely set again.
        m_app.Data.DataImportCancelled = 1;
        m_app.Data.DataOpenPath.clear();
    }
    QDialog::closeEvent(event);
}

void frmType::cmdCancel_Click()
{
    m_app.Data.DataImportCancelled = 1;
    m_app.Data.DataOpenPath.clear();
    reject();
}

bool frmType::eventFilter(QObject* watched, QEvent* event)
{
    auto* const edit = qobject_cast<QLineEdit*>(watched);
    if (edit != nullptr) {
        if (event->type() == QEvent::FocusIn)
            edit->selectAll();
        else if (event->type() == QEvent::FocusOut)
            checkOnFocusLoss(*edit);
    }
    return QDialog::eventFilter(watched, event);
}

// Reads a box as a whole number, or gives nothing when its text is not a number. The callers
// decide what a missing number means: a message when an age or measure position is left, or no
// weight column in okFree.
std::optional<std::int32_t> frmType::wholeNumber(const QLineEdit& box) const
{
    const auto value = parseUserNumber(box.text());
    if (!value)
        return std::nullopt;
    // Rounds to the nearest whole number, ties to even in the default mode: 2.5 gives 2 and 3.5
    // gives 4.
    const double whole = std::nearbyint(*value);
    // Numbers no column can have are kept within the 32-bit range; the checks
    // refuse them as they refuse any number out of place.
    constexpr double Largest = std::numeric_limits<std::int32_t>::max();
    // The cast is defined only inside the 32-bit range. An entry of 5000000000 becomes 2147483647,
    // which okFree refuses as a field above 30.
    return static_cast<std::int32_t>(std::clamp(whole, -Largest, Largest));
}

void frmType::checkOnFocusLoss(QLineEdit& box)
{
    // The message box takes the focus in turn; one check at a time.
    if (m_checking || !isVisible())
        return;
    for (const FocusCheck& check : FocusChecks) {
        if (box.objectName() != QLatin1String(check.box))
            continue;
        const auto number = wholeNumber(box);
        if (number && *number >= 1)
            return;
        m_checking = true;
        m_messages.show(QString::fromLatin1(check.message), ProgramTitle);
        box.clear();
        m_checking = false;
        return;
    }
}

// Returns false so that a check can show its message and end okFree or okFixed in one statement.
bool frmType::refuse(const QString& text)
{
    m_messages.show(text, ProgramTitle);
    return false;
}

void frmType::cmdOK_Click()
{
    // Format 2 is fixed width; any other value is read as free format. On false the dialog stays
    // open for correction.
    const bool stored = m_app.Data.DataFormat == 2 ? okFixed() : okFree();
    if (stored)
        accept();
}

bool frmType::okFree()
{
    DataStore& data = m_app.Data;
    // A box without a number leaves the stored field number as it was, so the test below judges
    // the store and not the box.
    if (const auto n = wholeNumber(*txtFeYc))
        data.DataFieldMeasure = *n;
    if (const auto n = wholeNumber(*txtFeTc))
        data.DataFieldAge = *n;
    if (data.DataFieldAge < 1 || data.DataFieldMeasure < 1)
        return refuse(QStringLiteral("Field number must be positive."));
    // Weight and selector are optional: only a number in the box turns the flag on, and finish
    // turns the flags into DataColumnSet.
    bool weight = false;
    if (const auto n = wholeNumber(*txtFeWc)) {
        // A field number of 0 or less would read as "no weight field" while the
        // data set counted a weight column.
        if (*n < 1)
            return refuse(QStringLiteral("Field number must be positive."));
        data.DataFieldWeight = *n;
        weight = true;
    }
    bool selector = false;
    if (const auto n = wholeNumber(*txtFeSc)) {
        if (*n < 1)
            return refuse(QStringLiteral("Field number must be positive."));
        data.DataFieldSelector = *n;
        selector = true;
    }
    // The limit is inclusive: field 30 passes and 31 is refused.
    constexpr std::int32_t MaxField = 30;
    if (data.DataFieldAge > MaxField || data.DataFieldMeasure > MaxField
        || data.DataFieldWeight > MaxField || data.DataFieldSelector > MaxField)
        return refuse(QStringLiteral("Field number exceeds 30."));
    finish(weight, selector);
    return true;
}

bool frmType::okFixed()
{
    DataStore& data = m_app.Data;
    const struct {
        QLineEdit* box;
        std::int32_t& decimals;
        const char* variable;
    } decimalBoxes[] = {
        {txtFxTd, data.DataFixAgeDecimals, "Age"},
        {txtFxYd, data.DataFixMeasureDecimals, "Measure"},
        {txtFxWd, data.DataFixWeightDecimals, "Weighting"},
    };
    for (const auto& d : decimalBoxes) {
        if (d.box->text().isEmpty())
            continue;
        const auto n = wholeNumber(*d.box);
        const QString variable = QString::fromLatin1(d.variable);
        if (!n || !ImpliedDecimalsAccepted(*n)) {
            // Beyond the range, 10 to the power of the decimals makes every value 0 or
            // no number at all.
            m_messages.show(!n ? QStringLiteral("Decimal for %1 must be numeric.").arg(variable)
                               : QStringLiteral("Decimal for %1 must be from %2 to %3.")
                                     .arg(variable)
                                     .arg(MinImpliedDecimals)
                                     .arg(MaxImpliedDecimals),
                            ProgramTitle);
            // Emptied, the box is passed over at the next OK and the stored decimals stand, unless
            // the user types a new number.
            d.box->clear();
            return false;
        }
        d.decimals = *n;
    }
    // Writes only when the box holds a number; otherwise the target keeps its value, and the tests
    // below see that value.
    const auto store = [this](QLineEdit* box, std::int32_t& target) {
        if (const auto n = wholeNumber(*box))
            target = *n;
    };
    store(txtFxTs, data.DataFixAgeStart);
    store(txtFxTe, data.DataFixAgeEnd);
    store(txtFxYs, data.DataFixMeasureStart);
    store(txtFxYe, data.DataFixMeasureEnd);
    // A column of 0 or less is no column of a line.
    if (data.DataFixAgeStart < 1 || data.DataFixAgeEnd < 1 || data.DataFixMeasureStart < 1
        || data.DataFixMeasureEnd < 1)
        return refuse(QStringLiteral("Column numbers must be positive."));
    // Start and end may be equal: 5 to 5 is a field one column wide, while 5 to 4 is refused.
    if (data.DataFixAgeEnd < data.DataFixAgeStart || data.DataFixMeasureEnd < data.DataFixMeasureStart)
        return refuse(QStringLiteral("Second column is smaller than first column."));
    bool weight = false;
    // A weight column counts only when both of its boxes have text; with one blank the pair is
    // left out without a message.
    if (!txtFxWs->text().isEmpty() && !txtFxWe->text().isEmpty()) {
        store(txtFxWs, data.DataFixWeightStart);
        store(txtFxWe, data.DataFixWeightEnd);
        if (data.DataFixWeightStart < 1 || data.DataFixWeightEnd < 1)
            return refuse(QStringLiteral("Column numbers for weighting must be positive."));
        if (data.DataFixWeightEnd < data.DataFixWeightStart)
            return refuse(QStringLiteral("Second column is smaller than first column."));
        weight = true;
    }
    bool selector = false;
    if (!txtFxSs->text().isEmpty() && !txtFxSe->text().isEmpty()) {
        store(txtFxSs, data.DataFixSelectorStart);
        store(txtFxSe, data.DataFixSelectorEnd);
        if (data.DataFixSelectorStart < 1 || data.DataFixSelectorEnd < 1)
            return refuse(QStringLiteral("Column numbers for selector must be positive."));
        if (data.DataFixSelectorEnd < data.DataFixSelectorStart)
            return refuse(QStringLiteral("Second column is smaller than first column."));
        selector = true;
    }
    finish(weight, selector);
    return true;
}

// Records which optional columns the file has: DataColumnSet is 1 for weight plus 2 for selector,
// so both give 3 and neither gives 0. Without a weight column WorkWeightMode is left as it was.
void frmType::finish(bool weight, bool selector)
{
    DataStore& data = m_app.Data;
    // A weight column starts with its weights rescaled to sum to the sample size.
    if (weight && selector) {
        data.DataColumnSet = 3;
        m_app.Work.WorkWeightMode = 2;
    } else if (selector) {
        data.DataColumnSet = 2;
    } else if (weight) {
        data.DataColumnSet = 1;
        m_app.Work.WorkWeightMode = 2;
    } else {
        data.DataColumnSet = 0;
    }
}
