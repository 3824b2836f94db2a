#include "core/seven_segment_table.h"

namespace kodavci {

namespace {

// Bits a..g (a = bit 0) lit for each digit.
constexpr std::array<std::uint8_t, 10> kLitSegments{
    0b0111111, // 0: a b c d e f
    0b0000110, // 1: b c
    0b1011011, // 2: a b d e g
    0b1001111, // 3: a b c d g
    0b1100110, // 4: b c f g
    0b1101101, // 5: a c d f g
    0b1111101, // 6: a c d e f g
    0b0000111, // 7: a b c
    0b1111111, // 8: all
    0b1101111, // 9: a b c d f g
};

} // namespace

const std::array<SegmentShape, 7> kSegmentShapes{{
    {Segment::a, {{{0, 3, 10, 3}, {1, 4, 9, 4}, {2, 5, 8, 5}}}},
    {Segment::g, {{{2, 11, 8, 11}, {1, 12, 9, 12}, {2, 13, 8, 13}}}},
    {Segment::d, {{{2, 19, 8, 19}, {1, 20, 9, 20}, {0, 21, 10, 21}}}},
    {Segment::f, {{{-1, 5, -1, 12}, {0, 6, 0, 11}, {1, 7, 1, 10}}}},
    {Segment::e, {{{-1, 13, -1, 20}, {0, 14, 0, 19}, {1, 15, 1, 18}}}},
    {Segment::b, {{{10, 5, 10, 12}, {9, 6, 9, 11}, {8, 7, 8, 10}}}},
    {Segment::c, {{{10, 13, 10, 20}, {9, 14, 9, 19}, {8, 15, 8, 18}}}},
}};

bool segmentLit(int digit, Segment segment)
{
    if (digit < 0 || digit > 9)
        return false;
    return (kLitSegments[std::size_t(digit)] >> unsigned(segment)) & 1u;
}

void normaliseTallies(std::uint8_t &tally1, std::uint8_t &tally2)
{
    if (tally1 > 99 || tally2 > 99) {
        tally1 = 0;
        tally2 = 0;
    }
}

} // namespace kodavci
