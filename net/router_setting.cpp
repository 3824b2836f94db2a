/*
 * Keeps one boolean in an INI file; only the path is held between calls, and each read or write
 * opens its own QSettings.
 */
#include "net/router_setting.h"

#include <QSettings>
#include <QStandardPaths>

namespace kodavci {

namespace {
const QString kKey = QStringLiteral("Internet/AskRouter");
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
    return settings.value(kKey, true).toBool();
}

void RouterSetting::setAskRouter(bool ask)
{
    QSettings settings(m_path, QSettings::IniFormat);
    settings.setValue(kKey, ask);
    // Writes the value out before returning, merged with other keys the file may hold.
    settings.sync();
}

} // namespace kodavci
