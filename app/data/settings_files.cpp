#include "data/settings_files.h"

#include "data/app_state.h"
#include "data/centile_list.h"
#include "data/data_paths.h"
#include "data/export_file.h"
#include "data/number_format.h"
#include "data/file_text.h"
#include "data/recent_files.h"
#include "data/start_defaults.h"
#include "platform/library_loader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace {

// Centiles a "prefsds" record may hold: the rows of the centile dialog's list.
constexpr std::int32_t MaxCentiles = CentListRows;

// A centile in percent as the centile dialog takes it: its list's editor refuses one
// outside 0..100.
constexpr bool centilePercentAccepted(float pct) { return pct >= 0.0f && pct <= 100.0f; }

// "prefsds" and "winuse" hold one number a line or numbers between TABs, so a comma in
// them can only be a decimal comma: both "." and "," are read as the decimal point,
// and a file reads the same whatever the locale of the machine that wrote it.
constexpr bool AnyDecimalPoint = true;

// A single-precision number of "winuse"; nothing when it is not finite.
std::optional<float> winuseNumber(const QString& field)
{
    const float value = ParseSingle(field, AnyDecimalPoint);
    return std::isfinite(value) ? std::optional<float>(value) : std::nullopt;
}

// One complete record of "prefsds".
struct CentileRecord {
    std::int16_t form = 0;  // 0 list, 1 equal spacing
    std::int32_t count = 0;
    std::vector<float> pct;  // list form, 1..count
    std::vector<float> z;    // list form: the SD scores; equal spacing: the spaced scores
    double step = 0.0;  // equal spacing
};

// A percent or SD score of "prefsds" as the centile set holds it, in single precision;
// nothing when that value is not finite (1E39 is a double but no single).
std::optional<float> singleOf(const std::optional<double>& value)
{
    if (!value)
        return std::nullopt;
    const auto single = static_cast<float>(*value);
    return std::isfinite(single) ? std::optional<float>(single) : std::nullopt;
}

// Significant digits "prefsds" keeps of each value of the list.
constexpr int PrefsdsListDigits = 7;

// How far a value of the list read back may lie from the one the dialog computed: half a
// unit in its last kept digit from the writing, and the roundings to single precision
// before the writing and after the reading, each at most about half a unit there. Two
// units of the last kept digit cover them all.
double roomOf(float value)
{
    const double v = std::fabs(static_cast<double>(value));
    if (v == 0.0)
        return 0.0;
    // The decimal exponent, made exact where the logarithm lands beside a power of ten.
    int exponent = static_cast<int>(std::floor(std::log10(v)));
    while (std::pow(10.0, exponent + 1) <= v)
        ++exponent;
    while (std::pow(10.0, exponent) > v)
        --exponent;
    return 2.0 * std::pow(10.0, exponent - (PrefsdsListDigits - 1));
}

// A value of the list as the writer puts it into the file and the reader takes it back
// (a value the writer wrote reads back as itself).
float asWritten(float value)
{
    return singleOf(FileNumber(FormatGeneral(value, PrefsdsListDigits, u'.'), AnyDecimalPoint)).value_or(value);
}

// Whether the centile pct (percent) and the SD score z are a pair the centile dialog
// stores, to the digits the file keeps: z the SD score of pct (a centile typed), or pct
// the centile of z (an SD score typed). Each way the value read is allowed its own room
// and the room of the other carried through the rule, which is monotone.
bool dialogPair(float readPct, float readZ)
{
    // Compared as the file keeps them, so that a pair taken is taken again once written.
    const float pct = asWritten(readPct);
    const float z = asWritten(readZ);
    // The library's 0 for the 0th and the 100th centile is what the dialog stores then.
    if (static_cast<float>(SdScoreOfCentile(pct)) == z)
        return true;
    const double pctRoom = roomOf(pct);
    const double zRoom = roomOf(z);
    const auto scoreOf = [](double percent) {
        if (percent <= 0.0)
            return -std::numeric_limits<double>::infinity();
        if (percent >= 100.0)
            return std::numeric_limits<double>::infinity();
        return SdScoreOfCentile(percent);
    };
    const bool scoreOfCentile = z >= scoreOf(pct - pctRoom) - zRoom && z <= scoreOf(pct + pctRoom) + zRoom;
    // The centile in single precision, as the dialog stores it: 0 or 100 far out in a tail.
    const auto centileOf = [](double score) { return static_cast<float>(CentileOfSdScore(score)); };
    const bool centileOfScore = pct >= centileOf(z - zRoom) - pctRoom && pct <= centileOf(z + zRoom) + pctRoom;
    return scoreOfCentile || centileOfScore;
}

// The list the program starts with, whose SD scores are rounded: the mode can turn to the
// list with the dialog then cancelled, and "prefsds" then keeps that list.
bool startUpList(const std::vector<float>& pct, const std::vector<float>& z)
{
    CentState start;
    SetDefaultCentiles(start);
    return pct == start.CentUsedPct && z == start.CentUsedZ;
}

// count SD scores `step` apart, centred on 0, each in single precision (element 0
// unused); nothing when one of them is not finite, since a centile curve could not be
// drawn at it.
std::optional<std::vector<float>> equallySpaced(double step, std::int32_t count)
{
    std::vector<float> z(static_cast<std::size_t>(count) + 1, 0.0f);
    for (std::int32_t i = 1; i <= count; ++i) {
        z[i] = static_cast<float>(-step * (count - 1) / 2 + (i - 1) * step);
        if (!std::isfinite(z[i]))
            return std::nullopt;
    }
    return z;
}

// The next record; nothing when the file ends or breaks a rule (the read then stops).
// `atEnd` is set when the file ended cleanly before the record began. The writer ends
// every line, so a line without its line end is one the file was cut in ("1.28" cut to
// "1"), and breaks the rule.
std::optional<CentileRecord> readCentileRecord(FileLines& lines, bool& atEnd)
{
    QString line;
    atEnd = false;
    const auto nextLine = [&] { return lines.next(line) == FileLines::Result::Line && lines.lineEnded(); };
    const auto nextNumber = [&]() -> std::optional<double> {
        if (!nextLine())
            return std::nullopt;
        return FileNumber(line, AnyDecimalPoint);
    };

    const FileLines::Result first = lines.next(line);
    if (first != FileLines::Result::Line) {
        atEnd = first == FileLines::Result::End;
        return std::nullopt;
    }
    if (!lines.lineEnded())
        return std::nullopt;
    CentileRecord r;
    const auto form = FileWhole16(line, AnyDecimalPoint);
    if (!form || (*form != 0 && *form != 1))
        return std::nullopt;
    r.form = *form;
    if (!nextLine())
        return std::nullopt;
    const auto count = FileWhole32(line, AnyDecimalPoint);
    if (!count || *count < 1 || *count > MaxCentiles)
        return std::nullopt;
    r.count = *count;
    if (r.form == 0) {
        r.pct.assign(static_cast<std::size_t>(r.count) + 1, 0.0f);
        r.z.assign(static_cast<std::size_t>(r.count) + 1, 0.0f);
        for (std::int32_t i = 1; i <= r.count; ++i) {
            const auto pct = singleOf(nextNumber());
            if (!pct || !centilePercentAccepted(*pct))
                return std::nullopt;
            r.pct[i] = *pct;
        }
        for (std::int32_t i = 1; i <= r.count; ++i) {
            const auto z = singleOf(nextNumber());
            if (!z)
                return std::nullopt;
            r.z[i] = *z;
        }
        // Only a list the dialog stores: each SD score that of its centile.
        if (!startUpList(r.pct, r.z)) {
            for (std::int32_t i = 1; i <= r.count; ++i)
                if (!dialogPair(r.pct[i], r.z[i]))
                    return std::nullopt;
        }
    } else {
        const auto step = nextNumber();
        if (!step || !EqualCentilesDrawable(*step, r.count))
            return std::nullopt;
        auto z = equallySpaced(*step, r.count);
        if (!z)
            return std::nullopt;
        r.step = *step;
        r.z = std::move(*z);
    }
    return r;
}

void applyCentileRecord(const CentileRecord& r, CentState& cent)
{
    cent.CentCount = r.count;
    if (r.form == 0) {
        cent.CentUsedCount = r.count;
        cent.CentListPct.fill(EmptyCentileSlot);
        cent.CentListZ.fill(EmptyCentileSlot);
        for (std::int32_t i = 1; i <= r.count; ++i) {
            cent.CentListPct[i] = r.pct[i];
            cent.CentListZ[i] = r.z[i];
        }
        cent.CentUsedPct = r.pct;
        cent.CentUsedZ = r.z;
        SelectUsedCentiles(cent);  // in ascending order, as the dialog stores them
    } else {
        cent.CentEqualCount = r.count;
        cent.CentEqualStep = r.step;
        cent.CentZ = r.z;
    }
    cent.CentSelectMode = r.form;
}

}  // namespace

void ReadLimitsFile(const QString& folder, AppState& state)
{
    FileLines lines;
    if (!lines.open(pathInFolder(folder, LimitsFileName)))
        return;
    FitState& fit = state.Fit;
    ExpState& exp = state.Exp;
    bool comma = false;
    QString line;
    for (int n = 1; n <= 8 && lines.next(line) == FileLines::Result::Line; ++n) {
        if (n == 3) {
            comma = line.contains(u',');
            state.Data.DataDecimalComma = comma ? 1 : 0;
        }
        // A line that breaks its rule (no number, out of range, a whole number too
        // large for its setting) is passed over; the lines after it still count.
        const auto value = FileNumber(line, comma);
        if (!value)
            continue;
        if (n == 1 || n == 2) {
            const auto cycles = FileWhole32(line, comma);
            if (cycles && FitCyclesStorable(*cycles))
                fit.FitLimits[n] = *cycles;
        } else if (n <= 5) {
            if (FitToleranceStorable(*value))
                fit.FitTolerances[n - 1] = *value;
        } else if (n == 6 || exp.ExpSetDefault == 1) {
            // Line 6 says whether lines 7 and 8 restore the export table and header. A
            // value the export dialog cannot show (a table kind outside 1..4, a flag
            // other than 0 or 1) keeps the setting's default.
            struct Option {
                std::int16_t* value;
                std::int16_t low, high;
            };
            const Option options[] = {{&exp.ExpSetDefault, 0, 1},
                                      {&exp.ExpKind, ExportLMS, ExportSE},
                                      {&exp.ExpHeader, 0, 1}};
            const Option& o = options[n - 6];
            if (const auto option = FileWhole16(line, comma); option && *option >= o.low && *option <= o.high)
                *o.value = *option;
        }
    }
}

bool WriteLimitsFile(const QString& folder, const AppState& state)
{
    const QChar point = UserDecimalPoint();
    const FitState& fit = state.Fit;
    const ExpState& exp = state.Exp;
    QString text;
    for (int k = 1; k <= 2; ++k)
        text += FormatMask(fit.FitLimits[k], QStringLiteral("#####0"), point) + FileLineEnd;
    for (int k = 2; k <= 4; ++k)
        text += FormatTolerance(fit.FitTolerances[k], point) + FileLineEnd;
    for (const std::int16_t v : {exp.ExpSetDefault, exp.ExpKind, exp.ExpHeader})
        text += QString::number(v) + FileLineEnd;
    return WriteFileReplacing(pathInFolder(folder, LimitsFileName), text);
}

void ReadPrefsdsFile(const QString& folder, AppState& state)
{
    FileLines lines;
    if (!lines.open(pathInFolder(folder, PrefsdsFileName)))
        return;
    std::optional<CentileRecord> last;
    try {
        for (;;) {
            bool atEnd = false;
            auto record = readCentileRecord(lines, atEnd);
            if (atEnd)
                break;
            if (!record)
                return;  // a broken line: nothing changes
            last = std::move(record);
        }
    } catch (const platform::LibraryError&) {
        return;  // no normal quantile to check the list by: the start-up centiles stay
    }
    if (last)
        applyCentileRecord(*last, state.Cent);
}

bool WritePrefsdsFile(const QString& folder, const AppState& state)
{
    const CentState& cent = state.Cent;
    const QChar point = UserDecimalPoint();
    const std::int32_t n = cent.CentCount;
    QString text;
    if (cent.CentSelectMode == 0) {
        if (n < 0 || static_cast<std::size_t>(n) >= cent.CentUsedPct.size()
            || static_cast<std::size_t>(n) >= cent.CentUsedZ.size())
            return false;
        text += QStringLiteral("0") + FileLineEnd + QString::number(n) + FileLineEnd;
        for (std::int32_t i = 1; i <= n; ++i)
            text += FormatGeneral(cent.CentUsedPct[i], PrefsdsListDigits, point) + FileLineEnd;
        for (std::int32_t i = 1; i <= n; ++i)
            text += FormatGeneral(cent.CentUsedZ[i], PrefsdsListDigits, point) + FileLineEnd;
    } else if (cent.CentSelectMode == 1) {
        text += QStringLiteral("1") + FileLineEnd + QString::number(n) + FileLineEnd;
        // Every digit: a step of 16 or 17 digits read from a hand-edited file is written
        // back as itself.
        text += FormatShortest(cent.CentEqualStep, point) + FileLineEnd;
    }
    return WriteFileReplacing(pathInFolder(folder, PrefsdsFileName), text);
}

void ReadWinuseFile(const QString& folder, AppState& state)
{
    WinState& win = state.Win;
    FileLines lines;
    if (!lines.open(pathInFolder(folder, WinuseFileName)))
        return;
    QString line;
    if (lines.next(line) != FileLines::Result::Line)
        return;
    // Each value is taken when Customise could have stored it; any other keeps what it
    // replaces: the first line WinUseSaved, a window line that window's shown flag or
    // that one edge of its place. Lines after the last window are not used.
    if (const auto saved = FileWhole16(line, AnyDecimalPoint); saved && (*saved == 0 || *saved == 1))
        win.WinUseSaved = *saved;

    // The places by WinCode as they stand, 0, 0, 0, 0 for a window without a line.
    std::array<std::array<float, WinCount>, 4> edges{};  // left, top, width, height
    std::array<bool, WinCount> hasLine{};
    int code = 0;
    FileLines::Result r;
    while ((r = lines.next(line)) == FileLines::Result::Line && code < WinCount) {
        const int k = code++;
        hasLine[k] = true;
        const int slot = slotOfWinCode(k);
        const std::array<float, 4> standing{win.WinLeft[slot], win.WinTop[slot], win.WinWidth[slot],
                                            win.WinHeight[slot]};
        TabFields fields(line);
        // The flag is rounded to a whole number first, as it always was.
        const auto shown = winuseNumber(fields.next());
        if (const float flag = shown ? std::nearbyint(*shown) : -1.0f; flag == 0.0f || flag == 1.0f)
            win.WinUseShown[k] = static_cast<std::int16_t>(flag);
        std::array<std::optional<float>, 4> values;
        for (auto& value : values)
            value = winuseNumber(fields.next());
        // 0, 0, 0, 0 is no place at all: what a window without a line gets, and so what
        // the writer writes for it; taken as such, so that the file reads back the same.
        const bool noPlace = std::all_of(values.begin(), values.end(), [](const auto& v) { return v && *v == 0.0f; });
        for (std::size_t e = 0; e < edges.size(); ++e) {
            const bool isSize = e >= 2;
            const auto& value = values[e];
            const bool accepted = value && (isSize ? WindowSizeAccepted(*value) : WindowEdgeAccepted(*value));
            edges[e][k] = noPlace ? 0.0f : accepted ? *value : standing[e];
        }
    }
    // Every window's place. When the file cannot be read to its end, the windows after
    // the last line read keep theirs.
    for (int c = 0; c < WinCount; ++c) {
        if (r == FileLines::Result::Failed && !hasLine[c])
            continue;
        const int slot = slotOfWinCode(c);
        win.WinLeft[slot] = edges[0][c];
        win.WinTop[slot] = edges[1][c];
        win.WinWidth[slot] = edges[2][c];
        win.WinHeight[slot] = edges[3][c];
    }
}

bool WriteWinuseFile(const QString& folder, const AppState& state)
{
    const WinState& win = state.Win;
    const QChar point = UserDecimalPoint();
    QString text = QString::number(win.WinUseSaved) + FileLineEnd;
    for (int c = 0; c < WinCount; ++c) {
        const int slot = slotOfWinCode(c);
        text += TabLine({FormatPrintSingle(win.WinUseShown[c], point),
                         FormatPrintSingle(win.WinLeft[slot], point), FormatPrintSingle(win.WinTop[slot], point),
                         FormatPrintSingle(win.WinWidth[slot], point),
                         FormatPrintSingle(win.WinHeight[slot], point)});
    }
    return WriteFileReplacing(pathInFolder(folder, WinuseFileName), text);
}

QString WriteSettingsAtEnd(const QString& folder, AppState& state, ProgramEnd end)
{
    struct Written {
        QString name;
        bool written;
    };
    std::vector<Written> files;
    if (end == ProgramEnd::Exit) {
        files.push_back({LimitsFileName, WriteLimitsFile(folder, state)});
        files.push_back({WinuseFileName, WriteWinuseFile(folder, state)});
        files.push_back({PrefsdsFileName, WritePrefsdsFile(folder, state)});
    }
    files.push_back({FileListName, WriteFileList(state.Set, folder)});
    // Any other failure stays quiet, as every start with a read-only program folder
    // would otherwise end in a message; a chain of links is the user's own making and
    // the settings behind it are lost at every end until it is mended.
    QStringList chains;
    for (const Written& file : files) {
        const QString path = pathInFolder(folder, file.name);
        if (!file.written && LinkChainTooLong(path))
            chains << LinkChainMessage(path);
    }
    if (chains.isEmpty())
        return {};
    return chains.join(u'\n') + QStringLiteral("\n\nThe settings kept in such a file were not saved.");
}
