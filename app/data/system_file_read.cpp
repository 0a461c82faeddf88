// The System File reader. The file is parsed into a staging copy of everything it
// carries; the program's state takes it over only once the whole file has been read
// and every count checked, so a refused file changes nothing.

#include "data/system_file.h"

#include "data/app_state.h"
#include "data/edf_class.h"
#include "data/number_format.h"
#include "data/file_text.h"
#include "data/messages.h"
#include "data/recent_files.h"
#include "data/settings_files.h"
#include "data/start_defaults.h"
#include "data/text_scan.h"

#include <lms/worklayout.h>

#include <array>
#include <cmath>
#include <optional>

namespace {

const QString NotSystemFileMessage = QStringLiteral("File is not a system file.");
const QString EmptyFileMessage = QStringLiteral("The File is Empty.");

// A file that ends before the lines its header and counts announce, or without the line
// end the writer puts after every line: a copy or download that stopped, a save cut off.
QString incompleteFileMessage(const QString& path)
{
    return QStringLiteral("File ") + QuotedText(path)
           + QStringLiteral(" is incomplete: it ends before all of its lines were read (a copy that stopped?).");
}

// Layout of the counts line, by its number of fields.
enum SysLayout : std::int16_t {
    SysLayout10 = 0,  // fields 7-10: weighting mode, group filter, group count, column set
    SysLayout8 = 1,   // fields 7-8: age range
    SysLayout19 = 2,  // the current layout
    SysLayout17 = 3,  // age range, links, limit flags and limits
};

// Header lines of the current header: title, data file, format, four variable lines,
// fitting limits, edf, counts.
constexpr int NewHeaderLines = 10;
// The most fields a counts line can have.
constexpr int MaxCountsFields = 19;

// Variables 1 age, 2 measurement, 3 weight, 4 selector of the header's variable lines.
enum Variable : int { VarAge = 1, VarMeasure = 2, VarWeight = 3, VarSelector = 4 };

// Everything a System File carries, under the names of the program's variables.
// Arrays keep element 0 unused.
struct SysFileStage {
    bool newHeader = false;
    bool decimalComma = false;  // the file's numbers carry a decimal comma

    // New header only.
    QString DataSourceName;
    std::int32_t DataFormat = 0;
    std::array<QString, 5> names{};       // by Variable
    std::array<std::int32_t, 5> field{};  // free format, by Variable
    std::array<std::int32_t, 5> fixStart{};
    std::array<std::int32_t, 5> fixEnd{};
    std::array<std::int32_t, 5> fixDecimals{};  // age, measurement and weight only
    std::array<std::int32_t, 3> FitLimits{};    // [1], [2]
    std::array<double, 5> FitTolerances{};      // [2..4]

    std::array<double, 4> FitEdf{};
    std::int16_t layout = SysLayout19;
    double FitAgeScale = 0.0;
    double FitAgePower = 0.0;
    double FitAgeOffset = 0.0;
    std::int32_t DataRowCount = 0;
    std::int32_t WorkCount = 0;
    std::int32_t WorkAgeCount = 0;
    std::int16_t WorkWeightMode = 0;
    std::int16_t DataGroupFilter = 0;
    std::int32_t DataGroupCount = 0;
    std::int16_t DataColumnSet = 0;
    double WorkAgeMin = 0.0;  // 8- and 17-field layouts
    double WorkAgeMax = 0.0;
    std::array<std::int32_t, 4> FitLink{};  // [2], [3]
    std::int16_t WorkAgeLimited = 0;
    std::int16_t WorkMeasureLimited = 0;
    double WorkAgeLow = 0.0;
    double WorkAgeHigh = 0.0;
    double WorkMeasureLow = 0.0;
    double WorkMeasureHigh = 0.0;

    std::vector<double> FitAge, FitL, FitM, FitS;  // 0..WorkAgeCount
    std::vector<double> FitZ;                       // 0..WorkCount
    std::vector<double> DataAge, DataMeasure, DataWeight;
    std::vector<QString> DataSelector;  // 0..DataRowCount
    bool weightsRead = false;
    bool selectorsRead = false;
    std::vector<std::int32_t> DataGroupChosen;
    std::vector<QString> DataGroups;  // 0..DataGroupCount when the group filter is on

    bool hasLimits() const { return layout == SysLayout19 || layout == SysLayout17; }
    bool hasWeighting() const { return layout == SysLayout10 || layout == SysLayout19; }
};

class SysFileReader {
public:
    enum class Fault { None, NotSystemFile, ReadError, Incomplete };

    SysFileStage s;
    Fault fault = Fault::None;

    bool ok() const { return fault == Fault::None; }

    // Line 1: true for the current header, whose title begins with "LMS" in any case.
    bool ParseSysSignature(const QString& line)
    {
        if (!ok())
            return false;
        if (line.isEmpty()) {
            notSystemFile();
            return false;
        }
        return line.left(3).toUpper() == QStringLiteral("LMS");
    }

    void ParseSysDataFile(const QString& line)
    {
        if (!ok())
            return;
        const auto colon = line.indexOf(u':');
        if (colon < 0)
            return notSystemFile();
        s.DataSourceName = TrimBlanks(line.mid(colon + 1));
    }

    void ParseSysFormat(const QString& line)
    {
        if (!ok())
            return;
        if (line.contains(QStringLiteral("Free"), Qt::CaseInsensitive))
            s.DataFormat = 1;
        else if (line.contains(QStringLiteral("Fixed"), Qt::CaseInsensitive))
            s.DataFormat = 2;
        else
            notSystemFile();
    }

    // "name: field n". The word is looked for from the end of the line: the program
    // writes it after the name, so a name that itself holds "field" still reads.
    void ParseSysField(const QString& line, Variable v)
    {
        if (!ok())
            return;
        const auto p = line.lastIndexOf(QStringLiteral("field"), -1, Qt::CaseInsensitive);
        if (p < 2)  // the word, after at least ": "
            return notSystemFile();
        s.names[v] = line.left(p - 2);
        s.field[v] = whole32(line.mid(p + 5));
    }
    void ParseSysFieldAge(const QString& line) { ParseSysField(line, VarAge); }
    void ParseSysFieldMeasure(const QString& line) { ParseSysField(line, VarMeasure); }
    void ParseSysFieldWeight(const QString& line) { ParseSysField(line, VarWeight); }
    void ParseSysFieldSelector(const QString& line) { ParseSysField(line, VarSelector); }

    // "name: located first - last(decimals)", or without "(decimals)" for the selector.
    // As with the field lines, "located" is the last one in the line and the marks
    // after it belong to the columns, so a name may hold any of them.
    void ParseSysColumns(const QString& line, Variable v)
    {
        if (!ok())
            return;
        const auto located = line.lastIndexOf(QStringLiteral("located"), -1, Qt::CaseInsensitive);
        if (located < 2)
            return notSystemFile();
        const auto dash = line.indexOf(u'-', located + 7);
        if (dash < 0)
            return notSystemFile();
        s.names[v] = line.left(located - 2);
        s.fixStart[v] = whole32(line.mid(located + 7, dash - located - 7));
        if (v == VarSelector) {
            s.fixEnd[v] = whole32(line.mid(dash + 1));
        } else {
            const auto open = line.indexOf(u'(', dash + 1);
            const auto close = open < 0 ? -1 : line.indexOf(u')', open + 1);
            if (close < 0)
                return notSystemFile();
            s.fixEnd[v] = whole32(line.mid(dash + 1, open - dash - 1));
            s.fixDecimals[v] = whole32(line.mid(open + 1, close - open - 1));
        }
        if (ok() && s.fixEnd[v] < s.fixStart[v])
            notSystemFile();
    }
    void ParseSysColumnsAge(const QString& line) { ParseSysColumns(line, VarAge); }
    void ParseSysColumnsMeasure(const QString& line) { ParseSysColumns(line, VarMeasure); }
    void ParseSysColumnsWeight(const QString& line) { ParseSysColumns(line, VarWeight); }
    void ParseSysColumnsSelector(const QString& line) { ParseSysColumns(line, VarSelector); }

    // Fitting limits. The inner tolerance always has a decimal separator, so it tells
    // whether the file's numbers use a decimal comma.
    void ParseSysSettings(const QString& line)
    {
        if (!ok())
            return;
        const auto fields = takeFields(line, 5);
        s.decimalComma = fields[2].contains(u',');
        if (!allNumbers(fields))
            return notSystemFile();
        s.FitLimits[1] = whole32(fields[0]);
        s.FitLimits[2] = whole32(fields[1]);
        for (int k = 2; k <= 4; ++k)
            s.FitTolerances[k] = ParseDouble(fields[k], s.decimalComma);
        if (!ok())
            return;
        // The refit on opening runs with these limits and cannot be stopped: no zero
        // tolerance and no more cycles than "limits" takes; yet whatever the limits
        // dialog stored must open again.
        if (!FitCyclesStorable(s.FitLimits[1]) || !FitCyclesStorable(s.FitLimits[2]))
            return notSystemFile();
        for (int k = 2; k <= 4; ++k) {
            if (!FitToleranceStorable(s.FitTolerances[k]))
                return notSystemFile();
        }
    }

    void ParseSysEdf(const QString& line)
    {
        if (!ok())
            return;
        const auto fields = takeFields(line, 3);
        if (!allNumbers(fields))
            return notSystemFile();
        for (int k = L; k <= S; ++k) {
            const double edf = ParseDouble(fields[k - 1], s.decimalComma);
            // As the model dialog takes an edf: a number in single precision, not negative,
            // and one between the whole numbers of its class taken as the dialog takes it
            // (1e-320 as 0, not as a curve fitted with no smoothing at all).
            const auto single = static_cast<float>(edf);
            if (!std::isfinite(single) || !(edf >= 0.0))
                return notSystemFile();
            s.FitEdf[k] = NormalisedEdf(edf);
        }
    }

    // The layout follows from the number of fields before the first empty one.
    void ParseSysLayout(const QString& line)
    {
        if (!ok())
            return;
        TabFields fields(line);
        int count = 0;
        while (count <= MaxCountsFields && !fields.next().isEmpty())
            ++count;
        switch (count) {
        case 10: s.layout = SysLayout10; break;
        case 8: s.layout = SysLayout8; break;
        case 19: s.layout = SysLayout19; break;
        case 17: s.layout = SysLayout17; break;
        default: notSystemFile(); break;
        }
    }

    void ParseSysCounts(const QString& line)
    {
        if (!ok())
            return;
        static constexpr std::array<int, 4> FieldsOfLayout{10, 8, 19, 17};
        const auto f = takeFields(line, FieldsOfLayout[s.layout]);
        if (!allNumbers(f))
            return notSystemFile();
        s.FitAgeScale = number(f[0]);
        s.FitAgePower = number(f[1]);
        s.FitAgeOffset = number(f[2]);
        s.DataRowCount = whole32(f[3]);
        s.WorkCount = whole32(f[4]);
        s.WorkAgeCount = whole32(f[5]);
        if (!ok())
            return;
        // Distinct ages, working records and records can only come in this order.
        if (s.WorkAgeCount < 0 || s.WorkCount < s.WorkAgeCount || s.WorkCount > s.DataRowCount)
            return notSystemFile();

        if (s.hasWeighting()) {
            s.WorkWeightMode = whole16(f[6]);
            s.DataGroupFilter = whole16(f[7]);
            s.DataGroupCount = whole32(f[8]);
            s.DataColumnSet = whole16(f[9]);
            if (!ok())
                return;
            if (s.WorkWeightMode < 0 || s.WorkWeightMode > 2 || s.DataGroupFilter < 0
                || s.DataGroupFilter > 1 || s.DataColumnSet < 0 || s.DataColumnSet > 3
                || s.DataGroupCount < 0)
                return notSystemFile();
            if (s.DataGroupFilter == 1 && s.DataGroupCount == 0)
                s.DataGroupFilter = 0;
            const bool weightColumn = s.DataColumnSet == 1 || s.DataColumnSet == 3;
            if (s.WorkWeightMode > 0 && !weightColumn)
                return notSystemFile();
        } else {
            s.WorkAgeMin = number(f[6]);
            s.WorkAgeMax = number(f[7]);
        }

        // The link of L is always identity; field 11 of the current layout is not read.
        if (s.layout == SysLayout19 || s.layout == SysLayout17) {
            const int first = s.layout == SysLayout19 ? 11 : 9;  // 0-based field of the M link
            s.FitLink[M] = whole32(f[first]);
            s.FitLink[S] = whole32(f[first + 1]);
            // A link is the identity (0) or the log (1), as the link dialog offers.
            for (const int k : {M, S}) {
                if (ok() && s.FitLink[k] != 0 && s.FitLink[k] != 1)
                    return notSystemFile();
            }
            s.WorkAgeLimited = whole16(f[first + 2]);
            s.WorkMeasureLimited = whole16(f[first + 3]);
            // Always written with "." whatever the locale; ParseDouble reads it so.
            s.WorkAgeLow = ParseDouble(f[first + 4], s.decimalComma);
            s.WorkAgeHigh = ParseDouble(f[first + 5], s.decimalComma);
            s.WorkMeasureLow = ParseDouble(f[first + 6], s.decimalComma);
            s.WorkMeasureHigh = ParseDouble(f[first + 7], s.decimalComma);
        }
    }

    // What the program can hold, checked once the header has been read.
    void CheckCapacity()
    {
        if (!ok())
            return;
        if (s.DataRowCount > MaxRecords || s.DataGroupCount > MaxRecords)
            return readError();
        // WORK must hold the z-scores and the 42 blocks of the distinct ages.
        if (work::realUsed(s.WorkCount, s.WorkAgeCount) > work::RealSize)
            return notSystemFile();
        // No edf above the number of distinct ages, which the model dialog refuses
        // ("edf is out of range."); a file without any line is reported as empty instead.
        const bool empty = s.WorkAgeCount == 0 && s.DataRowCount == 0;
        for (int k = L; k <= S; ++k) {
            if (!empty && s.FitEdf[k] > s.WorkAgeCount)
                return notSystemFile();
        }
    }

    void ParseSysCurve(const QString& line, std::int32_t i)
    {
        TabFields fields(line);
        for (std::vector<double>* column : {&s.FitAge, &s.FitL, &s.FitM, &s.FitS}) {
            const double value = ParseDouble(fields.next(), s.decimalComma);
            (*column)[i] = std::isfinite(value) ? value : 0.0;
        }
    }

    // One record; j counts the z-scores read so far. The writer puts every field of
    // the layout on the line ("*" for a missing value or label), so a line short of
    // one is a damaged file, not a record with an empty label.
    void ParseSysData(const QString& line, std::int32_t i, std::int32_t& j)
    {
        const int fieldsNeeded = 3 + (s.weightsRead ? 1 : 0) + (s.selectorsRead ? 1 : 0);
        if (!holdsFields(line, fieldsNeeded))
            return readError();
        TabFields fields(line);
        s.DataAge[i] = numberOr(fields.next(), MissingValue);
        s.DataMeasure[i] = numberOr(fields.next(), MissingValue);
        if (const auto z = FileNumber(fields.next(), s.decimalComma)) {
            if (++j > s.WorkCount)
                return readError();
            s.FitZ[j] = *z;
        }
        if (s.weightsRead)
            s.DataWeight[i] = numberOr(fields.next(), MissingValue);
        if (s.selectorsRead)
            s.DataSelector[i] = labelField(fields);
    }

    // The label of a data or group line: "*" is no label, unless the next field holds
    // the mark that the label is the field as written.
    static QString labelField(TabFields& fields)
    {
        const QString label = fields.next();
        if (fields.next() == SysLiteralLabelMark)
            return label;
        return label == QStringLiteral("*") ? QString() : label;
    }

    // A group line: whether the group is chosen, then its label (an empty field for
    // the label "*").
    void ParseSysGroup(const QString& line, std::int32_t g)
    {
        if (!holdsFields(line, 2))
            return readError();
        TabFields fields(line);
        const QString chosen = fields.next();
        s.DataGroupChosen[g] = FileNumber(chosen, s.decimalComma) ? whole32(chosen) : 0;
        s.DataGroups[g] = labelField(fields);
    }

    void notSystemFile()
    {
        if (ok())
            fault = Fault::NotSystemFile;
    }

    void readError()
    {
        if (ok())
            fault = Fault::ReadError;
    }

    void incomplete()
    {
        if (ok())
            fault = Fault::Incomplete;
    }

private:
    // Fields are counted by their TABs: a last field may be empty or all blanks.
    static bool holdsFields(const QString& line, int count) { return line.count(FileTab) >= count - 1; }

    static std::vector<QString> takeFields(const QString& line, int count)
    {
        TabFields fields(line);
        std::vector<QString> taken;
        for (int k = 0; k < count; ++k)
            taken.push_back(fields.next());
        return taken;
    }

    bool allNumbers(const std::vector<QString>& fields) const
    {
        for (const QString& f : fields) {
            if (!FileNumber(f, s.decimalComma))
                return false;
        }
        return true;
    }

    double number(const QString& field) const { return FileNumber(field, s.decimalComma).value_or(0.0); }

    double numberOr(const QString& field, double missing) const
    {
        return FileNumber(field, s.decimalComma).value_or(missing);
    }

    // A whole number that does not fit its variable cannot be taken: a read failure.
    std::int32_t whole32(const QString& field)
    {
        const auto value = FileWhole32(field, s.decimalComma);
        if (!value)
            readError();
        return value.value_or(0);
    }

    std::int16_t whole16(const QString& field)
    {
        const auto value = FileWhole16(field, s.decimalComma);
        if (!value)
            readError();
        return value.value_or(0);
    }
};

// Reads every line of the file into the stage, checking as it goes; linesRead counts
// the lines taken.
void readLines(FileLines& lines, SysFileReader& r, std::int32_t& linesRead)
{
    SysFileStage& s = r.s;
    QString line;
    const auto nextLine = [&]() -> bool {
        switch (lines.next(line)) {
        case FileLines::Result::Line: ++linesRead; return true;
        case FileLines::Result::End: r.incomplete(); return false;
        case FileLines::Result::Failed: r.readError(); return false;
        }
        return false;
    };

    if (!nextLine())
        return;
    s.newHeader = r.ParseSysSignature(line);
    if (!r.ok())
        return;
    if (s.newHeader) {
        for (int n = 2; n <= NewHeaderLines && r.ok(); ++n) {
            if (!nextLine())
                return;
            switch (n) {
            case 2: r.ParseSysDataFile(line); break;
            case 3: r.ParseSysFormat(line); break;
            case 4: s.DataFormat == 1 ? r.ParseSysFieldAge(line) : r.ParseSysColumnsAge(line); break;
            case 5: s.DataFormat == 1 ? r.ParseSysFieldMeasure(line) : r.ParseSysColumnsMeasure(line); break;
            case 6: s.DataFormat == 1 ? r.ParseSysFieldWeight(line) : r.ParseSysColumnsWeight(line); break;
            case 7: s.DataFormat == 1 ? r.ParseSysFieldSelector(line) : r.ParseSysColumnsSelector(line); break;
            case 8: r.ParseSysSettings(line); break;
            case 9: r.ParseSysEdf(line); break;
            case 10:
                r.ParseSysLayout(line);
                r.ParseSysCounts(line);
                break;
            }
        }
    } else {
        // An old file begins with its edf line; its edfs always have a decimal
        // separator, so they tell whether the file uses a decimal comma.
        s.decimalComma = line.contains(u',');
        r.ParseSysEdf(line);
        if (!r.ok() || !nextLine())
            return;
        r.ParseSysLayout(line);
        r.ParseSysCounts(line);
    }
    r.CheckCapacity();
    if (!r.ok())
        return;

    const auto ng = static_cast<std::size_t>(s.WorkAgeCount) + 1;
    for (std::vector<double>* column : {&s.FitAge, &s.FitL, &s.FitM, &s.FitS})
        column->assign(ng, 0.0);
    s.FitZ.assign(static_cast<std::size_t>(s.WorkCount) + 1, 0.0);
    for (std::int32_t i = 1; i <= s.WorkAgeCount; ++i) {
        if (!nextLine())
            return;
        r.ParseSysCurve(line, i);
    }

    s.weightsRead = s.hasWeighting() || s.newHeader;
    s.selectorsRead = s.hasWeighting();
    const auto rows = static_cast<std::size_t>(s.DataRowCount) + 1;
    s.DataAge.assign(rows, MissingValue);
    s.DataMeasure.assign(rows, MissingValue);
    s.DataWeight.assign(rows, 1.0);
    s.DataSelector.assign(rows, QString());
    std::int32_t j = 0;
    for (std::int32_t i = 1; i <= s.DataRowCount && r.ok(); ++i) {
        if (!nextLine())
            return;
        r.ParseSysData(line, i, j);
    }

    if (s.DataGroupFilter > 0) {
        const auto groups = static_cast<std::size_t>(s.DataGroupCount) + 1;
        s.DataGroupChosen.assign(groups, 0);
        s.DataGroups.assign(groups, QString());
        for (std::int32_t g = 1; g <= s.DataGroupCount && r.ok(); ++g) {
            if (!nextLine())
                return;
            r.ParseSysGroup(line, g);
        }
    }

    // The writer ends every line, the last one too: a last line without its line end
    // is a file cut short (a copy or download that stopped), however well its
    // beginning reads: 143.1 cut after "14" still reads as a number.
    if (r.ok() && !lines.lineEnded())
        r.incomplete();
}

void readFile(FileLines& lines, SysFileReader& r)
{
    std::int32_t linesRead = 0;
    readLines(lines, r, linesRead);
    // A fault on a last line without its line end is the cut, whatever the cut left of
    // that line ("1" of a group line reads as no label). Only the first line of an
    // unrelated text stays "not a system file".
    if (!r.ok() && linesRead > 1 && !lines.lineEnded())
        r.fault = SysFileReader::Fault::Incomplete;
}

// The program takes over what the file carries; what an old header or an old counts
// line does not carry keeps its value.
void applyStage(const SysFileStage& s, AppState& state)
{
    DataStore& data = state.Data;
    WorkState& work = state.Work;
    FitState& fit = state.Fit;

    if (s.newHeader) {
        data.DataSourceName = s.DataSourceName;
        data.DataFormat = s.DataFormat;
        data.DataNameAge = s.names[VarAge];
        data.DataNameMeasure = s.names[VarMeasure];
        data.DataNameWeight = s.names[VarWeight];
        data.DataNameSelector = s.names[VarSelector];
        if (s.DataFormat == 1) {
            data.DataFieldAge = s.field[VarAge];
            data.DataFieldMeasure = s.field[VarMeasure];
            data.DataFieldWeight = s.field[VarWeight];
            data.DataFieldSelector = s.field[VarSelector];
        } else {
            data.DataFixAgeStart = s.fixStart[VarAge];
            data.DataFixAgeEnd = s.fixEnd[VarAge];
            data.DataFixAgeDecimals = s.fixDecimals[VarAge];
            data.DataFixMeasureStart = s.fixStart[VarMeasure];
            data.DataFixMeasureEnd = s.fixEnd[VarMeasure];
            data.DataFixMeasureDecimals = s.fixDecimals[VarMeasure];
            data.DataFixWeightStart = s.fixStart[VarWeight];
            data.DataFixWeightEnd = s.fixEnd[VarWeight];
            data.DataFixWeightDecimals = s.fixDecimals[VarWeight];
            data.DataFixSelectorStart = s.fixStart[VarSelector];
            data.DataFixSelectorEnd = s.fixEnd[VarSelector];
        }
        fit.FitLimits[1] = s.FitLimits[1];
        fit.FitLimits[2] = s.FitLimits[2];
        for (int k = 2; k <= 4; ++k)
            fit.FitTolerances[k] = s.FitTolerances[k];
        data.DataDecimalComma = s.decimalComma ? 1 : 0;
    }

    // The edf line holds the edfs the model aims at (a file of an earlier version, the
    // edfs its fit reached): the next fit aims at them.
    for (int k = L; k <= S; ++k)
        fit.FitEdf[k] = s.FitEdf[k];
    fit.FitEdfAimed = fit.FitEdf;
    fit.FitAgeScale = s.FitAgeScale;
    fit.FitAgePower = s.FitAgePower;
    fit.FitAgeOffset = s.FitAgeOffset;
    data.DataRowCount = s.DataRowCount;
    work.WorkCount = s.WorkCount;
    work.WorkAgeCount = s.WorkAgeCount;
    if (s.hasWeighting()) {
        work.WorkWeightMode = s.WorkWeightMode;
        data.DataGroupFilter = s.DataGroupFilter;
        data.DataGroupCount = s.DataGroupCount;
        data.DataColumnSet = s.DataColumnSet;
    } else {
        work.WorkWeightMode = 0;
        data.DataGroupFilter = 0;
        data.DataGroupCount = 0;
        data.DataColumnSet = 0;
        work.WorkAgeMin = s.WorkAgeMin;
        work.WorkAgeMax = s.WorkAgeMax;
    }
    fit.FitLink[L] = 0;
    if (s.hasLimits()) {
        fit.FitLink[M] = s.FitLink[M];
        fit.FitLink[S] = s.FitLink[S];
        work.WorkAgeLimited = s.WorkAgeLimited;
        work.WorkMeasureLimited = s.WorkMeasureLimited;
        work.WorkAgeLow = s.WorkAgeLow;
        work.WorkAgeHigh = s.WorkAgeHigh;
        work.WorkMeasureLow = s.WorkMeasureLow;
        work.WorkMeasureHigh = s.WorkMeasureHigh;
    } else {
        fit.FitLink[M] = 0;
        fit.FitLink[S] = 0;
        work.WorkAgeLimited = 0;
        work.WorkMeasureLimited = 0;
    }

    fit.FitAge = s.FitAge;
    fit.FitL = s.FitL;
    fit.FitM = s.FitM;
    fit.FitS = s.FitS;
    fit.FitZ = s.FitZ;

    for (std::int32_t i = 1; i <= s.DataRowCount; ++i) {
        data.DataAge[i] = s.DataAge[i];
        data.DataMeasure[i] = s.DataMeasure[i];
        data.DataWeight[i] = s.DataWeight[i];
        data.DataSelector[i] = s.DataSelector[i];
        data.DataRowNo[i] = i;
    }
    if (s.DataGroupFilter > 0) {
        for (std::int32_t g = 1; g <= s.DataGroupCount; ++g) {
            data.DataGroupChosen[g] = s.DataGroupChosen[g];
            data.DataGroups[g] = s.DataGroups[g];
        }
    }
}

}  // namespace

bool ReadSystemFile(const QString& path, AppState& state, Messages& messages,
                    const std::function<void()>& beforeApply)
{
    const auto refuse = [&](const QString& message) {
        messages.show(message, ProgramTitle);
        state.Data.DataLoadError = 1;
        return false;
    };

    FileLines lines;
    if (!lines.open(path))
        return refuse(FileFailureMessage(path, FileUse::Read));
    SysFileReader reader;
    readFile(lines, reader);
    switch (reader.fault) {
    case SysFileReader::Fault::NotSystemFile: return refuse(NotSystemFileMessage);
    case SysFileReader::Fault::ReadError: return refuse(ReadFailedMessage);
    case SysFileReader::Fault::Incomplete: return refuse(incompleteFileMessage(path));
    case SysFileReader::Fault::None: break;
    }
    if (reader.s.WorkAgeCount == 0 && reader.s.DataRowCount == 0)
        return refuse(EmptyFileMessage);

    if (beforeApply)
        beforeApply();
    applyStage(reader.s, state);
    state.Data.DataPath = path;
    state.Data.DataLoadError = 0;
    AddRecentFile(state.Set, path);
    return true;
}

void SetFixedValuesFromCurves(FitState& fit)
{
    const std::array<const std::vector<double>*, 4> curves{nullptr, &fit.FitL, &fit.FitM, &fit.FitS};
    for (int k = L; k <= S; ++k) {
        // A file without curve lines has no value at a first distinct age.
        const bool stored = curves[k]->size() > 1;
        fit.FitFixed[k] = fit.FitEdf[k] == 0.0 && stored ? (*curves[k])[1] : DefaultFixedValues[k];
    }
}
