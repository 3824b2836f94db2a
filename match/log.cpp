/*
 * Defines the category object, with info as its default lowest level.
 */
#include "match/log.h"

namespace kodavci {
Q_LOGGING_CATEGORY(lcMatch, "kodavci.match", QtInfoMsg)
} // namespace kodavci
