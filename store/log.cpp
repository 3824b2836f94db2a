/*
 * Defines the category the store logs through, enabled from info level up.
 */
#include "store/log.h"

namespace kodavci {
Q_LOGGING_CATEGORY(lcStore, "kodavci.store", QtInfoMsg)
} // namespace kodavci
