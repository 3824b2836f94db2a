// The logging category of the statistics store: "kodavci.store". Its debug lines are off
// unless asked for, e.g. QT_LOGGING_RULES="kodavci.store.debug=true".
#pragma once

#include <QLoggingCategory>

namespace kodavci {
Q_DECLARE_LOGGING_CATEGORY(lcStore)
} // namespace kodavci
