#pragma once
// The record store and everything about the current data set: its columns, names,
// text-file layout, groups, counters, paths and data-window state.
// Filled by the record readers, the data window and the data dialogs; read by all.

#include "data/shared_types.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

// Lines of a text data file that the data-type dialog previews.
inline constexpr std::int32_t MaxPreviewLines = 1000;

struct DataStore {
    // DataState: 2 data loaded or edited, working set not rebuilt; 1 working set
    // rebuilt, starting curves stale; 0 starting curves current.
    std::int32_t DataState = 0;

    // Record columns, indexes 0..MaxRecords (allocated once, never resized), records
    // 1..DataRowCount; element 0 unused. -999 is a missing number.
    std::vector<double> DataAge = std::vector<double>(RecordSlots);
    std::vector<double> DataMeasure = std::vector<double>(RecordSlots);
    std::vector<double> DataWeight = std::vector<double>(RecordSlots);
    std::vector<QString> DataSelector = std::vector<QString>(RecordSlots);  // empty = no label
    std::vector<std::int32_t> DataRowNo = std::vector<std::int32_t>(RecordSlots);  // always i
    std::int32_t DataRowCount = 0;

    QString DataNameAge;
    QString DataNameMeasure;
    QString DataNameWeight;
    QString DataNameSelector;

    // Bit 0 (1) a weight column, bit 1 (2) a selector column.
    std::int16_t DataColumnSet = 0;
    std::int16_t DataGroupFilter = 0;  // 1 = only the chosen groups enter the working set

    // Ranges over every usable record before the age and measurement limits.
    double DataAgeMin = 0.0;
    double DataAgeMax = 0.0;
    double DataMeasureMin = 0.0;
    double DataMeasureMax = 0.0;

    // Groups: distinct trimmed labels 1..DataGroupCount in ascending character-code
    // order, and their choice (1 chosen, 0 not); indexes 0..MaxRecords.
    std::vector<QString> DataGroups = std::vector<QString>(RecordSlots);
    std::vector<std::int32_t> DataGroupChosen = std::vector<std::int32_t>(RecordSlots);
    std::int32_t DataGroupCount = 0;
    // Resized to 0..DataGroupCount: the list before BuildGroupList ran.
    std::vector<QString> DataGroupsOld = std::vector<QString>(1);
    // Resized to 0..DataGroupCount; labels 1..DataChosenGroupCount, in list order.
    std::vector<QString> DataChosenGroups = std::vector<QString>(1);
    std::int32_t DataChosenGroupCount = 0;

    // Records left out by ExtractFitData: age or measurement missing, measurement <= 0,
    // weight <= 0 while the weights are used.
    std::int32_t DataMissingCount = 0;
    std::int32_t DataNonPositiveCount = 0;
    std::int32_t DataBadWeightCount = 0;

    // The last text data file read: numeric fields holding a digit that the user's
    // locale could not read as a number (a file written with another decimal point),
    // and non-empty lines passed over as having neither age nor measurement.
    std::int32_t DataUnreadNumberCount = 0;
    std::int32_t DataSkippedLineCount = 0;
    // Of the unread fields, those that read with the other decimal separator.
    std::int32_t DataOtherSeparatorCount = 0;

    // Layout of the text data file: 0 none, 1 free format, 2 fixed format.
    std::int32_t DataFormat = 0;
    // SeparatorCode of free-format lines: 0 none found, 1 blank, 2 TAB, 3 comma, 4 semicolon.
    std::int16_t DataSeparator = 0;
    // Non-zero: "," is the decimal point of the program's own file being read.
    std::int16_t DataDecimalComma = 0;
    // Free format: field numbers 1..30; 0 = no weight (selector) field.
    std::int32_t DataFieldAge = 0;
    std::int32_t DataFieldMeasure = 0;
    std::int32_t DataFieldWeight = 0;
    std::int32_t DataFieldSelector = 0;
    // Fixed format: first and last column (1-based, inclusive); 0 = no such columns.
    std::int32_t DataFixAgeStart = 0;
    std::int32_t DataFixAgeEnd = 0;
    std::int32_t DataFixMeasureStart = 0;
    std::int32_t DataFixMeasureEnd = 0;
    std::int32_t DataFixWeightStart = 0;
    std::int32_t DataFixWeightEnd = 0;
    std::int32_t DataFixSelectorStart = 0;
    std::int32_t DataFixSelectorEnd = 0;
    // Fixed format: implied decimals.
    std::int32_t DataFixAgeDecimals = 0;
    std::int32_t DataFixMeasureDecimals = 0;
    std::int32_t DataFixWeightDecimals = 0;
    // Lines 1..DataPreviewCount of the file being opened; element 0 unused.
    std::array<QString, MaxPreviewLines + 1> DataPreview{};
    std::int32_t DataPreviewCount = 0;

    QString DataOpenPath;    // the file being opened or saved; empty between File roads
    QString DataPath;        // the current data set's file, or its folder and "new"
    QString DataFolder;      // folder part of DataPath
    QString DataSourceName;  // data file named in a System File's description
    std::int32_t DataLoadError = 0;        // 1 = the last read failed; the road stops
    std::int32_t DataImportCancelled = 0;  // 1 = the data-type dialog was cancelled
    std::int16_t DataFromSysFile = 0;      // 1 = the data came from a System File
    std::int16_t DataSaved = 0;            // 1 = saved since the last change

    // Data window: the page shown (1-based, 20 records a page), the record last asked
    // for, the cell being edited and the first selected cell of the last mouse press
    // (grid rows 1..20, columns 1 age, 2 measurement, 3 weight, 4 selector; 0 = header).
    std::int32_t DataPage = 0;
    std::int32_t DataGotoRow = 0;
    std::int16_t DataEditRow = 0;
    std::int16_t DataEditCol = 0;
    std::int16_t DataSelRow = 0;
    std::int16_t DataSelCol = 0;
    std::int16_t DataSelectAll = 0;  // 1 after Edit > Select All
    QString DataClipText;            // text being built for the clipboard
};
