#pragma once
// Fills the record store of a test's own state as a file reader would: records
// appended after ClearData, each with its record number.

#include "data/app_state.h"
#include "data/data_columns.h"

#include <QString>

#include <memory>

// A clean state whose record store is empty as after File > New.
inline std::unique_ptr<AppState> emptyDataSet()
{
    auto state = std::make_unique<AppState>();
    ClearData(state->Data, state->Work);
    ResetDataLayout(state->Data, state->Work);
    SetDefaultColumnNames(state->Data);
    return state;
}

// Appends one record; returns its record number.
inline std::int32_t addRecord(DataStore& data, double age, double measure, double weight = 1.0,
                              const QString& selector = {})
{
    const std::int32_t i = ++data.DataRowCount;
    data.DataAge[i] = age;
    data.DataMeasure[i] = measure;
    data.DataWeight[i] = weight;
    data.DataSelector[i] = selector;
    data.DataRowNo[i] = i;
    return i;
}

// Working record numbers 1..WorkCount, in working order.
inline std::vector<std::int32_t> workRows(const WorkState& work)
{
    return {work.WorkRowNo.begin() + 1, work.WorkRowNo.begin() + 1 + work.WorkCount};
}
