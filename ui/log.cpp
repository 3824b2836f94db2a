/*
 * Defines the single category object behind every use of lcUi.
 */
#include "ui/log.h"

namespace kodavci {
Q_LOGGING_CATEGORY(lcUi, "kodavci.ui", QtInfoMsg)
} // namespace kodavci
