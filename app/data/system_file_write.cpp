// The System File writer and the description block. The edf line holds the edfs the
// last fit aimed at, not those it reached.

#include "data/system_file.h"

#include "data/app_state.h"
#include "data/number_format.h"
#include "data/file_text.h"
#include "data/messages.h"
#include "data/settings_files.h"

namespace {

QString fieldLine(const QString& name, std::int32_t field)
{
    return FieldText(name) + QStringLiteral(": field ") + QString::number(field);
}

QString columnsLine(const QString& name, std::int32_t first, std::int32_t last)
{
    return FieldText(name) + QStringLiteral(": located ") + QString::number(first)
           + QStringLiteral(" - ") + QString::number(last);
}

// Puts the implied decimals in parentheses after the range: columns 1 to 5 with 2 decimals end the
// line in ": located 1 - 5(2)".
QString columnsLine(const QString& name, std::int32_t first, std::int32_t last,
                    std::int32_t decimals)
{
    return columnsLine(name, first, last) + u'(' + QString::number(decimals) + u')';
}

// An edf of the edf line, or the age power or offset of the counts line: every digit
// needed to read the number back, and at least the one decimal of the old "##0.0#"
// form, so that earlier readers take it as the number it is.
QString storedModelNumber(double value, QChar point)
{
    constexpr int ModelNumberMinDecimals = 1;
    return FormatExact(value, ModelNumberMinDecimals, point);
}

// Whether a label, as the last field of its line, would read back as another one.
bool needsLiteralMark(const QString& label)
{
    // WriteSystemFile writes a bare "*" for a record without a label, so a real label "*" has to
    // be told apart from it. The empty test comes first because back() must not be called on an
    // empty string.
    return label == QStringLiteral("*") || (!label.isEmpty() && label.back() == u' ');
}

}  // namespace

// A missing value becomes "*", so it cannot be confused with a number; any other value keeps all
// its digits.
QString RecordValueText(double value, QChar point)
{
    constexpr int RecordMinDecimals = 2;  // the two decimals of the "###0.00#" form
    return isMissing(value) ? QStringLiteral("*") : FormatExact(value, RecordMinDecimals, point);
}

bool FitArraysHoldCounts(const AppState& state)
{
    const DataStore& data = state.Data;
    const WorkState& work = state.Work;
    const FitState& fit = state.Fit;
    // The arrays are used from index 1, so a count of 3 needs a size of at least 4; hence the
    // strict "<". A negative count is turned away before the cast makes it a huge unsigned number.
    const auto within = [](std::int32_t count, std::size_t size) {
        return count >= 0 && static_cast<std::size_t>(count) < size;
    };
    return within(data.DataRowCount, data.DataAge.size())
           && within(work.WorkCount, work.WorkRowNo.size())
           && within(work.WorkCount, fit.FitZ.size())
           && within(work.WorkAgeCount, fit.FitAge.size())
           && within(work.WorkAgeCount, fit.FitL.size())
           && within(work.WorkAgeCount, fit.FitM.size())
           && within(work.WorkAgeCount, fit.FitS.size())
           && within(data.DataGroupCount, data.DataGroups.size())
           && within(data.DataGroupCount, data.DataGroupChosen.size());
}

// A fit carries the WorkGeneration of the working set it was made from. When the two numbers
// differ, FitZ and the curve arrays no longer belong to the records now in Work.
bool FitMatchesWorkingSet(const AppState& state)
{
    return state.Fit.FitUsed.WorkGeneration == state.Work.WorkGeneration;
}

// Shows the message itself, so a caller only has to stop on false. The stale fit is tested first,
// so that the user is told of it rather than of a general write failure.
bool FitReadyToWrite(const AppState& state, Messages& messages)
{
    if (!FitMatchesWorkingSet(state)) {
        messages.show(StaleFitMessage);
        return false;
    }
    if (!FitArraysHoldCounts(state)) {
        messages.show(WriteFailedMessage);
        return false;
    }
    return true;
}

// Walks both lists once, in step. The result is indexed by record number and gives the record's
// place in the working set, or 0 when it is not there: rows 1, 2, 3, 4 with WorkRowNo 2, 4 give 0,
// 1, 0, 2. WorkRowNo must follow the order of DataRowNo; an entry out of order holds j back and
// leaves the records after it at 0.
std::vector<std::int32_t> WorkingRecordOfEachRecord(const DataStore& data, const WorkState& work)
{
    // The extra slot 0 lets record numbers serve as indexes. DataRowCount must not be negative
    // here; WriteSystemFile has that checked by FitReadyToWrite before it calls.
    std::vector<std::int32_t> working(static_cast<std::size_t>(data.DataRowCount) + 1, 0);
    std::int32_t j = 1;
    for (std::int32_t i = 1; i <= data.DataRowCount; ++i) {
        if (j <= work.WorkCount && work.WorkRowNo[j] == data.DataRowNo[i]) {
            working[i] = j;
            ++j;
        }
    }
    return working;
}

// In DescriptionSystemFile mode the text stops without a line end after its last line, and the
// caller adds one; in other modes the count and edf lines follow, each closed.
QString BuildDescription(AppState& state, std::int16_t mode)
{
    DataStore& data = state.Data;
    const QChar point = UserDecimalPoint();
    QString d = AppTitle + FileCr;
    const bool namedSource = data.DataFormat == 0 || data.DataFromSysFile == 1;
    d += QStringLiteral("Data file: ") + FieldText(namedSource ? data.DataSourceName : data.DataPath)
         + FileCr;
    // Format 0 gets fixed field numbers, with 0 for the selector when no group filter is on. They
    // are stored in the state, not just printed, which is why state is not const.
    if (data.DataFormat == 0) {
        data.DataFieldAge = 1;
        data.DataFieldMeasure = 2;
        data.DataFieldWeight = 3;
        data.DataFieldSelector = data.DataGroupFilter == 1 ? 4 : 0;
    }
    if (data.DataFormat == 0 || data.DataFormat == 1) {
        d += QStringLiteral("Free format") + FileCr;
        d += fieldLine(data.DataNameAge, data.DataFieldAge) + FileCr;
        d += fieldLine(data.DataNameMeasure, data.DataFieldMeasure) + FileCr;
        d += fieldLine(data.DataNameWeight, data.DataFieldWeight) + FileCr;
        d += fieldLine(data.DataNameSelector, data.DataFieldSelector);
    } else if (data.DataFormat == 2) {
        d += QStringLiteral("Fixed format") + FileCr;
        d += columnsLine(data.DataNameAge, data.DataFixAgeStart, data.DataFixAgeEnd,
                         data.DataFixAgeDecimals) + FileCr;
        d += columnsLine(data.DataNameMeasure, data.DataFixMeasureStart, data.DataFixMeasureEnd,
                         data.DataFixMeasureDecimals) + FileCr;
        d += columnsLine(data.DataNameWeight, data.DataFixWeightStart, data.DataFixWeightEnd,
                         data.DataFixWeightDecimals) + FileCr;
        d += columnsLine(data.DataNameSelector, data.DataFixSelectorStart, data.DataFixSelectorEnd);
    }
    if (mode != DescriptionSystemFile) {
        // These edfs come from FitEdf, cut to one decimal for reading; the System File's own edf
        // line takes FitEdfAimed with all its digits.
        const auto edf = [&](int k) { return FormatMask(state.Fit.FitEdf[k], QStringLiteral("####.0"), point); };
        d += FileCr;
        d += QStringLiteral("Count: ") + QString::number(state.Work.WorkCount) + FileCr;
        d += QStringLiteral("edf:\tL\tM\tS") + FileCr;
        d += QStringLiteral("    \t") + edf(L) + FileTab + edf(M) + FileTab + edf(S) + FileCr;
    }
    return d;
}

// Builds the whole text in memory and writes it in one call at the end, so a refused fit leaves
// the path untouched. The counts line precedes the curve, record and group lines because it gives
// their numbers.
bool WriteSystemFile(const QString& path, AppState& state, Messages& messages)
{
    if (!FitReadyToWrite(state, messages))
        return false;
    const DataStore& data = state.Data;
    const WorkState& work = state.Work;
    const FitState& fit = state.Fit;
    const QChar point = UserDecimalPoint();
    const auto mask = [point](double value, const char* form) {
        return FormatMask(value, QString::fromLatin1(form), point);
    };

    QString text = BuildDescription(state, DescriptionSystemFile) + FileLineEnd;
    // A guess of 64 characters a line, the 3 standing for the limits, edf and counts lines. It
    // only saves reallocations; longer text still fits.
    text.reserve(text.size() + 64 * (data.DataRowCount + work.WorkAgeCount + data.DataGroupCount + 3));

    text += TabLine({mask(fit.FitLimits[1], "#####0"), mask(fit.FitLimits[2], "#####0"),
                     FormatTolerance(fit.FitTolerances[2], point), FormatTolerance(fit.FitTolerances[3], point),
                     FormatTolerance(fit.FitTolerances[4], point)});
    // The edfs the fit aimed at, not the ones it reached: the file reopens at the model
    // the user fitted, and saving and opening it again and again does not move it.
    const std::array<double, 4>& aimed = fit.FitEdfAimed;
    text += TabLine({storedModelNumber(aimed[L], point), storedModelNumber(aimed[M], point),
                     storedModelNumber(aimed[S], point)});

    // The weights are part of the data set whenever it has a weight column; weighting
    // without one cannot be read back, and all its weights are 1 anyway.
    const bool weightColumn = (data.DataColumnSet & 1) != 0;
    const std::int16_t weightMode = weightColumn ? work.WorkWeightMode : std::int16_t{0};
    // Only a scale of exactly -1 writes the fit's own power and offset; any other scale writes the
    // fixed 1 and 0.
    const bool transformed = fit.FitAgeScale == -1.0;
    const QString power =
        transformed ? storedModelNumber(fit.FitAgePower, point) : QStringLiteral(" 1    ");
    const QString offset =
        transformed ? storedModelNumber(fit.FitAgeOffset, point) : QStringLiteral(" 0    ");
    // These fields carry no names, so their order is the format: one added or moved in the middle
    // shifts the meaning of those after it.
    text += TabLine({mask(fit.FitAgeScale, "#0"), power, offset,
                  QString::number(data.DataRowCount), QString::number(work.WorkCount),
                  QString::number(work.WorkAgeCount), QString::number(weightMode),
                  QString::number(data.DataGroupFilter), QString::number(data.DataGroupCount),
                  QString::number(data.DataColumnSet), QString::number(fit.FitLink[L]),
                  QString::number(fit.FitLink[M]), QString::number(fit.FitLink[S]),
                  QString::number(work.WorkAgeLimited), QString::number(work.WorkMeasureLimited),
                  FormatPlainDecimal(work.WorkAgeLow), FormatPlainDecimal(work.WorkAgeHigh),
                  FormatPlainDecimal(work.WorkMeasureLow), FormatPlainDecimal(work.WorkMeasureHigh)});

    for (std::int32_t i = 1; i <= work.WorkAgeCount; ++i) {
        text += TabLine({FormatPrintSingle(fit.FitAge[i], point), FormatPrintSingle(fit.FitL[i], point),
                      FormatPrintSingle(fit.FitM[i], point), FormatPrintSingle(fit.FitS[i], point)});
    }

    // Every record is written, also those outside the working set, so the file keeps the full data
    // and not just what was fitted.
    const std::vector<std::int32_t> working = WorkingRecordOfEachRecord(data, work);
    for (std::int32_t i = 1; i <= data.DataRowCount; ++i) {
        const std::int32_t j = working[i];
        const QString& selector = data.DataSelector[i];
        const QString age = RecordValueText(data.DataAge[i], point);
        const QString measure = RecordValueText(data.DataMeasure[i], point);
        // FitZ is indexed by the place in the working set, not by the record number i; a record
        // with j = 0 has no z and gets "*".
        const QString z = j > 0 ? mask(fit.FitZ[j], "##0.00#") : QStringLiteral("*");
        const QString weight = weightColumn ? RecordValueText(data.DataWeight[i], point) : QStringLiteral("1");
        // An empty selector gives "*" alone, while a label "*" gives "*" followed by the mark as a
        // sixth field. The test looks at the label after FieldText, as it will stand in the file.
        if (selector.isEmpty())
            text += TabLine({age, measure, z, weight, QStringLiteral("*")});
        else if (const QString label = FieldText(selector); needsLiteralMark(label))
            text += TabLine({age, measure, z, weight, label, SysLiteralLabelMark});
        else
            text += TabLine({age, measure, z, weight, label});
    }

    // The counts line holds DataGroupCount even when the filter is off and no group lines follow,
    // so the number of lines here depends on both fields.
    if (data.DataGroupFilter == 1) {
        for (std::int32_t g = 1; g <= data.DataGroupCount; ++g) {
            const QString chosen = QString::number(data.DataGroupChosen[g]);
            const QString label = FieldText(data.DataGroups[g]);
            text += needsLiteralMark(label) ? TabLine({chosen, label, SysLiteralLabelMark}) : TabLine({chosen, label});
        }
    }

    return WriteFileTelling(path, text, messages);
}
