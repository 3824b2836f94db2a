// The match's road to the network peer; the connection object is one.
#pragma once

#include "match/peer_message.h"

namespace kodavci {

class PeerPort {
public:
    virtual ~PeerPort() = default;
    virtual void send(const PeerMessage &message) = 0;
    virtual void closeClient() = 0;
    // The network steps of an internet match start: close the client, listen.
    struct InternetStart {
        bool listening = true;            // waiting for a peer; false: the port could not be
                                          // opened, or the peer of the match before stays
        bool peerStaysConnected = false;  // a connected peer needs our new code
    };
    virtual InternetStart startInternetMatch() = 0;
};

} // namespace kodavci
