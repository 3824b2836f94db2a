// Local date and time, behind one seam so greetings and time stamps can be tested.
#pragma once

#include <cstdint>

namespace kodavci {

struct LocalTime {
    int year = 2000;
    int month = 1;      // 1..12
    int day = 1;        // 1..31
    int hour = 0;       // 0..23
    int minute = 0;
    int second = 0;
    int msec = 0;
    int dayOfWeek = 1;  // 1 Monday .. 7 Sunday

    std::uint32_t millisSinceMidnight() const
    {
        return std::uint32_t(((hour * 60 + minute) * 60 + second) * 1000 + msec);
    }
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalTime now() const = 0;
};

class SystemClock : public Clock {
public:
    LocalTime now() const override;
};

} // namespace kodavci
