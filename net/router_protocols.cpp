/*
 * Makes one trial object per protocol and lists a factory only where that object is not null; the
 * trial objects are dropped at once.
 */
#include "net/router_protocols.h"

namespace kodavci {

QList<std::function<std::unique_ptr<RouterProtocol>()>> systemRouterFactories()
{
    QList<std::function<std::unique_ptr<RouterProtocol>()>> list;
    if (makeUpnpRouter(false))
        list << [] { return makeUpnpRouter(false); };
    if (makeNatPmpRouter())
        list << [] { return makeNatPmpRouter(); };
    if (makeUpnpRouter(true))
        list << [] { return makeUpnpRouter(true); };
    return list;
}

} // namespace kodavci
