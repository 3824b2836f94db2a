// The logging category of the peer link: "kodavci.net". Its debug lines are off
// unless asked for, e.g. QT_LOGGING_RULES="kodavci.net.debug=true".
#pragma once

#include <QLoggingCategory>

namespace kodavci {
Q_DECLARE_LOGGING_CATEGORY(lcNet)
} // namespace kodavci
