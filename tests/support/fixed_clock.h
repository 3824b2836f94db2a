// A clock that says what the test set.
#pragma once

#include "core/clock.h"

namespace kodavci {

class FixedClock : public Clock {
public:
    explicit FixedClock(LocalTime t = {}) : m_time(t) {}
    LocalTime now() const override { return m_time; }
    void set(LocalTime t) { m_time = t; }

private:
    LocalTime m_time;
};

} // namespace kodavci
