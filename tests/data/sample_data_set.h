#pragma once
// A small fitted data set for the file tests, as the program holds it after a fit: six
// records (one age and one weight missing, one empty label), four of them in the
// working set, four distinct ages, weights in use, two groups both chosen, the
// transformed age scale, and limits on age and measurement.

#include "data/app_state.h"

#include <QString>

#include <initializer_list>
#include <vector>

namespace filetest {

template <class T>
std::vector<T> oneBased(std::initializer_list<T> values)
{
    std::vector<T> v{T{}};
    v.insert(v.end(), values);
    return v;
}

inline void fillSampleDataSet(AppState& state)
{
    DataStore& data = state.Data;
    WorkState& work = state.Work;
    FitState& fit = state.Fit;

    data.DataFormat = 1;
    data.DataFromSysFile = 0;
    data.DataPath = QStringLiteral("/data/growth.txt");
    data.DataSourceName = QStringLiteral("Not specified");
    data.DataNameAge = QStringLiteral("Age");
    data.DataNameMeasure = QStringLiteral("Measure");
    data.DataNameWeight = QStringLiteral("Weighting");
    data.DataNameSelector = QStringLiteral("Selector");
    data.DataFieldAge = 1;
    data.DataFieldMeasure = 2;
    data.DataFieldWeight = 3;
    data.DataFieldSelector = 4;

    fit.FitLimits = {0, 10, 20, 99};
    fit.FitTolerances = {0, 5.0, 1.0 / 1000, 1.0 / 100, 5.0 / 100};
    fit.FitEdf = {0, 3.02, 3.987, 2.5};       // reached by the fit
    fit.FitEdfAimed = {0, 3.02, 3.99, 2.5};  // what it aimed at: the edf line
    fit.FitAgeScale = -1;
    fit.FitAgePower = 0.5;
    fit.FitAgeOffset = 0;
    fit.FitLink = {0, 0, 1, 1};

    const double ages[] = {0.5, 1.0027, -999, 2, 2, 3.5};
    const double measures[] = {3.2, 4.1, 5, 0.0004, 6.25, 7};
    const double weights[] = {1, 2.5, 1, -999, 1.5, 1};
    const char* labels[] = {"boys", "girls", "boys", "", "girls", "boys"};
    data.DataRowCount = 6;
    for (int i = 1; i <= 6; ++i) {
        data.DataAge[i] = ages[i - 1];
        data.DataMeasure[i] = measures[i - 1];
        data.DataWeight[i] = weights[i - 1];
        data.DataSelector[i] = QString::fromLatin1(labels[i - 1]);
        data.DataRowNo[i] = i;
    }
    data.DataColumnSet = 3;
    data.DataGroupFilter = 1;
    data.DataGroupCount = 2;
    data.DataGroups[1] = QStringLiteral("boys");
    data.DataGroups[2] = QStringLiteral("girls");
    data.DataGroupChosen[1] = 1;
    data.DataGroupChosen[2] = 1;

    // Records 3 (age missing) and 4 (weight missing) are not in the working set.
    work.WorkWeightMode = 1;
    work.WorkCount = 4;
    const std::int32_t rows[] = {1, 2, 5, 6};
    for (int j = 1; j <= 4; ++j) {
        work.WorkRowNo[j] = rows[j - 1];
        work.WorkAge[j] = data.DataAge[rows[j - 1]];
        work.WorkMeasure[j] = data.DataMeasure[rows[j - 1]];
    }
    work.WorkAgeCount = 4;
    work.WorkAgeMin = 0.5;
    work.WorkAgeMax = 3.5;
    work.WorkAgeLimited = 1;
    work.WorkMeasureLimited = 0;
    work.WorkAgeLow = 0.5;
    work.WorkAgeHigh = 3.5;
    work.WorkMeasureLow = 0;
    work.WorkMeasureHigh = 7;

    fit.FitAge = oneBased({0.5, 1.0027, 2.0, 3.5});
    fit.FitL = oneBased({1.0, 0.9, 0.8, 0.7});
    fit.FitM = oneBased({3.2, 4.1, 6.25, 7.0});
    fit.FitS = oneBased({0.1, 0.11, 0.12, 0.125});
    fit.FitZ = oneBased({-1.2345, 0.5, 1.9999, -0.25});
}

// The System File of the sample data set, byte for byte, with "." as decimal point.
inline const QByteArray SampleSystemFile =
    "LMStavoli version 2.54\r"
    "Data file: /data/growth.txt\r"
    "Free format\r"
    "Age: field 1\r"
    "Measure: field 2\r"
    "Weighting: field 3\r"
    "Selector: field 4\r\n"
    "10\t20\t0.001\t0.01\t0.05\r\n"
    "3.02\t3.99\t2.5\r\n"
    "-1\t0.5\t0.0\t6\t4\t4\t1\t1\t2\t3\t0\t1\t1\t1\t0\t 0.5\t 3.5\t 0\t 7\r\n"
    " 0.5\t 1\t 3.2\t 0.1\r\n"
    " 1.0027\t 0.9\t 4.1\t 0.11\r\n"
    " 2\t 0.8\t 6.25\t 0.12\r\n"
    " 3.5\t 0.7\t 7\t 0.125\r\n"
    "0.50\t3.20\t-1.235\t1.00\tboys\r\n"
    "1.0027\t4.10\t0.50\t2.50\tgirls\r\n"
    "*\t5.00\t*\t1.00\tboys\r\n"
    "2.00\t0.0004\t*\t*\t*\r\n"
    "2.00\t6.25\t2.00\t1.50\tgirls\r\n"
    "3.50\t7.00\t-0.25\t1.00\tboys\r\n"
    "1\tboys\r\n"
    "1\tgirls\r\n";

}  // namespace filetest
