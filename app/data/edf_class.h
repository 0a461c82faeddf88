#pragma once
// The kind of curve an edf makes, and the edf the model makes of one that lies between
// two kinds. Used by the model dialog's captions and checks and by the System File
// reader, so that an edf typed and an edf read from a file make the same model.

#include <optional>

// Below 1 the curve is held at a fixed value, from 1 to below 2 it is a constant,
// exactly 2 a straight line, above 2 a smoothing spline. Decided in double precision,
// as the fit decides it: 2.00000001 is a spline, not the line.
enum class EdfClass { Fixed, Constant, Linear, Spline };

// The class of an edf; none for a negative one.
constexpr std::optional<EdfClass> ClassOfEdf(double edf)
{
    if (!(edf >= 0.0))
        return std::nullopt;
    if (edf < 1.0)
        return EdfClass::Fixed;
    if (edf < 2.0)
        return EdfClass::Constant;
    return edf == 2.0 ? EdfClass::Linear : EdfClass::Spline;
}

// The edf the model takes for one between the whole numbers of its class: the fitting
// library holds a curve at its value only at exactly 0, and fits a constant whatever
// its edf from 1 to 2, so 0 < e < 1 is taken as 0 and 1 < e < 2 as 1. A fraction
// below 1 would otherwise fit the curve with no smoothing at all.
constexpr double NormalisedEdf(double edf)
{
    const std::optional<EdfClass> c = ClassOfEdf(edf);
    if (c == EdfClass::Fixed)
        return 0.0;
    if (c == EdfClass::Constant)
        return 1.0;
    return edf;
}
