// The logging category of the windows: "kodavci.ui". Its debug lines are off
// unless asked for, e.g. QT_LOGGING_RULES="kodavci.ui.debug=true".
#pragma once

#include <QLoggingCategory>

namespace kodavci {
Q_DECLARE_LOGGING_CATEGORY(lcUi)
} // namespace kodavci
