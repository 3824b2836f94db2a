#include "store/router_setting.h"

#include "store/ini_copy.h"
#include "store/log.h"
#include "store/store_file.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace kodavci {

namespace {

const QString kKey = QStringLiteral("Internet/AskRouter");

#ifdef Q_OS_UNIX

// The file QSettings writes when it holds the switch alone, read and written here directly;
// anything else goes through QSettings on a private copy.
const QByteArray kOn = QByteArrayLiteral("[Internet]\nAskRouter=true\n");
const QByteArray kOff = QByteArrayLiteral("[Internet]\nAskRouter=false\n");
// The file holds a line or two; a larger one is not the program's, and is set aside unread.
constexpr qint64 kSizeLimit = 64 * 1024;
// The window thread toggles the switch: it waits no longer than this for another copy's save.
constexpr std::chrono::milliseconds kLockWait{500};
// "<file>.damaged", then ".damaged.1" and so on up to this many names.
constexpr int kAsideNames = 100;

bool ownedByUser(const QString &)
{
    return true; // the owner the system reports is checked all the same
}

std::optional<bool> plainValue(const QByteArray &bytes)
{
    if (bytes == kOn)
        return true;
    if (bytes == kOff)
        return false;
    return std::nullopt;
}

// The switch as the text says it, by QSettings' own reading where the text is not the plain form.
bool valueIn(const store_file::Folder &folder, const QString &name, const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return true;
    if (const std::optional<bool> plain = plainValue(bytes))
        return *plain;
    bool ask = true;
    ini_copy::withSettingsCopy(folder, name, bytes, QString(), [&ask](QSettings &settings, const QString &) {
        ask = settings.value(kKey, true).toBool();
        return true;
    });
    return ask;
}

// The place, once it may be read (and written, when writing); nothing when it may not be used.
std::optional<store_file::Place> usablePlace(const QString &path, bool writing)
{
    const store_file::Place place = store_file::locate(QFileInfo(path).absoluteFilePath(), writing, ownedByUser);
    if (place.kind == store_file::Place::Refused) {
        qCWarning(lcStore) << "router setting not used: refused at" << place.about;
        return std::nullopt;
    }
    if (place.kind != store_file::Place::File && place.kind != store_file::Place::Missing)
        return std::nullopt;
    if (!place.folder.isOpen())
        return std::nullopt;
    if (writing
        && (!store_file::mayReplace(place.folder, place.name, place.kind == store_file::Place::File, place.rootsFile)
            || !store_file::mayReplace(place.lockFolder, place.lockName, false))) {
        qCWarning(lcStore) << "router setting not saved:" << place.path() << "may not be written";
        return std::nullopt;
    }
    return place;
}

bool setAside(const store_file::Place &place)
{
    for (int n = 0; n < kAsideNames; ++n) {
        QString to = place.name + QStringLiteral(".damaged");
        if (n > 0)
            to += u'.' + QString::number(n);
        const store_file::Renamed renamed = store_file::renameKeeping(place.folder, place.name, to);
        if (renamed == store_file::Renamed::Done)
            return true;
        if (renamed == store_file::Renamed::Failed)
            break;
    }
    return false;
}

#endif

} // namespace

RouterSetting::RouterSetting()
    : RouterSetting(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                    + QStringLiteral("/kodavci/settings.ini"))
{
}

RouterSetting::RouterSetting(QString iniFilePath) : m_path(std::move(iniFilePath)) {}

#ifdef Q_OS_UNIX

bool RouterSetting::askRouter() const
{
    const std::optional<store_file::Place> place = usablePlace(m_path, false);
    if (!place || place->kind != store_file::Place::File)
        return true;
    const std::optional<store_file::Contents> contents = store_file::read(place->folder, place->name, kSizeLimit);
    if (!contents || contents->size > kSizeLimit || contents->bytes.size() > kSizeLimit)
        return true;
    return valueIn(place->folder, place->name, contents->bytes);
}

void RouterSetting::setAskRouter(bool ask)
{
    std::optional<store_file::Place> place = usablePlace(m_path, true);
    if (!place)
        return;
    store_file::Lock::Outcome outcome;
    store_file::Refusal refusal;
    const std::unique_ptr<store_file::Lock> held =
        store_file::Lock::take(place->lockFolder, place->lockName, kLockWait, outcome, refusal, ownedByUser);
    if (!held) {
        qCWarning(lcStore) << "router setting not saved: no lock at" << place->lockFolder.path() + u'/' + place->lockName;
        return;
    }
    // Looked at again under the lock: another copy may have saved since.
    place = usablePlace(m_path, true);
    if (!place)
        return;
    store_file::clearLeftovers(place->folder, place->name);
    QByteArray base;
    bool exists = false;
    struct stat old {};
    if (place->kind == store_file::Place::File) {
        std::optional<store_file::Contents> contents = store_file::read(place->folder, place->name, kSizeLimit);
        if (!contents)
            return;
        if (contents->size > kSizeLimit || contents->bytes.size() > kSizeLimit) {
            if (!setAside(*place))
                return;
        } else {
            exists = true;
            base = std::move(contents->bytes);
            old = contents->st;
        }
    }
    std::optional<QByteArray> merged;
    if (base.isEmpty() || plainValue(base)) {
        merged = ask ? kOn : kOff;
    } else {
        ini_copy::withSettingsCopy(place->folder, place->name, base, QString(),
                                   [&](QSettings &settings, const QString &path) {
                                       settings.setValue(kKey, ask);
                                       settings.sync();
                                       QFile file(path);
                                       if (settings.status() == QSettings::NoError && file.open(QIODevice::ReadOnly))
                                           merged = file.readAll();
                                       return true;
                                   });
    }
    if (!merged || (exists && *merged == base))
        return;
    if (!store_file::replace(place->folder, place->name, *merged, exists ? &old : nullptr))
        qCWarning(lcStore) << "router setting not saved to" << place->path();
}

#else // the registry's side of the world keeps it where QSettings puts it

bool RouterSetting::askRouter() const
{
    const QSettings settings(m_path, QSettings::IniFormat);
    return settings.value(kKey, true).toBool();
}

void RouterSetting::setAskRouter(bool ask)
{
    QSettings settings(m_path, QSettings::IniFormat);
    settings.setValue(kKey, ask);
    settings.sync();
}

#endif

} // namespace kodavci
