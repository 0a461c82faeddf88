/*
 * Each check branches on DataLoadError first, so a failed read is tested only for its messages
 * and, after a full read, its zero record count. Both targets give every reader call a new message
 * counter, because the expected counts cover one call. They start the full read only after a
 * preview without error.
 */
#pragma once
// What the text data reader must leave after the preview and the full read of any
// file, shared by the free- and fixed-format fuzz targets.

#include "data/app_state.h"
#include "data/text_reader.h"
#include "fuzz_support.h"

#include <cmath>

namespace fuzz {

inline void checkPreview(const DataStore& d, const CountingMessages& messages)
{
    if (d.DataLoadError != 0) {
        require(messages.shown == 1, "a preview that failed did not say so once");
        return;
    }
    require(messages.shown == 0, "a preview that was read showed a message");
    require(d.DataPreviewCount >= 0 && d.DataPreviewCount <= MaxPreviewLines, "preview count out of range");
    require(d.DataSeparator >= 0 && d.DataSeparator <= 4, "no separator code");
    require(d.DataDecimalComma == 0 || d.DataDecimalComma == 1, "decimal-comma flag not 0 or 1");
    for (std::int32_t n = 1; n <= d.DataPreviewCount; ++n)
        require(d.DataPreview[n].size() <= MaxPreviewLineBytes, "a preview line longer than its cap");
}

inline void checkRecords(const DataStore& d, const CountingMessages& messages)
{
    if (d.DataLoadError != 0) {
        // Unlike the preview, a failed full read may show several messages.
        require(messages.shown >= 1, "a read that failed did not say so");
        require(d.DataRowCount == 0, "a read that failed counts records");
        return;
    }
    require(d.DataRowCount >= 1 && d.DataRowCount <= MaxRecords, "record count out of range");
    require(d.DataPath == d.DataOpenPath, "a read file did not become the data set's path");
    for (std::int32_t i = 1; i <= d.DataRowCount; ++i) {
        // One of the two may be missing: an age without a measurement passes, a record lacking
        // both fails.
        require(!isMissing(d.DataAge[i]) || !isMissing(d.DataMeasure[i]), "a record without age and measurement");
        // Missing values go through this test too, so their marker must itself be a finite number.
        require(std::isfinite(d.DataAge[i]) && std::isfinite(d.DataMeasure[i]) && std::isfinite(d.DataWeight[i]),
                "a value that is not finite");
        require(d.DataRowNo[i] == i, "a record out of its place");
    }
}

}  // namespace fuzz
