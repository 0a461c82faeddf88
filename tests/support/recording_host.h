#pragma once
// The main window's data-change services for tests of the data commands and dialogs:
// counts every call, in order.

#include "model/data_edit.h"

#include <string>
#include <vector>

class RecordingHost : public DataChangeHost {
public:
    void DisableSaveItems() override { calls.push_back("DisableSaveItems"); }
    void RefreshAfterDataChange() override { calls.push_back("RefreshAfterDataChange"); }
    void MarkWindowsOutOfDate() override { calls.push_back("MarkWindowsOutOfDate"); }
    void DataSelectionChanged() override { calls.push_back("DataSelectionChanged"); }
    void TitlesRenamed(bool ageRenamed) override
    {
        calls.push_back(ageRenamed ? "TitlesRenamed(age)" : "TitlesRenamed(measure)");
    }

    std::vector<std::string> calls;
};
