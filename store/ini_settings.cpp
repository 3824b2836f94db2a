/*
 * Reads and writes single values of an INI file, with no state kept between calls but the path. On
 * Unix the file's bytes are fetched through store_file and QSettings only ever works on a private
 * copy of them. A read looks the value up in that copy. A save takes the lock, reads the current
 * bytes, lets QSettings merge the value into the copy and replaces the real file with the outcome.
 * Elsewhere QSettings opens the file directly.
 */
#include "store/ini_settings.h"

#include "store/ini_copy.h"
#include "store/log.h"
#include "store/store_file.h"

#include <QFileInfo>
#include <QSettings>

namespace kodavci {

#ifdef Q_OS_UNIX

namespace {

// The file holds a few lines; a larger one is not the program's, and is set aside unread.
constexpr qint64 kSizeLimit = 64 * 1024;
// The window thread saves: it waits no longer than this for another copy's save.
constexpr std::chrono::milliseconds kLockWait{500};
// Names tried for a file set aside: .damaged, then .damaged.1 up to .damaged.99.
constexpr int kAsideNames = 100;

bool ownedByUser(const QString &)
{
    return true; // the owner the system reports is checked all the same
}

// Gives a place only for a regular file or a missing one, in a folder that is open. Missing counts
// as usable because a first save creates the file, so callers must still look at kind. For
// writing, both the file and its lock must be replaceable.
std::optional<store_file::Place> usablePlace(const QString &path, bool writing)
{
    const store_file::Place place = store_file::locate(QFileInfo(path).absoluteFilePath(), writing, ownedByUser);
    if (place.kind == store_file::Place::Refused) {
        qCWarning(lcStore) << "settings not used: refused at" << place.about;
        return std::nullopt;
    }
    if (place.kind != store_file::Place::File && place.kind != store_file::Place::Missing)
        return std::nullopt;
    if (!place.folder.isOpen())
        return std::nullopt;
    if (writing
        && (!store_file::mayReplace(place.folder, place.name, place.kind == store_file::Place::File, place.rootsFile)
            || !store_file::mayReplace(place.lockFolder, place.lockName, false))) {
        qCWarning(lcStore) << "settings not saved:" << place.path() << "may not be written";
        return std::nullopt;
    }
    return place;
}

// Any outcome but Done or Failed moves on to the next name. False means the file could not be
// moved, and the caller then gives up its save.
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

} // namespace

IniSettings::IniSettings(QString iniFilePath) : m_path(std::move(iniFilePath)) {}

// Takes no lock and reads the file anew on each call, so a value saved by another instance is seen
// at once.
QVariant IniSettings::value(const QString &key) const
{
    const std::optional<store_file::Place> place = usablePlace(m_path, false);
    if (!place || place->kind != store_file::Place::File)
        return QVariant();
    const std::optional<store_file::Contents> contents = store_file::read(place->folder, place->name, kSizeLimit);
    // Exactly 65536 bytes still pass; one more and the value counts as missing. Reading never
    // moves the file, only a save does.
    if (!contents || contents->size > kSizeLimit || contents->bytes.size() > kSizeLimit)
        return QVariant();
    QVariant out;
    // The result can be ignored: when no copy is made, the lambda never runs and out stays
    // invalid. The empty group leaves keys to be given in full.
    ini_copy::withSettingsCopy(place->folder, place->name, contents->bytes, QString(),
                               [&](QSettings &settings, const QString &) {
                                   out = settings.value(key);
                                   return true;
                               });
    return out;
}

void IniSettings::setValue(const QString &key, const QVariant &value)
{
    std::optional<store_file::Place> place = usablePlace(m_path, true);
    if (!place)
        return;
    store_file::Lock::Outcome outcome;
    store_file::Refusal refusal;
    // Held until the function returns, so that reading, merging and replacing form one step.
    // Without it, two instances could start from the same bytes and one would lose the other's
    // value.
    const std::unique_ptr<store_file::Lock> held =
        store_file::Lock::take(place->lockFolder, place->lockName, kLockWait, outcome, refusal, ownedByUser);
    if (!held) {
        qCWarning(lcStore) << "settings not saved: no lock at" << place->lockFolder.path() + u'/' + place->lockName;
        return;
    }
    // looked at again under the lock: another copy may have saved since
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
        // Once the large file is moved away, base stays empty and exists false, so the new file
        // starts with this one value.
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
    ini_copy::withSettingsCopy(place->folder, place->name, base, QString(), [&](QSettings &settings, const QString &path) {
        settings.setValue(key, value);
        // QSettings may put off writing; sync brings the value into the copy before it is read
        // back, and sets the status tested below.
        settings.sync();
        QFile file(path);
        if (settings.status() == QSettings::NoError && file.open(QIODevice::ReadOnly))
            merged = file.readAll();
        return true;
    });
    // Without a merged result the real file stays untouched. Saving a value it already holds
    // normally gives the same bytes, and then nothing is written.
    if (!merged || (exists && *merged == base))
        return;
    if (!store_file::replace(place->folder, place->name, *merged, exists ? &old : nullptr))
        qCWarning(lcStore) << "settings not saved to" << place->path();
}

#else // the registry's side of the world keeps it where QSettings puts it

IniSettings::IniSettings(QString iniFilePath) : m_path(std::move(iniFilePath)) {}

QVariant IniSettings::value(const QString &key) const
{
    const QSettings settings(m_path, QSettings::IniFormat);
    return settings.value(key);
}

void IniSettings::setValue(const QString &key, const QVariant &value)
{
    QSettings settings(m_path, QSettings::IniFormat);
    settings.setValue(key, value);
    settings.sync();
}

#endif

} // namespace kodavci
