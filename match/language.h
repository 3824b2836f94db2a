// The interface language: Turkish from the compiled translations, English from the sources.
#pragma once

#include "core/types.h"

namespace kodavci {

// Installs the Turkish translators (every ":/i18n/*_tr.qm", and Qt's own qtbase_tr from the
// system's Qt translations when it is there) or removes them.
// Windows get a LanguageChange event and re-apply their texts.
void installLanguage(TLanguage language);
TLanguage installedLanguage();

} // namespace kodavci
