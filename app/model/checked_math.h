#pragma once
// The run-time errors of the statistics and the arithmetic that raises them. A zero
// divisor, the logarithm or power of a number outside its domain, a result too large
// for its type or an index outside an array ends the computation with a CalcError,
// which the caller reports ("Error number 11: Division by zero" in the Fit button,
// "Error occurred in closing file." in the export) or turns into its own message.

#include <cstddef>
#include <cstdint>
#include <stdexcept>

class CalcError : public std::runtime_error {
public:
    // The program's numbers for its run-time errors.
    enum Code : std::int32_t {
        InvalidArgument = 5,
        Overflow = 6,
        SubscriptOutOfRange = 9,
        DivisionByZero = 11,
    };

    explicit CalcError(Code code);

    Code code() const { return m_code; }

private:
    Code m_code;
};

// a / b; a zero b is an error.
double checkedDivide(double a, double b);

// ln x for x > 0; anything else is an error.
double checkedLog(double x);

// e^x; a result beyond the double range is an overflow.
double checkedExp(double x);

// base to the real power p: a negative base needs a whole-number p, a zero base a
// p that is not negative; a result beyond the double range is an overflow.
double checkedPower(double base, double p);

// value rounded to single precision; a value beyond the single range is an overflow.
float toSingle(double value);

// Index i of an array of `size` elements (element 0 included); outside it is an error.
void checkIndex(std::int64_t i, std::size_t size);
