#pragma once
// The export file (".ept") and the logic of the export dialog frmExport: a TAB-separated
// table of L, M and S, their standard errors or the selected centiles over an age grid
// in a unit of the user's choice, optionally headed by the description block. The
// dialog stores the export settings; File > Export then writes the table. Never read.

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

struct AppState;
struct DataStore;
struct ExpState;
class Messages;

// Table kinds (ExpKind).
enum ExportKind : std::int16_t {
    ExportLMS = 1,
    ExportCentiles = 2,
    ExportLMSCentiles = 3,
    ExportSE = 4,
};

// Age unit codes of ExpDataUnit and ExpUnit: 0 year, 1 month, 2 week, 3 day, 4 data units.
inline constexpr std::int16_t DataUnits = 4;

// What the export needs of the fitted model: the statistics evaluate the fitted curves
// at given ages and fix the age grid. Implemented over the curve values at given ages.
class ExportModel {
public:
    virtual ~ExportModel() = default;

    // ExpStepFirst, ExpAgeFirst, ExpStepLast, ExpAddMinRow and ExpAddMaxRow for the step
    // ExpAgeStep over the fit's age range (CalcExportAgeRange).
    virtual void CalcExportAgeRange(AppState& state) = 0;

    // Before the first row: the distinct ages on the fitting scale are rebuilt
    // (TransformDistinctAges). False on an arithmetic failure.
    virtual bool TransformDistinctAges(AppState& state) = 0;

    // The values of table `kind` at age x: ExpLmsAtAge for kinds 1 and 3, ExpCentilesAtAge
    // (texts, "#" where a centile cannot be computed) for kinds 2 and 3, ExpSeAtAge for
    // kind 4 (CalcLMSAtAge, CalcCentilesAtAge, CalcLMSCentilesAtAge, CalcSEAtAge). k is
    // the search position: 1 before the first row, then passed on with ascending ages.
    // False on an arithmetic failure (such as the logarithm of a non-positive age).
    virtual bool ValuesAtAge(AppState& state, std::int16_t kind, double x, std::int32_t& k) = 0;
};

// The word heading the age column: by ExpUnit "year", "month", "week", "day", or the
// age variable's name for data units (4 or -1); any other code leaves name as it is.
void GetAgeUnitName(QString& name, const ExpState& exp, const DataStore& data);

// Length of one export unit in data units (ExpUnitFactor), by the units of the data
// ages and of the export; 365.25 days to a year; 1 for any pair not of real units.
float ExportUnitFactor(std::int16_t dataUnit, std::int16_t exportUnit);

// Writes the table for the current export settings and fit; the extra first and last
// rows are at the ends of the fit's age range (FitUsed). The old file is replaced
// only once the new one is complete; any failure, an arithmetic one of the model
// included, shows "Error occurred in closing file.", keeps the old file and returns
// false. A table kind outside 1..4 is refused the same way, before anything is written.
bool WriteExportFile(const QString& path, AppState& state, ExportModel& model, Messages& messages);

// The logic of the export dialog frmExport, without its window: what its controls show
// and what their events store. The window shows a View after each call.
class ExportDialog {
public:
    struct View {
        bool centilesEnabled = true;   // optC and optLMSC
        std::int16_t kind = 0;         // the option selected
        bool header = false;           // chkHead
        bool setDefault = false;       // chkSetExpc
        std::vector<QString> dataUnits;    // cboData items
        std::vector<QString> exportUnits;  // cboExport items
        int dataIndex = 0;
        int exportIndex = 0;
        QString forUnit;  // lblFor2
        QString forText;  // txtFor
        QString toText;   // txtTo
    };

    ExportDialog(AppState& state, Messages& messages) : m_state(state), m_messages(messages) {}

    // Form_Load with InitCbo and ShowConv: remembers the seven settings that Cancel
    // restores. The header box is ticked only when the data's text layout is known;
    // when it is cleared here the export follows it (ExpHeader 0).
    View Form_Load();

    View cboData_Click(int index);
    View cboExport_Click(int index);
    void optKind_Click(std::int16_t kind);
    void chkHead_Click(bool checked);
    void chkSetExpc_Click(bool checked);

    // Both texts numbers in the user's locale, each taken as the nearest whole number
    // (parseUserWhole, halves to even; the window shows it so, WholeNumberShown), not 0,
    // at most 1000, and the step they give more than 0.001 data units and not beyond the
    // fit's age range: the step and the age grid are stored and true is returned (the
    // dialog closes). Otherwise "Number outside valid range." and false (the dialog
    // stays open).
    bool cmdOK_Click(const QString& forText, const QString& toText, ExportModel& model);

    // Cancel, Esc or OK: without OK the seven settings return and ExpCancelled is 1;
    // after OK it is 0.
    void Form_Unload();

private:
    View view() const;

    AppState& m_state;
    Messages& m_messages;
    bool m_accepted = false;
    // The settings as the dialog found them.
    std::int16_t m_unit = 0, m_dataUnit = 0, m_every = 0, m_records = 0, m_kind = 0,
                 m_header = 0, m_setDefault = 0;
};
