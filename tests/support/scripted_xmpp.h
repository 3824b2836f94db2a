// A scripted account connection and keyring for the XMPP windows: every call is written down,
// every answer is the test's to give.
#pragma once

#include "ui/xmpp/password_vault.h"
#include "ui/xmpp/xmpp_service.h"

#include <QMap>
#include <QStringList>
#include <QTimer>

namespace kodavci {

struct ScriptedXmpp : XmppService {
    XmppLinkState linkState() const override { return state; }
    void logIn(const QString &jid, const QString &password, bool registerFirst) override
    {
        calls << QStringLiteral("logIn %1 %2%3").arg(jid, password, registerFirst ? " register" : "");
        setState(XmppLinkState::loggingIn);
    }
    void logOut() override
    {
        calls << QStringLiteral("logOut");
        setState(XmppLinkState::loggedOut);
    }
    void invite(const QString &address) override { calls << QStringLiteral("invite ") + address; }
    void answerInvitation(bool accept) override { calls << (accept ? "accept" : "decline"); }
    void joinRoom(const QString &room, const QString &nick) override
    {
        calls << QStringLiteral("join %1 %2").arg(room, nick);
    }
    void leaveRoom() override { calls << QStringLiteral("leave"); }
    void setLobbyState(OccupantState s, std::optional<qint32> rating) override
    {
        calls << QStringLiteral("state %1 %2").arg(int(s)).arg(rating ? *rating : -1);
    }
    void sayInRoom(const QString &text) override { calls << QStringLiteral("say ") + text; }

    void setState(XmppLinkState s)
    {
        state = s;
        emit linkStateChanged(s);
    }
    // the calls since the last take
    QStringList take() { return std::exchange(calls, {}); }

    XmppLinkState state = XmppLinkState::loggedOut;
    QStringList calls;
};

// A keyring in memory, answering a turn of the event loop later as a real one would; or, with
// present false, a desktop without one.
struct MemoryVault : PasswordVault {
    void read(const QString &account) override
    {
        QTimer::singleShot(0, this, [this, account] {
            if (!present)
                emit readFinished(account, Outcome::noKeyring, QString());
            else if (entries.contains(account))
                emit readFinished(account, Outcome::done, entries.value(account));
            else
                emit readFinished(account, Outcome::notFound, QString());
        });
    }
    void write(const QString &account, const QString &password) override
    {
        QTimer::singleShot(0, this, [this, account, password] {
            if (present)
                entries.insert(account, password);
            emit writeFinished(account, present ? Outcome::done : Outcome::noKeyring);
        });
    }
    void remove(const QString &account) override { entries.remove(account); }

    bool present = true;
    QMap<QString, QString> entries;
};

} // namespace kodavci
