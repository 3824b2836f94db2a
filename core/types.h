// Small shared value types of the match.
#pragma once

#include <cstdint>

namespace kodavci {

enum class TOpponentLevel : std::uint8_t { averell = 0, william = 1, jack = 2, joe = 3 };

enum class TLanguage : std::uint8_t { turkish = 1, english = 2 };

} // namespace kodavci
