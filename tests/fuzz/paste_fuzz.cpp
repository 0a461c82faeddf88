// Fuzz target of Edit > Paste: any text pasted in one of twelve locales at any cell of
// any page, over 0 to 63 records already there (with or without weight and selector
// columns, weighted or not). After every paste: at most 100,000 records, every number
// finite or missing, the records before the paste's first record untouched, and the
// working set exactly the usable records, in record order, with their values and range.
//
// A paste that asks about fields that did not read and is cancelled changes no record.
//
// Input: byte 0 the locale, bytes 1-2 the page, byte 3 the row, byte 4 the column (bit
// 7: OK to the question, else Cancel), byte 5 the records already there and their
// columns, then the text (UTF-8, or Latin-1 when bit 7 of byte 0 is set).

#include "data/clipboard.h"
#include "data/data_columns.h"
#include "data/data_grid.h"
#include "fuzz_support.h"
#include "model/data_paste.h"
#include "model/fit_data.h"
#include "support/recording_host.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr std::size_t ParameterBytes = 6;

// Decimal points and commas, grouping by dot, comma, blank, apostrophe and narrow
// no-break space, and digits the toolkit may read in other scripts.
const std::array<const char*, 12> Locales = {"C",     "en_US", "de_DE", "fr_FR", "de_CH", "ru_RU",
                                             "ar_EG", "hi_IN", "fa_IR", "ja_JP", "pt_BR", "sv_SE"};

bool missingOrFinite(double v) { return v == MissingValue || std::isfinite(v); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < ParameterBytes)
        return 0;
    static const std::unique_ptr<AppState> app = std::make_unique<AppState>();
    static MemoryGrid grid(DataGridRows, DataGridCols);
    QLocale::setDefault(QLocale(QString::fromLatin1(Locales[(data[0] & 0x7F) % Locales.size()])));
    const bool latin1 = (data[0] & 0x80) != 0;
    const std::int32_t page = 1 + ((data[1] << 8) | data[2]) % PageOfRecord(MaxRecords);
    const int row = 1 + data[3] % (DataGridRows - 1);
    const int column = 1 + data[4] % 4;
    const std::int32_t existing = data[5] & 0x3F;
    const bool weightColumn = (data[5] & 0x40) != 0;
    const bool selectorColumn = (data[5] & 0x80) != 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + ParameterBytes),
                           static_cast<qsizetype>(size - ParameterBytes));

    // The records there before: ages and measurements from the record number, some
    // missing, weights 1 or 0, labels of three groups.
    DataStore& store = app->Data;
    WorkState& work = app->Work;
    ClearData(store, work);
    ResetDataLayout(store, work);
    for (std::int32_t i = 1; i <= existing; ++i) {
        store.DataAge[i] = i % 7 == 0 ? MissingValue : 0.5 * i;
        store.DataMeasure[i] = i % 11 == 0 ? MissingValue : 50.0 + i;
        store.DataWeight[i] = weightColumn && i % 5 == 0 ? 0.0 : 1.0;
        store.DataSelector[i] = selectorColumn ? QString::number(i % 3) : QString();
        store.DataRowNo[i] = i;
    }
    store.DataRowCount = existing;
    store.DataColumnSet = static_cast<std::int16_t>((weightColumn ? 1 : 0) + (selectorColumn ? 2 : 0));
    work.WorkWeightMode = weightColumn ? 1 : 0;
    PrepareFitData(*app, selectorColumn ? 1 : 0);
    std::vector<double> agesBefore(store.DataAge.begin(), store.DataAge.begin() + existing + 1);
    std::vector<double> measuresBefore(store.DataMeasure.begin(), store.DataMeasure.begin() + existing + 1);

    store.DataPage = page;
    FillDataPage(store, grid);
    grid.setCurrentCell(row, column);
    MemoryClipboard clipboard;
    clipboard.setText(latin1 ? QString::fromLatin1(bytes) : QString::fromUtf8(bytes));
    fuzz::CountingMessages messages;
    messages.answer = (data[4] & 0x80) != 0 ? Messages::Answer::Ok : Messages::Answer::Cancel;
    RecordingHost host;
    EditPasteData(*app, grid, clipboard, messages, host);
    if (messages.asked > 0 && messages.answer == Messages::Answer::Cancel) {
        fuzz::require(store.DataRowCount == existing && host.calls.empty(), "a cancelled paste changed the data");
        for (std::int32_t i = 1; i <= existing; ++i)
            fuzz::require(store.DataAge[i] == agesBefore[static_cast<std::size_t>(i)]
                              && store.DataMeasure[i] == measuresBefore[static_cast<std::size_t>(i)],
                          "a cancelled paste changed a record");
    }

    fuzz::require(store.DataRowCount >= existing && store.DataRowCount <= MaxRecords, "record count out of range");
    const std::int32_t first = RecordOfRow(page, row);
    for (std::int32_t i = 1; i <= store.DataRowCount; ++i) {
        fuzz::require(missingOrFinite(store.DataAge[i]) && missingOrFinite(store.DataMeasure[i])
                          && missingOrFinite(store.DataWeight[i]),
                      "a number neither finite nor missing");
        if (i < first && i <= existing)
            fuzz::require(store.DataAge[i] == agesBefore[static_cast<std::size_t>(i)],
                          "a record before the paste changed");
    }
    // No fit was made, so no refit warning: at most "Data not copied completely.".
    fuzz::require(messages.shown <= 1, "more than one message");

    // The working set: every usable record, in order, with its values (no limits and
    // no group filter are set here).
    std::int32_t j = 0;
    double low = 0, high = 0;
    for (std::int32_t i = 1; i <= store.DataRowCount; ++i) {
        const double age = store.DataAge[i];
        const double measure = store.DataMeasure[i];
        if (age == MissingValue || measure == MissingValue || measure <= 0.0
            || (work.WorkWeightMode > 0 && store.DataWeight[i] <= 0.0))
            continue;
        ++j;
        fuzz::require(j <= work.WorkCount, "a usable record left out of the working set");
        fuzz::require(work.WorkRowNo[j] == i && work.WorkAge[j] == age && work.WorkMeasure[j] == measure,
                      "a working record that is not its data record");
        low = j == 1 ? age : std::min(low, age);
        high = j == 1 ? age : std::max(high, age);
    }
    fuzz::require(j == work.WorkCount, "a working record that is not usable");
    if (j > 0)
        fuzz::require(work.WorkAgeMin == low && work.WorkAgeMax == high, "the working age range is wrong");
    fuzz::require(store.DataState == 1, "the working set was not marked for new starting curves");
    return 0;
}
