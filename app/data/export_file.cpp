/*
 * Builds the export table as text, with one row per grid age and optional rows at the ends of the
 * age range, and keeps the dialog that sets it up. The dialog's handlers change the shared
 * ExpState at once; cmdOK_Click checks the step and has the model lay out the age grid, and
 * Form_Unload puts the old settings back unless OK was accepted. WriteExportFile then walks that
 * grid: the model leaves the values of one age in ExpState and a row writer formats them, so each
 * row must be made before the next age is evaluated.
 */
#include "data/export_file.h"

#include "data/app_state.h"
#include "data/number_format.h"
#include "data/file_text.h"
#include "data/locale_numbers.h"
#include "data/messages.h"
#include "data/system_file.h"

#include <array>
#include <cmath>

namespace {

constexpr double DaysPerYear = 365.25;
constexpr std::int16_t MaxExportCount = 1000;  // "For Every" and "Export" at most
constexpr float SmallestStep = 0.001f;          // the step must exceed it, in data units

const QString OutsideRangeMessage = QStringLiteral("Number outside valid range.");

QString maskedAge(double age, QChar point) { return FormatMask(age, QStringLiteral("###0.00#"), point); }

// The row writers: the age text, then the values of the kind, all separated by TAB.
QString WriteExportLMSRow(const QString& ageText, const ExpState& exp, QChar point)
{
    return TabLine({ageText, FormatPrintSingle(exp.ExpLmsAtAge[L], point),
                    FormatPrintSingle(exp.ExpLmsAtAge[M], point), FormatPrintSingle(exp.ExpLmsAtAge[S], point)});
}

QString WriteExportSERow(const QString& ageText, const ExpState& exp, QChar point)
{
    // A standard error the fit could not give is written as "#", as a centile that
    // cannot be computed is, never as a number it is not.
    const auto se = [&](int k) {
        return std::isfinite(exp.ExpSeAtAge[k]) ? FormatPrintSingle(exp.ExpSeAtAge[k], point)
                                                : QStringLiteral("#");
    };
    return TabLine({ageText, se(L), se(M), se(S)});
}

// Gives exactly count texts even when ExpCentilesAtAge is shorter, so that the columns of a row do
// not shift: with count 3 and a vector of size 3 (element 0 unused), the third text is "#".
QString centileTexts(const ExpState& exp, std::int32_t count)
{
    QString texts;
    for (std::int32_t j = 1; j <= count; ++j) {
        if (j > 1)
            texts += FileTab;
        texts += static_cast<std::size_t>(j) < exp.ExpCentilesAtAge.size() ? exp.ExpCentilesAtAge[j]
                                                                           : QStringLiteral("#");
    }
    return texts;
}

QString WriteExportCentileRow(const QString& ageText, const ExpState& exp, std::int32_t count)
{
    return TabLine({ageText, centileTexts(exp, count)});
}

QString WriteExportLMSCentileRow(const QString& ageText, const ExpState& exp, std::int32_t count, QChar point)
{
    return TabLine({ageText, FormatPrintSingle(exp.ExpLmsAtAge[L], point),
                    FormatPrintSingle(exp.ExpLmsAtAge[M], point), FormatPrintSingle(exp.ExpLmsAtAge[S], point),
                    centileTexts(exp, count)});
}

QString headerLine(std::int16_t kind, const QString& ageName, const CentState& cent, QChar point)
{
    // Each z value brings its own leading TAB, so z can be joined straight to the name or to "M"
    // and "S", and no centiles leave no stray separator.
    QString z;
    for (std::int32_t j = 1; j <= cent.CentCount && static_cast<std::size_t>(j) < cent.CentZ.size(); ++j)
        z += FileTab + FormatGeneral(cent.CentZ[j], 7, point);
    const QString name = FieldText(ageName);
    switch (kind) {
    case ExportLMS: return TabLine({name, QStringLiteral("L"), QStringLiteral("M"), QStringLiteral("S")});
    case ExportCentiles: return name + z + FileLineEnd;
    case ExportLMSCentiles:
        return name + QStringLiteral("\tL\tM\tS") + z + FileLineEnd;
    case ExportSE:
        return TabLine({name, QStringLiteral("se L"), QStringLiteral("se M"), QStringLiteral("se S")});
    default: return {};
    }
}

}  // namespace

// Codes 0 to 3 give fixed words; data units and -1 give the data set's own name for age. Any other
// code leaves name as the caller passed it.
void GetAgeUnitName(QString& name, const ExpState& exp, const DataStore& data)
{
    static const std::array<QString, 4> Units{QStringLiteral("year"), QStringLiteral("month"),
                                              QStringLiteral("week"), QStringLiteral("day")};
    if (exp.ExpUnit >= 0 && exp.ExpUnit <= 3)
        name = Units[static_cast<std::size_t>(exp.ExpUnit)];
    else if (exp.ExpUnit == DataUnits || exp.ExpUnit == -1)
        name = data.DataNameAge;
}

// The length of one export unit in data units, so an age is divided by it to be converted: for
// data in years exported in months the factor is 1/12, and 2 years become 2 / (1/12) = 24 months.
// Codes outside 0 to 3, data units among them, give 1, which leaves ages as they are.
float ExportUnitFactor(std::int16_t dataUnit, std::int16_t exportUnit)
{
    if (dataUnit < 0 || dataUnit > 3 || exportUnit < 0 || exportUnit > 3)
        return 1.0f;
    // Built once, on the first call. The first index is the data unit, the second the export unit;
    // entries mirrored across the diagonal are reciprocals, so a change to one needs the same
    // change to the other.
    static const std::array<std::array<float, 4>, 4> Factors = [] {
        std::array<std::array<float, 4>, 4> f{};
        // Written as the quotients of the table: 1/12, 7/365.25, 365.25/84 ...
        f[0] = {1.0f, static_cast<float>(1.0 / 12), static_cast<float>(7 / DaysPerYear),
                static_cast<float>(1 / DaysPerYear)};
        f[1] = {12.0f, 1.0f, static_cast<float>(84 / DaysPerYear), static_cast<float>(12 / DaysPerYear)};
        // A month is 365.25/12 days, hence 365.25/84 weeks, about 4.35.
        f[2] = {static_cast<float>(DaysPerYear / 7), static_cast<float>(DaysPerYear / 84), 1.0f,
                static_cast<float>(1.0 / 7)};
        f[3] = {static_cast<float>(DaysPerYear), static_cast<float>(DaysPerYear / 12), 7.0f, 1.0f};
        return f;
    }();
    return Factors[static_cast<std::size_t>(dataUnit)][static_cast<std::size_t>(exportUnit)];
}

bool WriteExportFile(const QString& path, AppState& state, ExportModel& model, Messages& messages)
{
    const auto failed = [&] {
        messages.show(WriteFailedMessage);
        return false;
    };
    // Tested before anything is built, because curves fitted to another working set would give a
    // table that does not belong to the present data.
    if (!FitMatchesWorkingSet(state)) {
        messages.show(StaleFitMessage);
        return false;
    }
    ExpState& exp = state.Exp;
    if (exp.ExpKind < ExportLMS || exp.ExpKind > ExportSE)
        return failed();  // no table of that kind: the file is not touched
    const CentState& cent = state.Cent;
    const FitSnapshot& used = state.Fit.FitUsed;  // the age range the grid was made for
    const QChar point = UserDecimalPoint();

    QString text;
    if (exp.ExpHeader == 1)
        text = BuildDescription(state, DescriptionExport) + FileLineEnd;
    // Has to come before headerLine, which takes the heading of the age column from
    // ExpAgeUnitName.
    GetAgeUnitName(exp.ExpAgeUnitName, exp, state.Data);
    if (!model.TransformDistinctAges(state))
        return failed();
    // With data units, or with either unit unset (-1), there is nothing to convert to and the rows
    // show the ages in the data's own units.
    const bool converted = !(exp.ExpUnit == DataUnits || exp.ExpUnit == -1 || exp.ExpDataUnit == -1);
    // The step in export units, as the grid rows show their ages.
    const float unitStep = exp.ExpRecords != 0
                               ? static_cast<float>(exp.ExpEvery) / static_cast<float>(exp.ExpRecords)
                               : 0.0f;
    const std::int16_t kind = exp.ExpKind;

    text += headerLine(kind, exp.ExpAgeUnitName, cent, point);
    // The default branch can only mean standard errors, since a kind outside the four was turned
    // away above.
    const auto row = [&](const QString& ageText) {
        switch (kind) {
        case ExportLMS: return WriteExportLMSRow(ageText, exp, point);
        case ExportCentiles: return WriteExportCentileRow(ageText, exp, cent.CentCount);
        case ExportLMSCentiles: return WriteExportLMSCentileRow(ageText, exp, cent.CentCount, point);
        default: return WriteExportSERow(ageText, exp, point);
        }
    };
    // An extra row at an end of the age range that is not itself a grid age.
    const auto endRow = [&](double age, std::int32_t& k) {
        // The age goes to the model in data units; only the text written is converted. With a
        // factor of 1/12, an end at 2.5 years is shown as 30.
        if (!model.ValuesAtAge(state, kind, age, k))
            return false;
        text += row(maskedAge(converted ? age / exp.ExpUnitFactor : age, point));
        return true;
    };

    // One k is handed through all the ValuesAtAge calls, which run from the lower end of the age
    // range through the grid to the upper end. Keep that order and do not reset k between them.
    std::int32_t k = 1;
    if (exp.ExpAddMinRow == 1 && !endRow(used.WorkAgeMin, k))
        return failed();
    double age = exp.ExpAgeFirst;
    // ExpStepLast is the number of grid rows, not the number of the last step. The multiple shown
    // starts at ExpStepFirst: with a step of 0.5 and ExpStepFirst 4, the converted rows show 2,
    // 2.5 and 3.
    for (std::int32_t r = 1; r <= exp.ExpStepLast; ++r) {
        if (!model.ValuesAtAge(state, kind, age, k))
            return failed();
        // Converted grid ages are shown as exact multiples of the step in export units.
        const double shown = converted ? static_cast<double>(unitStep) * (exp.ExpStepFirst + r - 1) : age;
        text += row(maskedAge(shown, point));
        // The evaluated age is a running sum in data units. Rounding gathered in it does not reach
        // a converted row's shown age, which is a fresh product for each row.
        age = age + exp.ExpAgeStep;
    }
    if (exp.ExpAddMaxRow == 1 && !endRow(used.WorkAgeMax, k))
        return failed();
    // The path is used here for the first time, so a failure at any age above leaves an existing
    // file as it was instead of cutting it short.
    return WriteFileTelling(path, text, messages);
}

// Made afresh from ExpState each time. The handlers of the two unit lists return it, so that a
// change of one unit also brings the other list and the unit captions up to date.
ExportDialog::View ExportDialog::view() const
{
    const ExpState& exp = m_state.Exp;
    View v;
    v.centilesEnabled = m_state.Cent.CentUnavailable == FlagFalse;
    v.kind = exp.ExpKind;
    v.header = exp.ExpHeader == 1;
    v.setDefault = exp.ExpSetDefault == 1;
    v.dataUnits.assign(exp.ExpDataUnitNames.begin(), exp.ExpDataUnitNames.end());
    v.dataIndex = exp.ExpDataUnit;
    // With data units the export list has a single entry, so its index is 0 although the unit code
    // is 4. Otherwise the list holds the four real units and index and code agree.
    if (exp.ExpDataUnit == DataUnits) {
        v.exportUnits = {exp.ExpUnitNames[DataUnits]};
        v.exportIndex = 0;
    } else {
        v.exportUnits.assign(exp.ExpUnitNames.begin(), exp.ExpUnitNames.begin() + DataUnits);
        v.exportIndex = exp.ExpUnit;
    }
    // ShowConv.
    if (exp.ExpUnit >= 0 && exp.ExpUnit < AgeUnitCount)
        v.forUnit = exp.ExpDataUnitNames[static_cast<std::size_t>(exp.ExpUnit)];
    v.forText = QString::number(exp.ExpEvery);
    v.toText = QString::number(exp.ExpRecords);
    return v;
}

ExportDialog::View ExportDialog::Form_Load()
{
    ExpState& exp = m_state.Exp;
    // Noted before the adjustments below, so that cancelling also undoes what loading itself
    // changes, such as a header switched off for want of a text layout.
    m_unit = exp.ExpUnit;
    m_dataUnit = exp.ExpDataUnit;
    m_every = exp.ExpEvery;
    m_records = exp.ExpRecords;
    m_kind = exp.ExpKind;
    m_header = exp.ExpHeader;
    m_setDefault = exp.ExpSetDefault;
    // Until cmdOK_Click succeeds, closing the dialog in whatever way counts as cancelling.
    m_accepted = false;

    // The description block needs the text layout of the data (a text data file, or a
    // System File that records one).
    if (!(exp.ExpHeader == 1 && m_state.Data.DataFormat >= 1))
        exp.ExpHeader = 0;
    // The data unit chosen while the dialog loads keeps the export unit as it was.
    if (exp.ExpDataUnit != DataUnits) {
        // Code 4 has no entry in the list of four real units, so the export unit falls back to the
        // data unit: data in months (1) with export 4 becomes 1.
        if (exp.ExpUnit == DataUnits)
            exp.ExpUnit = exp.ExpDataUnit;
    } else {
        exp.ExpUnit = DataUnits;
    }
    return view();
}

ExportDialog::View ExportDialog::cboData_Click(int index)
{
    ExpState& exp = m_state.Exp;
    // An index outside the list, such as -1 for no selection, changes nothing.
    if (index < 0 || index > DataUnits)
        return view();
    // Data units allow only data units for the export; a real data unit makes the
    // export unit follow it (the selection while the dialog loads is Form_Load's).
    exp.ExpDataUnit = static_cast<std::int16_t>(index);
    exp.ExpUnit = exp.ExpDataUnit;
    return view();
}

ExportDialog::View ExportDialog::cboExport_Click(int index)
{
    ExpState& exp = m_state.Exp;
    // The list then has one entry with index 0, which taken as a code would mean years; the index
    // is therefore ignored.
    if (exp.ExpDataUnit == DataUnits)
        exp.ExpUnit = DataUnits;
    else if (index >= 0 && index < DataUnits)
        exp.ExpUnit = static_cast<std::int16_t>(index);
    return view();
}

void ExportDialog::optKind_Click(std::int16_t kind) { m_state.Exp.ExpKind = kind; }
void ExportDialog::chkHead_Click(bool checked) { m_state.Exp.ExpHeader = checked ? 1 : 0; }
void ExportDialog::chkSetExpc_Click(bool checked) { m_state.Exp.ExpSetDefault = checked ? 1 : 0; }

// Both numbers and the step are checked before anything is stored, so a refused OK leaves ExpState
// untouched and the user can correct the entries.
bool ExportDialog::cmdOK_Click(const QString& forText, const QString& toText, ExportModel& model)
{
    ExpState& exp = m_state.Exp;
    const auto whole = [](const QString& text) -> std::optional<std::int16_t> {
        const auto value = parseUserWhole(text);
        if (!value)
            return std::nullopt;
        const double rounded = *value;
        // Zero is refused because the second number divides the step; the limit of 1000 also keeps
        // the cast to 16 bits in range.
        if (rounded == 0 || rounded > MaxExportCount || rounded < -MaxExportCount)
            return std::nullopt;
        return static_cast<std::int16_t>(rounded);
    };
    const auto every = whole(forText);
    const auto records = whole(toText);
    const float factor = ExportUnitFactor(exp.ExpDataUnit, exp.ExpUnit);
    bool valid = every && records;
    // The two values may be read only when both are present.
    if (valid) {
        // In data units, like the age range it is compared with. Data in years, export in months,
        // every 1 and records 2 give 1/12 * 1 / 2, about 0.042 years, which passes if the range is
        // at least that long.
        const float step = factor * static_cast<float>(*every) / static_cast<float>(*records);
        const FitSnapshot& used = m_state.Fit.FitUsed;  // the age range of the fit
        const auto range = static_cast<float>(used.WorkAgeMax - used.WorkAgeMin);
        valid = step > SmallestStep && step <= range;
    }
    if (!valid) {
        m_messages.show(OutsideRangeMessage, ProgramTitle);
        return false;
    }
    exp.ExpUnitFactor = factor;
    exp.ExpEvery = *every;
    exp.ExpRecords = *records;
    // The quotient is taken in double, since WriteExportFile adds this step once per row and a
    // coarser one would drift further over a long grid.
    exp.ExpAgeStep = static_cast<double>(factor) * (static_cast<double>(*every) / *records);
    // The model is given only the state, so the new factor and step must be in it before this
    // call.
    model.CalcExportAgeRange(m_state);
    m_accepted = true;
    return true;
}

// ExpUnitFactor and ExpAgeStep need no restoring after a cancel, because within the dialog only a
// successful cmdOK_Click sets them. ExpCancelled tells the caller which way the dialog ended.
void ExportDialog::Form_Unload()
{
    ExpState& exp = m_state.Exp;
    if (m_accepted) {
        exp.ExpCancelled = 0;
        return;
    }
    exp.ExpUnit = m_unit;
    exp.ExpDataUnit = m_dataUnit;
    exp.ExpEvery = m_every;
    exp.ExpRecords = m_records;
    exp.ExpKind = m_kind;
    exp.ExpHeader = m_header;
    exp.ExpSetDefault = m_setDefault;
    exp.ExpCancelled = 1;
}
