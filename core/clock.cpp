/*
 * Reads the system clock once and splits that single instant into local calendar fields and
 * milliseconds, so the two cannot come from different readings.
 */
#include "core/clock.h"

#include <chrono>
#include <ctime>

namespace kodavci {

LocalTime SystemClock::now() const
{
    using namespace std::chrono;
    const auto tp = system_clock::now();
    const std::time_t t = system_clock::to_time_t(tp);
    std::tm tm{};
#if defined(_WIN32)
    localtime_s(&tm, &t);
#else
    localtime_r(&t, &tm);
#endif
    LocalTime lt;
    lt.year = tm.tm_year + 1900;
    lt.month = tm.tm_mon + 1;
    lt.day = tm.tm_mday;
    lt.hour = tm.tm_hour;
    lt.minute = tm.tm_min;
    lt.second = tm.tm_sec;
    lt.msec = int(duration_cast<milliseconds>(tp.time_since_epoch()).count() % 1000);
    // Sunday is 0 in tm and becomes 7; Monday stays 1.
    lt.dayOfWeek = tm.tm_wday == 0 ? 7 : tm.tm_wday;
    return lt;
}

} // namespace kodavci
