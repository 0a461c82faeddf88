// The data window's Edit commands on a grid in memory: deleting whole records or
// values of a page, whole columns from the header row, the select-all mark, and the
// save items and refit warning that every change brings.

#include "model/data_edit.h"
#include "model/fit_data.h"

#include "support/record_store.h"
#include "support/recording_host.h"
#include "support/recording_messages.h"
#include "support/scoped_locale.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::ElementsAre;

class DataEdit : public testing::Test {
protected:
    // Records 1..n with age i, measurement 100 + i, weight 1 and label "g" + i % 2.
    void load(int n)
    {
        for (int i = 1; i <= n; ++i)
            addRecord(app->Data, i, 100 + i, 1.0, QStringLiteral("g%1").arg(i % 2));
        showPage(1);
    }

    void showPage(int page)
    {
        app->Data.DataPage = page;
        FillDataPage(app->Data, grid);
    }

    // A mouse press that selects rows r1..r2 and columns c1..c2 of the page.
    void press(int r1, int c1, int r2, int c2)
    {
        grid.setCurrentCell(r1, c1);
        grid.setSelection(r1, c1, r2, c2);
        NoteGridSelection(app->Data, grid);
    }

    // A press on the header cells of columns c1..c2: the page's whole columns.
    void pressHeader(int c1, int c2)
    {
        grid.setSelection(1, c1, DataGridRows - 1, c2);
        NoteGridSelection(app->Data, grid, true, false);
    }

    void cut() { EditCutData(*app, grid, clipboard, messages, host, sel().first, sel().second); }
    void clear() { EditClearData(*app, grid, messages, host, sel().first, sel().second); }
    void copy() { EditCopyData(app->Data, grid, clipboard, sel().first, sel().second); }
    std::pair<std::int16_t&, std::int16_t&> sel() { return {app->Data.DataSelRow, app->Data.DataSelCol}; }

    ScopedDefaultLocale locale{QStringLiteral("C")};
    std::unique_ptr<AppState> app = emptyDataSet();
    MemoryGrid grid{DataGridRows, DataGridCols};
    MemoryClipboard clipboard;
    RecordingMessages messages;
    RecordingHost host;
};

TEST_F(DataEdit, PagesOfTwentyRecords)
{
    load(45);
    app->Data.DataSelectAll = 1;
    showPage(3);
    EXPECT_EQ(grid.text(1, 0), QStringLiteral("41"));
    EXPECT_EQ(grid.text(5, 1), QStringLiteral("45.00"));
    EXPECT_EQ(grid.text(5, 4), QStringLiteral("g1"));
    EXPECT_EQ(grid.text(6, 1), QString());  // past the last record
    EXPECT_EQ(grid.text(20, 0), QStringLiteral("60"));
    // Another page is a new selection: its first cell, and Select All no longer holds.
    EXPECT_EQ(app->Data.DataSelectAll, 0);
    EXPECT_EQ(app->Data.DataSelRow, 1);
    EXPECT_EQ(app->Data.DataSelCol, 1);
    EXPECT_EQ(PageOfRecord(20), 1);
    EXPECT_EQ(PageOfRecord(21), 2);
    EXPECT_EQ(RowOfRecord(45, PageOfRecord(45)), 5);
}

TEST_F(DataEdit, CutOfWholeRecordsPastTheLastRemovesOnlyThoseThatExist)
{
    load(45);
    showPage(3);
    press(3, 1, 10, 4);
    // The grid shows the masked values; the clipboard carries the records' own digits,
    // and the rows past the last record as the grid shows them (empty).
    EXPECT_TRUE(grid.selectionText().startsWith(QStringLiteral("43.00\t143.00\t1.00\tg1\r44.00")));
    cut();
    EXPECT_EQ(app->Data.DataRowCount, 42);
    EXPECT_EQ(clipboard.text(), QStringLiteral("43\t143\t1\tg1\r44\t144\t1\tg0\r45\t145\t1\tg1")
                                    + QStringLiteral("\r\t\t\t").repeated(5));
    EXPECT_EQ(app->Data.DataAge[42], 42.0);
    EXPECT_EQ(app->Data.DataAge[43], MissingValue);
    EXPECT_EQ(app->Work.WorkCount, 42);
}

TEST_F(DataEdit, DeletedRecordsLetTheFollowingMoveUp)
{
    load(60);
    press(5, 1, 6, 4);
    clear();
    const DataStore& d = app->Data;
    EXPECT_EQ(d.DataRowCount, 58);
    EXPECT_EQ(d.DataAge[4], 4.0);
    EXPECT_EQ(d.DataAge[5], 7.0);
    EXPECT_EQ(d.DataMeasure[58], 160.0);
    EXPECT_EQ(d.DataSelector[5], QStringLiteral("g1"));
    for (const std::int32_t k : {59, 60}) {
        EXPECT_EQ(d.DataAge[k], MissingValue);
        EXPECT_EQ(d.DataMeasure[k], MissingValue);
        EXPECT_EQ(d.DataWeight[k], MissingValue);
        EXPECT_TRUE(d.DataSelector[k].isEmpty());
    }
    EXPECT_EQ(grid.text(5, 1), QStringLiteral("7.00"));  // the page shows the moved records
    EXPECT_FALSE(clipboard.text().has_value());           // Clear leaves the clipboard alone
}

TEST_F(DataEdit, SomeColumnsBecomeMissingAndTheRecordsStay)
{
    load(60);
    press(5, 2, 6, 3);
    clear();
    const DataStore& d = app->Data;
    EXPECT_EQ(d.DataRowCount, 60);
    for (const std::int32_t k : {5, 6}) {
        EXPECT_EQ(d.DataAge[k], double(k));
        EXPECT_EQ(d.DataMeasure[k], MissingValue);
        EXPECT_EQ(d.DataWeight[k], MissingValue);
    }
    EXPECT_EQ(d.DataMeasure[7], 107.0);
    EXPECT_EQ(grid.text(5, 2), QString());
    EXPECT_EQ(app->Work.WorkCount, 58);  // no measurement: out of the working set
}

TEST_F(DataEdit, HeaderPressCopiesTheColumnOfEveryRecord)
{
    load(25);
    app->Data.DataMeasure[3] = MissingValue;
    showPage(2);  // the copy is of every record, not only the page shown
    pressHeader(2, 2);
    copy();
    QString want;
    for (int i = 1; i <= 25; ++i)
        want += (i == 3 ? QString() : QString::number(100 + i)) + u'\r';
    EXPECT_EQ(clipboard.text(), want);
    EXPECT_EQ(app->Data.DataRowCount, 25);

    pressHeader(2, 4);  // several columns: TAB between fields
    copy();
    EXPECT_TRUE(clipboard.text()->startsWith(QStringLiteral("101\t1\tg1\r102\t1\tg0\r")));
}

// The grid rounds to its mask; Copy and Cut carry every digit of the records, with the
// user's decimal separator, from a selection of the page and from whole columns.
TEST_F(DataEdit, CopyCarriesEveryDigitTheGridRounds)
{
    const struct {
        const char* locale;
        const char *grid1, *grid2, *copied;
    } cases[] = {
        {"C", "72.635", "57.26", "72.63536\t57.259525\r0.0027\t1E-07"},
        {"de_DE", "72,635", "57,26", "72,63536\t57,259525\r0,0027\t1E-07"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        const ScopedDefaultLocale user{QString::fromLatin1(c.locale)};
        app = emptyDataSet();
        addRecord(app->Data, 72.63536, 57.259525, 1.0);
        addRecord(app->Data, 0.0027, 1e-7, 1.0);
        showPage(1);
        EXPECT_EQ(grid.text(1, 1), QString::fromLatin1(c.grid1));
        EXPECT_EQ(grid.text(1, 2), QString::fromLatin1(c.grid2));
        press(1, 1, 2, 2);
        copy();
        EXPECT_EQ(clipboard.text(), QString::fromLatin1(c.copied));
        pressHeader(1, 2);
        copy();
        EXPECT_EQ(clipboard.text(), QString::fromLatin1(c.copied) + u'\r');
        press(1, 1, 2, 2);
        cut();
        EXPECT_EQ(clipboard.text(), QString::fromLatin1(c.copied));
    }
}

TEST_F(DataEdit, HeaderPressOverAllColumnsClearsTheDataSet)
{
    load(30);
    pressHeader(1, 4);
    clear();
    EXPECT_EQ(app->Data.DataRowCount, 0);
    EXPECT_EQ(app->Data.DataAge[1], MissingValue);
    EXPECT_EQ(app->Data.DataSelectAll, 0);
    EXPECT_EQ(grid.text(1, 1), QString());
    EXPECT_EQ(app->Work.WorkCount, 0);
}

TEST_F(DataEdit, HeaderPressOnTheSelectorEmptiesEveryLabelAndRebuildsTheGroups)
{
    load(30);
    app->Data.DataColumnSet = 2;
    PrepareFitData(*app, 1);
    ASSERT_EQ(app->Data.DataGroupCount, 2);
    pressHeader(4, 4);
    clear();
    for (int i = 1; i <= 30; ++i)
        EXPECT_TRUE(app->Data.DataSelector[i].isEmpty()) << i;
    EXPECT_EQ(app->Data.DataGroupCount, 1);  // the one empty label
    EXPECT_EQ(app->Data.DataAge[30], 30.0);
}

TEST_F(DataEdit, SelectAllDoesNotOutliveTheNextSelection)
{
    load(30);
    SelectAllData(app->Data, grid);
    copy();  // every record, all four columns
    EXPECT_EQ(clipboard.text()->count(u'\r'), 30);
    EXPECT_TRUE(clipboard.text()->startsWith(QStringLiteral("1\t101\t1\tg1\r")));
    press(4, 2, 4, 2);  // a click on one cell
    clear();
    EXPECT_EQ(app->Data.DataRowCount, 30);
    EXPECT_EQ(app->Data.DataMeasure[4], MissingValue);
    for (int i = 1; i <= 30; ++i) {
        EXPECT_EQ(app->Data.DataAge[i], double(i));
        if (i != 4) {
            EXPECT_EQ(app->Data.DataMeasure[i], 100.0 + i) << i;
        }
    }
}

TEST_F(DataEdit, SelectAllThenCutTakesTheWholeDataSet)
{
    load(30);
    SelectAllData(app->Data, grid);
    cut();
    EXPECT_EQ(app->Data.DataRowCount, 0);
    EXPECT_EQ(app->Data.DataSelectAll, 0);
    EXPECT_EQ(clipboard.text()->count(u'\r'), 30);
    // Without the grid's marking (the grid lost the focus) the mark does not apply.
    load(30);
    SelectAllData(app->Data, grid);
    grid.setHighlight(false);
    press(2, 1, 2, 1);
    SelectAllData(app->Data, grid);
    grid.setSelection(2, 1, 2, 1);
    clear();
    EXPECT_EQ(app->Data.DataRowCount, 30);
    EXPECT_EQ(app->Data.DataAge[2], MissingValue);
}

TEST_F(DataEdit, EveryChangeTurnsTheSaveItemsOffAndWarnsOnceAfterAFit)
{
    load(30);
    app->Fit.FitDone = 1;
    press(3, 2, 3, 2);
    // Cut's text is on the clipboard while the warning is on the screen.
    std::optional<QString> clipboardDuringWarning;
    messages.whileShown = [&] { clipboardDuringWarning = clipboard.text(); };
    cut();
    EXPECT_EQ(clipboardDuringWarning, QStringLiteral("103"));
    press(2, 1, 2, 1);
    clear();
    EXPECT_THAT(messages.texts(), ElementsAre(RefitWarning));
    EXPECT_EQ(app->Fit.FitDone, 0);
    EXPECT_THAT(host.calls, ElementsAre("DisableSaveItems", "RefreshAfterDataChange", "DisableSaveItems",
                                        "DisableSaveItems", "RefreshAfterDataChange"));
    EXPECT_EQ(app->Data.DataSaved, 0);
    EXPECT_EQ(app->Data.DataState, 1);  // the working set was rebuilt
}

TEST_F(DataEdit, ASelectionBelowTheLastRecordDeletesNothing)
{
    load(45);
    showPage(3);
    press(7, 1, 9, 4);  // records 47 to 49
    const std::uint64_t generation = app->Work.WorkGeneration;
    cut();
    EXPECT_EQ(app->Data.DataRowCount, 45);
    EXPECT_EQ(app->Work.WorkGeneration, generation);
    EXPECT_THAT(host.calls, ElementsAre("DisableSaveItems"));  // Cut's own, as always
    EXPECT_EQ(clipboard.text(), grid.selectionText());
}

// Text for other programs: every line end the data commands or a pasted text may hold
// becomes the platform's, once; TABs and the cells' text stay.
TEST(ClipboardText, EveryLineEndBecomesThePlatformsOnce)
{
    const QString n = PlatformLineEnd;
    const struct {
        QString text, want;
    } cases[] = {
        {QStringLiteral("1.00\t2.00\r3.00\t4.00\r"), QStringLiteral("1.00\t2.00") + n + QStringLiteral("3.00\t4.00") + n},
        {QStringLiteral("a\r\nb"), QStringLiteral("a") + n + QStringLiteral("b")},
        {QStringLiteral("a\nb\n"), QStringLiteral("a") + n + QStringLiteral("b") + n},
        {QStringLiteral("a\r\rb"), QStringLiteral("a") + n + n + QStringLiteral("b")},  // an empty line stays
        {QStringLiteral("a\n\rb"), QStringLiteral("a") + n + n + QStringLiteral("b")},
        {QStringLiteral("5.00"), QStringLiteral("5.00")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(WithPlatformLineEnds(c.text), c.want);
    }
}

}  // namespace
