// The router as the libraries reach it: UPnP IGD (miniupnpc) for IPv4 mappings and, over an
// IPv6 search, the IPv6 firewall's pinholes; NAT-PMP (libnatpmp). Each object is used by one
// thread only, and each of its calls blocks.
#pragma once

#include "net/port_mapping.h"

#include <QList>
#include <functional>
#include <memory>

namespace kodavci {

// null when this build has no such library
std::unique_ptr<RouterProtocol> makeUpnpRouter(bool ipv6Pinhole);
std::unique_ptr<RouterProtocol> makeNatPmpRouter();

// The protocols of this build, in the order their answers are preferred.
QList<std::function<std::unique_ptr<RouterProtocol>()>> systemRouterFactories();

} // namespace kodavci
