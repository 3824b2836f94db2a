#include "ui/xmpp/password_vault.h"

#include "ui/log.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QThread>
#include <qt6keychain/keychain.h>

namespace kodavci {

namespace {

// A session bus that is there to be reached: its address given, or the usual socket in the
// runtime folder. Anything else would have the bus library try to start a bus of its own.
bool sessionBusAnnounced()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo(runtime + QStringLiteral("/bus")).exists();
}

// On the worker thread: a keyring the session has or can start. Without one QtKeychain would
// fall through its backends and fail late, or try a wallet that is not there.
bool keyringOnBus()
{
    if (!sessionBusAnnounced())
        return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    const QStringList names = {QStringLiteral("org.freedesktop.secrets"), QStringLiteral("org.kde.kwalletd5"),
                               QStringLiteral("org.kde.kwalletd6")};
    QDBusConnectionInterface *iface = bus.interface();
    const QStringList activatable = iface->activatableServiceNames().value();
    for (const QString &name : names) {
        if (iface->isServiceRegistered(name).value() || activatable.contains(name))
            return true;
    }
    return false;
}

PasswordVault::Outcome outcomeOf(const QKeychain::Job &job)
{
    switch (job.error()) {
    case QKeychain::NoError:
        return PasswordVault::Outcome::done;
    case QKeychain::EntryNotFound:
        return PasswordVault::Outcome::notFound;
    case QKeychain::NoBackendAvailable:
        return PasswordVault::Outcome::noKeyring;
    default:
        qCWarning(lcUi) << "keyring:" << job.errorString();
        return PasswordVault::Outcome::failed;
    }
}

} // namespace

KeyringVault::KeyringVault(QObject *parent) : PasswordVault(parent)
{
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("keyring"));
    m_worker = new QObject;
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread->start();
}

KeyringVault::~KeyringVault()
{
    m_thread->quit();
    // a keyring that hangs on a bus call must not hold the program's end: the thread is then
    // left to the process's exit
    if (m_thread->wait(1000))
        delete m_thread;
}

void KeyringVault::read(const QString &account)
{
    QPointer<KeyringVault> self(this);
    QMetaObject::invokeMethod(m_worker, [self, account] {
        auto answer = [self, account](Outcome outcome, const QString &password) {
            QMetaObject::invokeMethod(qApp, [self, account, outcome, password] {
                if (self)
                    emit self->readFinished(account, outcome, password);
            });
        };
        if (!keyringOnBus())
            return answer(Outcome::noKeyring, QString());
        auto *job = new QKeychain::ReadPasswordJob(QLatin1String(kService));
        job->setAutoDelete(true);
        job->setKey(account);
        QObject::connect(job, &QKeychain::Job::finished, job, [answer](QKeychain::Job *done) {
            const Outcome outcome = outcomeOf(*done);
            answer(outcome, outcome == Outcome::done
                                ? static_cast<QKeychain::ReadPasswordJob *>(done)->textData()
                                : QString());
        });
        job->start();
    });
}

void KeyringVault::write(const QString &account, const QString &password)
{
    QPointer<KeyringVault> self(this);
    QMetaObject::invokeMethod(m_worker, [self, account, password] {
        auto answer = [self, account](Outcome outcome) {
            QMetaObject::invokeMethod(qApp, [self, account, outcome] {
                if (self)
                    emit self->writeFinished(account, outcome);
            });
        };
        if (!keyringOnBus())
            return answer(Outcome::noKeyring);
        auto *job = new QKeychain::WritePasswordJob(QLatin1String(kService));
        job->setAutoDelete(true);
        job->setKey(account);
        job->setTextData(password);
        QObject::connect(job, &QKeychain::Job::finished, job,
                         [answer](QKeychain::Job *done) { answer(outcomeOf(*done)); });
        job->start();
    });
}

void KeyringVault::remove(const QString &account)
{
    QMetaObject::invokeMethod(m_worker, [account] {
        if (!keyringOnBus())
            return;
        auto *job = new QKeychain::DeletePasswordJob(QLatin1String(kService));
        job->setAutoDelete(true);
        job->setKey(account);
        job->start();
    });
}

} // namespace kodavci
