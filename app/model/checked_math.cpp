/*
 * Wraps division, logarithm, exponential, power, narrowing and indexing so that a bad operand or
 * result throws a CalcError instead of passing on an infinity or NaN.
 */
#include "model/checked_math.h"

#include <cmath>

namespace {

const char* description(CalcError::Code code)
{
    switch (code) {
    case CalcError::InvalidArgument: return "Invalid procedure call or argument";
    case CalcError::Overflow: return "Overflow";
    case CalcError::SubscriptOutOfRange: return "Subscript out of range";
    case CalcError::DivisionByZero: return "Division by zero";
    }
    return "Run-time error";
}

double finiteOrOverflow(double value)
{
    // NaN fails this test too, so it is also reported as Overflow.
    if (!std::isfinite(value))
        throw CalcError(CalcError::Overflow);
    return value;
}

}  // namespace

CalcError::CalcError(Code code) : std::runtime_error(description(code)), m_code(code) {}

double checkedDivide(double a, double b)
{
    // Tested before dividing, or 1 / 0 would give infinity and be reported as Overflow.
    if (b == 0.0)
        throw CalcError(CalcError::DivisionByZero);
    return finiteOrOverflow(a / b);
}

double checkedLog(double x)
{
    // Written as a negation so that NaN is refused along with zero and negatives.
    if (!(x > 0.0))
        throw CalcError(CalcError::InvalidArgument);
    return std::log(x);
}

double checkedExp(double x)
{
    return finiteOrOverflow(std::exp(x));
}

double checkedPower(double base, double p)
{
    // (-2)^3 passes and gives -8; (-8)^0.5 is refused.
    if (base < 0.0 && p != std::floor(p))
        throw CalcError(CalcError::InvalidArgument);
    if (base == 0.0 && p < 0.0)
        throw CalcError(CalcError::DivisionByZero);
    return finiteOrOverflow(std::pow(base, p));
}

float toSingle(double value)
{
    // 1e39 exceeds the single range and throws; a tiny value may round to 0 and passes.
    const float single = static_cast<float>(value);
    if (!std::isfinite(single))
        throw CalcError(CalcError::Overflow);
    return single;
}

void checkIndex(std::int64_t i, std::size_t size)
{
    if (i < 0 || static_cast<std::size_t>(i) >= size)
        throw CalcError(CalcError::SubscriptOutOfRange);
}
