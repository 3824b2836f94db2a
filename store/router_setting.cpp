/*
 * Keeps two Internet settings as keys of one INI file. Each call goes through a fresh IniSettings,
 * so nothing is cached here and a failed save shows at the next read.
 */
#include "store/router_setting.h"

#include "store/ini_settings.h"

#include <QStandardPaths>

namespace kodavci {

namespace {
// The part before the slash becomes the INI section, [Internet].
const QString kKey = QStringLiteral("Internet/AskRouter");
const QString kLastAddressKey = QStringLiteral("Internet/LastAddress");
// a host and a port at most: anything longer was not typed into the box
constexpr qsizetype kLastAddressLimit = 300;
} // namespace

RouterSetting::RouterSetting()
    : RouterSetting(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                    + QStringLiteral("/kodavci/settings.ini"))
{
}

RouterSetting::RouterSetting(QString iniFilePath) : m_path(std::move(iniFilePath)) {}

bool RouterSetting::askRouter() const
{
    const QVariant value = IniSettings(m_path).value(kKey);
    // Only a stored false value turns the switch off; a missing or unreadable one leaves it on.
    return !value.isValid() || value.toBool();
}

void RouterSetting::setAskRouter(bool ask)
{
    IniSettings(m_path).setValue(kKey, ask);
}

QString RouterSetting::lastAddress() const
{
    // Cut here too, since the file may hold a longer text than setLastAddress writes.
    return IniSettings(m_path).value(kLastAddressKey).toString().left(kLastAddressLimit);
}

void RouterSetting::setLastAddress(const QString &address)
{
    IniSettings(m_path).setValue(kLastAddressKey, address.left(kLastAddressLimit));
}

} // namespace kodavci
