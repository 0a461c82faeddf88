/*
 * Tests for unsaved records before a data set is dropped; any answer but OK keeps the records.
 */
#include "data/closing_step.h"

bool DataNeedsSaving(const AppState& app)
{
    return app.Win.WinDataOpen == 1 && app.Data.DataRowCount > 0 && app.Data.DataSaved == 0;
}

bool ConfirmDataClosing(const AppState& app, Messages& messages)
{
    if (!DataNeedsSaving(app))
        return true;
    return messages.ask(OverwriteQuestion, Messages::Buttons::OkCancel, ProgramTitle)
           == Messages::Answer::Ok;
}
