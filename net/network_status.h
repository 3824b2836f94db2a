// What the player is told of listening and of the router: pure functions of the facts, so that
// every text can be checked without a socket or a router.
#pragma once

#include "net/port_mapping.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <optional>

namespace kodavci {

// What the router asking has come to, as the mapper holds it at one moment.
struct RouterSnapshot {
    quint16 port = 0;  // the port being mapped; 0: the router is not asked (switched off, or not listening)
    bool asking = false;
    std::optional<PortMapping> passOn;   // the IPv4 mapping to pass on
    std::optional<PortMapping> passOn6;  // the IPv6 pinhole
    std::optional<PortMapping> failure;  // when every way has answered and none mapped the port
    QString lanAddress;                  // this machine as the router sees it, when one said
};

struct ListeningFacts {
    bool listening = false;
    bool peerConnected = false;
    quint16 listenPort = 0;                // the port the game listens on, or would
    std::optional<RouterSnapshot> router;  // none: this copy never asks a router
    QStringList addresses;                 // the own addresses as found
};

class NetworkStatus {
    // the texts were the connection's and keep its translations
    Q_DECLARE_TR_FUNCTIONS(kodavci::ConnectionManager)
public:
    // The status line while listening.
    static QString listeningText(const ListeningFacts &facts);
    // What My IP Address shows.
    static QString myAddressText(const ListeningFacts &facts);
    // The address a friend types into Connect; empty when there is none.
    static QString passOnAddress(const ListeningFacts &facts);
    // Each address followed by a line break.
    static QString joinAddresses(const QStringList &addresses);
};

} // namespace kodavci
