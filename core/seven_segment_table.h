// The seven-segment digits of the win tallies as data: which segments each digit lights and
// the pixel lines each segment is drawn with. No drawing here.
#pragma once

#include <array>
#include <cstdint>

namespace kodavci {

enum class Segment : std::uint8_t { a, b, c, d, e, f, g };

// One line of a segment: from (x1, y1) up to but not including (x2, y2); x is relative to
// the digit's origin. Lines are horizontal or vertical.
struct SegmentLine {
    int x1, y1, x2, y2;
};
struct SegmentShape {
    Segment segment;
    std::array<SegmentLine, 3> lines;
};

// In drawing order a, g, d, f, e, b, c; each segment tapers towards its ends.
extern const std::array<SegmentShape, 7> kSegmentShapes;

// True when the digit lights the segment; a digit outside 0..9 lights none.
bool segmentLit(int digit, Segment segment);

// Both tallies go back to 0 together as soon as either passes 99.
void normaliseTallies(std::uint8_t &tally1, std::uint8_t &tally2);

} // namespace kodavci
