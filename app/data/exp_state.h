#pragma once
// Export settings and the age grid and values of the export table.
// Written by the start-up defaults, "\limits", the export dialog and the curve
// evaluation at given ages; read by the export writer.

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

// Age units: 0 year, 1 month, 2 week, 3 day, 4 data units (no conversion).
inline constexpr std::int32_t AgeUnitCount = 5;

struct ExpState {
    // Table: 1 L, M, S; 2 centiles; 3 L, M, S and centiles; 4 standard errors of L, M, S.
    std::int16_t ExpKind = 0;
    std::int16_t ExpHeader = 0;      // 1 = the description block goes first
    std::int16_t ExpSetDefault = 0;  // 1 = kind and header are restored from "\limits"
    std::int16_t ExpDataUnit = 0;    // unit of the data ages
    std::int16_t ExpUnit = 0;        // unit of the exported ages; 4 whenever ExpDataUnit is 4
    // Unit words by unit code: of the data ages and of the exported table.
    std::array<QString, AgeUnitCount> ExpDataUnitNames{};
    std::array<QString, AgeUnitCount> ExpUnitNames{};
    // The step in export units is ExpEvery / ExpRecords (each 1..1000).
    std::int16_t ExpEvery = 0;
    std::int16_t ExpRecords = 0;
    float ExpUnitFactor = 0.0f;  // length of one export unit in data units
    double ExpAgeStep = 0.0;     // step in data units
    QString ExpAgeUnitName;      // heading of the age column
    std::int16_t ExpCancelled = 0;  // 1 = the dialog was left without OK

    // Age grid inside the working age range: the first grid age, ExpStepFirst times the
    // step, and the number of grid rows; 1 = an extra first row at WorkAgeMin (an extra
    // last row at WorkAgeMax) is written.
    double ExpAgeFirst = 0.0;
    std::int32_t ExpStepFirst = 0;
    std::int32_t ExpStepLast = 0;
    std::int16_t ExpAddMinRow = 0;
    std::int16_t ExpAddMaxRow = 0;

    // Values at the last age evaluated: L, M, S and their standard errors [1..3], and
    // the centiles 1..CentCount as text ("#" where a centile cannot be computed),
    // resized to 0..CentCount; element 0 unused.
    std::array<float, 4> ExpLmsAtAge{};
    std::array<float, 4> ExpSeAtAge{};
    std::vector<QString> ExpCentilesAtAge = std::vector<QString>(1);
};
