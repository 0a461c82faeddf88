/*
 * Builds the whole text in memory and hands it over in one call, once FitReadyToWrite has agreed.
 * Lines follow the order of the data records, while z-scores are stored by working record, so an
 * index table links the two.
 */
#include "data/zscore_file.h"

#include "data/app_state.h"
#include "data/number_format.h"
#include "data/file_text.h"
#include "data/messages.h"
#include "data/system_file.h"

bool WriteZScoreFile(const QString& path, const AppState& state, Messages& messages)
{
    const DataStore& data = state.Data;
    const WorkState& work = state.Work;
    const FitState& fit = state.Fit;
    if (!FitReadyToWrite(state, messages))
        return false;
    const QChar point = UserDecimalPoint();
    QString text = TabLine({FieldText(data.DataNameAge), FieldText(data.DataNameMeasure), QStringLiteral("   z")});
    text.reserve(text.size() + 32 * data.DataRowCount);
    const std::vector<std::int32_t> working = WorkingRecordOfEachRecord(data, work);
    for (std::int32_t i = 1; i <= data.DataRowCount; ++i) {
        // A record without a working record has no index above 0; FitZ is then not read and a star
        // stands in.
        const std::int32_t j = working[i];
        text += TabLine({RecordValueText(data.DataAge[i], point), RecordValueText(data.DataMeasure[i], point),
                         j > 0 ? FormatMask(fit.FitZ[j], QStringLiteral("##0.00#"), point) : QStringLiteral("*")});
    }
    return WriteFileTelling(path, text, messages);
}
