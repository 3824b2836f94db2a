/*
 * Adds a step to a double with integer arithmetic. Both operands become a sign and a 128-bit count
 * of one tiny unit, so their sum or difference is exact. That result is rounded to 64 bits, then
 * to 53, and only then turned back into a double. An operand that does not fit the unit or the
 * range sends the whole addition to long double instead.
 */
#include "core/extended_add.h"

#include <bit>
#include <cmath>
#include <limits>

namespace kodavci {

namespace {

// Every operand is scaled to an integer count of 2^-70, the finest bit of 0.01 at
// extended precision; 128 bits then hold anything below 2^57.
constexpr int kUnitExponent = -70;

struct U128 {
    std::uint64_t hi = 0;
    std::uint64_t lo = 0;
};

bool isZero(U128 a) { return a.hi == 0 && a.lo == 0; }

// Zero has length 0, since countl_zero of an empty word is 64.
int bitLength(U128 a)
{
    if (a.hi != 0)
        return 128 - std::countl_zero(a.hi);
    return 64 - std::countl_zero(a.lo);
}

int compare(U128 a, U128 b)
{
    if (a.hi != b.hi)
        return a.hi < b.hi ? -1 : 1;
    if (a.lo != b.lo)
        return a.lo < b.lo ? -1 : 1;
    return 0;
}

U128 add(U128 a, U128 b)
{
    U128 r{a.hi + b.hi, a.lo + b.lo};
    // A low word that wrapped is smaller than its addend, which reveals the carry.
    if (r.lo < a.lo)
        ++r.hi;
    return r;
}

// a - b for a >= b.
U128 subtract(U128 a, U128 b)
{
    U128 r{a.hi - b.hi, a.lo - b.lo};
    if (a.lo < b.lo)
        --r.hi;
    return r;
}

U128 shiftLeft(U128 a, int n)
{
    // Without this return, the shift by 64 - n below would be a shift by 64, which is undefined.
    if (n == 0)
        return a;
    if (n >= 64)
        return {a.lo << (n - 64), 0};
    return {(a.hi << n) | (a.lo >> (64 - n)), a.lo << n};
}

U128 shiftRight(U128 a, int n)
{
    if (n == 0)
        return a;
    if (n >= 64)
        return {0, a.hi >> (n - 64)};
    return {a.hi >> n, (a.lo >> n) | (a.hi << (64 - n))};
}

U128 lowBits(U128 a, int n)
{
    if (n >= 128)
        return a;
    if (n >= 64)
        return {a.hi & ((n == 64) ? 0 : ((std::uint64_t{1} << (n - 64)) - 1)), a.lo};
    return {0, a.lo & ((std::uint64_t{1} << n) - 1)};
}

// Round to the nearest value with at most `bits` significant bits, ties to even.
U128 roundToBits(U128 a, int bits)
{
    const int length = bitLength(a);
    if (length <= bits)
        return a;
    const int shift = length - bits;
    U128 kept = shiftRight(a, shift);
    const U128 rest = lowBits(a, shift);
    const U128 half = shiftLeft(U128{0, 1}, shift - 1);
    // Rounding 11 (binary 1011) to 3 bits keeps 101 and leaves exactly half; 101 is odd, so it
    // becomes 110, giving 12. For 9 (1001) the kept 100 is even, giving 8.
    const int c = compare(rest, half);
    if (c > 0 || (c == 0 && (kept.lo & 1u)))
        kept = add(kept, U128{0, 1});
    return shiftLeft(kept, shift);
}

// A signed magnitude in units of 2^-70.
struct Scaled {
    U128 magnitude;
    bool negative = false;
};

bool scale(std::uint64_t mantissa, int exponent, bool negative, Scaled &out)
{
    out = {};
    if (mantissa == 0)
        return true;
    // Trailing zeros would push the exponent below the unit for no reason: 2^-60 arrives as 2^52
    // with exponent -112, and becomes 1 with exponent -60, a shift of 10.
    const int zeros = std::countr_zero(mantissa);
    mantissa >>= zeros;
    exponent += zeros;
    const int shift = exponent - kUnitExponent;
    // A negative shift would lose set bits. Magnitudes stay below 2^126, so adding two cannot
    // overflow.
    if (shift < 0 || shift + (64 - std::countl_zero(mantissa)) > 126)
        return false;
    out.magnitude = shiftLeft(U128{0, mantissa}, shift);
    out.negative = negative;
    return true;
}

bool scaleDouble(double r, Scaled &out)
{
    if (!std::isfinite(r))
        return false;
    if (r == 0.0) {
        out = {};
        return true;
    }
    int e = 0;
    const double f = std::frexp(std::fabs(r), &e); // |r| = f * 2^e, f in [0.5, 1)
    // A double has at most 53 significant bits, so this product is a whole number and the cast
    // loses nothing.
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(f, 53));
    return scale(mantissa, e - 53, r < 0, out);
}

double toDouble(U128 magnitude, bool negative)
{
    if (isZero(magnitude))
        return 0.0;
    // At most 53 significant bits are left; move them into one word.
    const int length = bitLength(magnitude);
    // The bits shifted out are zeros, because the set bits span at most 53 places from the top.
    const int shift = length > 64 ? length - 64 : 0;
    const U128 top = shiftRight(magnitude, shift);
    const double value = std::ldexp(static_cast<double>(top.lo), shift + kUnitExponent);
    return negative ? -value : value;
}

} // namespace

double addThroughExtended(double r, ExtendedValue step)
{
    Scaled a;
    Scaled b;
    if (!scaleDouble(r, a) || !scale(step.mantissa, step.exponent, step.negative, b))
        return addThroughNativeLongDouble(r, step);

    Scaled sum;
    if (a.negative == b.negative) {
        sum.magnitude = add(a.magnitude, b.magnitude);
        sum.negative = a.negative;
    } else if (compare(a.magnitude, b.magnitude) >= 0) {
        // The smaller magnitude is taken from the larger, as subtract requires, and the larger one
        // gives the sign.
        sum.magnitude = subtract(a.magnitude, b.magnitude);
        sum.negative = a.negative;
    } else {
        sum.magnitude = subtract(b.magnitude, a.magnitude);
        sum.negative = b.negative;
    }
    // Exact cancellation gives positive zero, and so does a negative zero plus a zero step.
    if (isZero(sum.magnitude))
        return 0.0;
    // Rounding straight to 53 bits can differ: 1 + 2^-53 + 2^-70 first drops its last term, then
    // ties to 1, whereas one rounding would go up.
    const U128 extended = roundToBits(sum.magnitude, 64);
    return toDouble(roundToBits(extended, 53), sum.negative);
}

bool nativeLongDoubleIsExtended()
{
    return std::numeric_limits<long double>::digits == 64;
}

double addThroughNativeLongDouble(double r, ExtendedValue step)
{
    // Where long double has fewer than 64 mantissa bits, the step may already be rounded here.
    long double s = std::ldexp(static_cast<long double>(step.mantissa), step.exponent);
    if (step.negative)
        s = -s;
    return static_cast<double>(static_cast<long double>(r) + s);
}

} // namespace kodavci
