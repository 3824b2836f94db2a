/*
 * Defines the single lcApp category object, enabled from info level upwards.
 */
#include "app/log.h"

namespace kodavci {
Q_LOGGING_CATEGORY(lcApp, "kodavci.app", QtInfoMsg)
} // namespace kodavci
