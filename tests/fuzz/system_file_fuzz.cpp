// Fuzz target of the System File reader: any bytes as a ".lms" file. A file is read
// with counts that fit their arrays and a model the refit can run, or refused with one
// message and the records left as they were (system_file_invariants.h, shared with the
// damaged-file test). A file that is read is written again and read back: the records,
// their labels and the groups must come back as they were.

#include "data/data_columns.h"
#include "data/start_defaults.h"
#include "data/system_file.h"
#include "fuzz_support.h"
#include "system_file_invariants.h"

#include <memory>

namespace {

// What File > Open does to the data set once the file has been read in full, before
// the file's contents take its place.
void startNewDataSet(AppState& app)
{
    DataStore& data = app.Data;
    data.DataFormat = 0;
    data.DataSourceName = QStringLiteral("Not specified");
    ClearData(data, app.Work);
    SetDefaultColumnNames(data);
    ResetDataLayout(data, app.Work);
}

// Saves what was read, as File > Save would after the refit (the stored curves and
// z-scores stand for the refit's), and reads the file back.
void requireRoundTrip(AppState& app)
{
    static const std::unique_ptr<AppState> back = std::make_unique<AppState>();
    app.Fit.FitUsed.WorkGeneration = app.Work.WorkGeneration;
    const QString path = fuzz::folder().filePath(QStringLiteral("written.lms"));
    fuzz::CountingMessages messages;
    fuzz::require(WriteSystemFile(path, app, messages), "a file that was read could not be written");
    fuzz::require(ReadSystemFile(path, *back, messages, [] { startNewDataSet(*back); }),
                  "a written file could not be read back");

    const DataStore& d = app.Data;
    const DataStore& b = back->Data;
    fuzz::require(b.DataRowCount == d.DataRowCount, "the records changed in number");
    const bool weights = (d.DataColumnSet & 1) != 0;
    const bool labels = (d.DataColumnSet & 2) != 0;
    for (std::int32_t i = 1; i <= d.DataRowCount; ++i) {
        fuzz::require(b.DataAge[i] == d.DataAge[i] && b.DataMeasure[i] == d.DataMeasure[i],
                      "an age or measurement changed");
        fuzz::require(!weights || b.DataWeight[i] == d.DataWeight[i], "a weight changed");
        fuzz::require(!labels || b.DataSelector[i] == d.DataSelector[i], "a label changed");
    }
    fuzz::require(b.DataGroupFilter == d.DataGroupFilter && b.DataColumnSet == d.DataColumnSet,
                  "the group filter or the columns changed");
    if (d.DataGroupFilter == 1) {
        fuzz::require(b.DataGroupCount == d.DataGroupCount, "the groups changed in number");
        for (std::int32_t g = 1; g <= d.DataGroupCount; ++g)
            fuzz::require(b.DataGroups[g] == d.DataGroups[g] && b.DataGroupChosen[g] == d.DataGroupChosen[g],
                          "a group changed");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    AppState& app = fuzz::state();
    // The program sets its defaults before it reads any file; an old file without the
    // header keeps them (the fitting limits among them), and they are saved with it.
    static const bool defaultsSet = [&app] {
        SetStartupDefaults(app);
        return true;
    }();
    (void)defaultsSet;
    const QString path = fuzz::writeInput(QStringLiteral("input.lms"), data, size);
    const filetest::RecordsBefore before = filetest::recordsBefore(app);
    fuzz::CountingMessages messages;
    const bool read = ReadSystemFile(path, app, messages, [&app] { startNewDataSet(app); });
    const std::string fault = filetest::systemFileReadFault(before, app, read, messages.shown);
    if (!fault.empty())
        fuzz::fail(fault);
    if (read)
        requireRoundTrip(app);
    return 0;
}
