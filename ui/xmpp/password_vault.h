// Where a remembered XMPP password is kept: the desktop's keyring (its secret service), never
// a file of ours. Each request answers later with a signal; nothing waits for the keyring on
// the window thread.
#pragma once

#include <QObject>
#include <QString>

class QThread;

namespace kodavci {

class PasswordVault : public QObject {
    Q_OBJECT
public:
    enum class Outcome { done, notFound, noKeyring, failed };

    using QObject::QObject;

    virtual void read(const QString &account) = 0;
    virtual void write(const QString &account, const QString &password) = 0;
    virtual void remove(const QString &account) = 0;

signals:
    // password is empty unless outcome is done
    void readFinished(const QString &account, kodavci::PasswordVault::Outcome outcome, const QString &password);
    void writeFinished(const QString &account, kodavci::PasswordVault::Outcome outcome);
};

// The desktop's keyring through QtKeychain, on a thread of its own: finding out whether the
// session has a secret service at all is a bus call, and the keyring itself may be slow to
// answer (or wait for the player to unlock it).
class KeyringVault : public PasswordVault {
    Q_OBJECT
public:
    explicit KeyringVault(QObject *parent = nullptr);
    ~KeyringVault() override;

    void read(const QString &account) override;
    void write(const QString &account, const QString &password) override;
    void remove(const QString &account) override;

    // the name the entries carry in the keyring
    static constexpr const char *kService = "Kodavci XMPP account";

private:
    QThread *m_thread = nullptr;
    QObject *m_worker = nullptr;  // lives in m_thread
};

} // namespace kodavci
