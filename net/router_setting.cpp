/*
 * Keeps the choice whether to ask the router, and the last address entered, in an INI file. The
 * object holds only the path: each call opens the file anew, so separate instances on one path see
 * each other's changes, and the setters sync at once instead of leaving the write for later.
 */
#include "net/router_setting.h"

#include <QSettings>
#include <QStandardPaths>

namespace kodavci {

namespace {
const QString kKey = QStringLiteral("Internet/AskRouter");
const QString kLastAddressKey = QStringLiteral("Internet/LastAddress");
}

RouterSetting::RouterSetting()
    : RouterSetting(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                    + QStringLiteral("/kodavci/settings.ini"))
{
}

RouterSetting::RouterSetting(QString iniFilePath) : m_path(std::move(iniFilePath)) {}

bool RouterSetting::askRouter() const
{
    const QSettings settings(m_path, QSettings::IniFormat);
    // Without a stored value the router is asked.
    return settings.value(kKey, true).toBool();
}

void RouterSetting::setAskRouter(bool ask)
{
    QSettings settings(m_path, QSettings::IniFormat);
    settings.setValue(kKey, ask);
    settings.sync();
}

QString RouterSetting::lastAddress() const
{
    const QSettings settings(m_path, QSettings::IniFormat);
    // a host and a port at most: anything longer was not typed into the box
    return settings.value(kLastAddressKey).toString().left(300);
}

// Stored whole; the limit of 300 characters is applied when it is read back.
void RouterSetting::setLastAddress(const QString &address)
{
    QSettings settings(m_path, QSettings::IniFormat);
    settings.setValue(kLastAddressKey, address);
    settings.sync();
}

} // namespace kodavci
