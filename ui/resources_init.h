// The pictures (":/images/...") and help pages (":/help/...") live in a static library;
// the linker keeps them only when something refers to them, hence this call.
#pragma once

namespace kodavci {

// Registers ":/images" and ":/help". Safe to call more than once.
void initResources();

} // namespace kodavci
