// The logging category of the match controller and its peer messages: "kodavci.match". Its debug lines are off
// unless asked for, e.g. QT_LOGGING_RULES="kodavci.match.debug=true".
#pragma once

#include <QLoggingCategory>

namespace kodavci {
Q_DECLARE_LOGGING_CATEGORY(lcMatch)
} // namespace kodavci
