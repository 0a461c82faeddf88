/*
 * Shows a read-only summary of the data on two tabs, one for the file as read and one for the
 * working set. BuildDataSummary supplies the values once, in the constructor, and the rest of the
 * code only lays them out in two four-column grids. The view also decides what is visible:
 * fixedFormat governs the column positions, and an empty list caption hides its list. Nothing
 * refreshes later, so a new summary needs a new dialog.
 */
#include "windows/frmSummary.h"

#include "model/data_summary.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

frmSummary::frmSummary(AppState& app, DataChangeHost& host, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSummary"));
    setWindowTitle(QStringLiteral("Summary"));
    // The view is a local: the labels and lists take their texts from it here, and neither it nor
    // app nor host is kept.
    const SummaryView v = BuildDataSummary(app, host);

    SSTab1 = new QTabWidget(this);
    auto* const original = new QWidget;
    auto* const o = new QGridLayout(original);
    const auto label = [](const QString& text, QWidget* parent) { return new QLabel(text, parent); };
    lblFile1 = label(QStringLiteral("File"), original);
    lblFile2 = label(v.file, original);
    // Lets the user select the file text with the mouse and copy it.
    lblFile2->setTextInteractionFlags(Qt::TextSelectableByMouse);
    o->addWidget(lblFile1, 0, 0);
    o->addWidget(lblFile2, 0, 1, 1, 3);
    lblStart = label(QStringLiteral("Start"), original);
    lblEnd = label(QStringLiteral("End"), original);
    lblScale = label(v.scaleHeading, original);
    o->addWidget(lblStart, 1, 1);
    o->addWidget(lblEnd, 1, 2);
    o->addWidget(lblScale, 1, 3);
    // Start and end columns apply only to fixed width data, so the headings follow the same flag
    // as the cells in layoutRow.
    lblStart->setVisible(v.fixedFormat);
    lblEnd->setVisible(v.fixedFormat);
    // A row of the layout table: the variable's name, its first and last column
    // (fixed format only), and its decimals or field number.
    const auto layoutRow = [&](int r, const SummaryLayoutRow& row, QLabel*& name, QLabel*& start,
                               QLabel*& end, QLabel*& last) {
        // The pointers come in by reference, so each call sets four label members of the dialog.
        name = label(row.name, original);
        start = label(row.start, original);
        end = label(row.end, original);
        last = label(row.last, original);
        o->addWidget(name, r, 0);
        o->addWidget(start, r, 1);
        o->addWidget(end, r, 2);
        o->addWidget(last, r, 3);
        start->setVisible(v.fixedFormat);
        end->setVisible(v.fixedFormat);
    };
    layoutRow(2, v.age, lblAge1, lblAge2, lblAge3, lblAge4);
    layoutRow(3, v.measure, lblMeasure1, lblMeasure2, lblMeasure3, lblMeasure4);
    layoutRow(4, v.weight, lblWeight1, lblWeight2, lblWeight3, lblWeight4);
    layoutRow(5, v.selector, lblSelect1, lblSelect2, lblSelect3, lblSelect4);

    const auto valueRow = [&](QGridLayout* grid, QWidget* parent, int r, const QString& caption,
                              const QString& value, QLabel*& c1, QLabel*& c2) {
        c1 = label(caption, parent);
        c2 = label(value, parent);
        // Caption and value take two grid columns each, to fit the four columns of the layout
        // table above.
        grid->addWidget(c1, r, 0, 1, 2);
        grid->addWidget(c2, r, 2, 1, 2);
    };
    valueRow(o, original, 6, QStringLiteral("Number of Total Records"), v.records, lblRecord1, lblRecord2);
    valueRow(o, original, 7, QStringLiteral("Number of Missing Points"), v.missing, lblMs1, lblMs2);
    valueRow(o, original, 8, QStringLiteral("Number of Groups"), v.groups, lblGroup1, lblGroup2);
    lblCode = label(v.groupListCaption, original);
    lstCode = new QListWidget(original);
    for (const QString& g : v.groupList)
        lstCode->addItem(g);
    o->addWidget(lblCode, 9, 0, 1, 2, Qt::AlignTop);
    o->addWidget(lstCode, 9, 2, 1, 2);
    // An empty caption is the view's sign for no list; caption and list box are hidden together.
    lblCode->setVisible(!v.groupListCaption.isEmpty());
    lstCode->setVisible(!v.groupListCaption.isEmpty());
    // Row 10 lies below the last used row, 9, and takes up spare height so that the rows stay
    // together at the top.
    o->setRowStretch(10, 1);
    SSTab1->addTab(original, QStringLiteral("Original Data"));

    auto* const lms = new QWidget;
    auto* const w = new QGridLayout(lms);
    valueRow(w, lms, 0, QStringLiteral("Number of Positive Points"), v.positive, lbln1, lbln2);
    valueRow(w, lms, 1, v.distinctCaption, v.distinct, lblnc1, lblnc2);
    valueRow(w, lms, 2, v.ageRangeCaption, v.ageRange, lblRangT1, lblRangT2);
    valueRow(w, lms, 3, v.measureRangeCaption, v.measureRange, lblRangY1, lblRangY2);
    valueRow(w, lms, 4, QStringLiteral("Number of Groups"), v.workGroups, lblGroupSe1, lblGroupSe2);
    lblSeCode = label(v.workGroupListCaption, lms);
    lstSeCode = new QListWidget(lms);
    for (const QString& g : v.workGroupList)
        lstSeCode->addItem(g);
    w->addWidget(lblSeCode, 5, 0, 1, 2, Qt::AlignTop);
    w->addWidget(lstSeCode, 5, 2, 1, 2);
    lblSeCode->setVisible(!v.workGroupListCaption.isEmpty());
    lstSeCode->setVisible(!v.workGroupListCaption.isEmpty());
    w->setRowStretch(6, 1);
    SSTab1->addTab(lms, QStringLiteral("LMS Data"));

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    auto* const buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    auto* const layout = new QVBoxLayout(this);
    layout->addWidget(SSTab1);
    layout->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
}
