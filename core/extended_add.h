// The rating adds each step at 64-bit-mantissa extended precision and stores the sum back
// as a double after every step; the small errors of 0.1 and 0.01 decide its last rounding.
// This does that addition with integers, so every compiler and processor gives the same bits,
// whatever its long double is and however its FPU precision is set.
#pragma once

#include <cstdint>

namespace kodavci {

// (-1)^negative * mantissa * 2^exponent, held exactly.
struct ExtendedValue {
    std::uint64_t mantissa = 0;
    int exponent = 0;
    bool negative = false;
};

// 0.1 and 0.01 rounded to the nearest value with a 64-bit mantissa.
inline constexpr ExtendedValue extendedTenth{0xCCCCCCCCCCCCCCCDull, -67, false};
inline constexpr ExtendedValue extendedHundredth{0xA3D70A3D70A3D70Aull, -70, false};

constexpr ExtendedValue extendedInteger(int value)
{
    return value < 0 ? ExtendedValue{static_cast<std::uint64_t>(-static_cast<std::int64_t>(value)), 0, true}
                     : ExtendedValue{static_cast<std::uint64_t>(value), 0, false};
}

// r + step rounded to nearest-even at 64 mantissa bits, then again to a double.
// Exact for |r| < 2^56 whose lowest set bit is at least 2^-70 and steps of the same
// range (every value the rating can reach); outside it the nearest double of the
// native long double sum is returned.
double addThroughExtended(double r, ExtendedValue step);

// The same sum done by the compiler's long double. Equal to addThroughExtended only
// where long double is the 80-bit format (x87); kept to check the integer version.
bool nativeLongDoubleIsExtended();
double addThroughNativeLongDouble(double r, ExtendedValue step);

} // namespace kodavci
