/*
 * Defines lcNet, the category that other files log through.
 */
#include "net/log.h"

namespace kodavci {
Q_LOGGING_CATEGORY(lcNet, "kodavci.net", QtInfoMsg)
} // namespace kodavci
