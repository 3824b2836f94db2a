#include "ui/resources_init.h"

#include <QtGlobal>

// Q_INIT_RESOURCE declares a function at the scope it is used in, so it must not sit
// inside a namespace.
static void initKodavciResources()
{
    Q_INIT_RESOURCE(kodavci);
}

namespace kodavci {

void initResources()
{
    initKodavciResources();
}

} // namespace kodavci
