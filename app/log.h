// The logging category of start-up and wiring: "kodavci.app". Its debug lines are off
// unless asked for, e.g. QT_LOGGING_RULES="kodavci.app.debug=true".
#pragma once

#include <QLoggingCategory>

namespace kodavci {
Q_DECLARE_LOGGING_CATEGORY(lcApp)
} // namespace kodavci
