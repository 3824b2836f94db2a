// The games other players offer on this network, as the Connect dialog lists them. The
// network layer finds them; the dialog only reads this list and says which row was picked.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

namespace kodavci {

struct FoundGame {
    QString key;          // the advertised name, which is unique on the network
    QString name;         // "Kodavci on alice"
    QString address;      // as shown: "192.168.1.23", "fe80::1%eth0"
    QString connectText;  // what Connect is given: the address and, unless the game's, the port
    bool thisComputer = false;
    friend bool operator==(const FoundGame &, const FoundGame &) = default;
};

class FoundGames : public QObject {
    Q_OBJECT
public:
    enum class State {
        Looking,      // the first answers are still coming
        Listed,       // games() is what the network has, possibly nothing
        Unavailable,  // nothing can be listed here: no bus, no daemon, or no answer
    };

    using QObject::QObject;
    virtual State state() const = 0;
    // The games that answered, IPv4 rows before IPv6 ones, then by name.
    virtual QList<FoundGame> games() const = 0;
    // The dialog opens: look again, and ask each known game where it is now.
    virtual void lookAgain() = 0;
    // The game did not answer: its row goes until it is found again.
    virtual void forget(const QString &key) = 0;

signals:
    void changed();
};

} // namespace kodavci
