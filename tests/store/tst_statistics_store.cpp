/*
 * Runs StatisticsStore against real files and checks both the record in memory and the text left
 * on disk. Small helpers build and read the INI text without QSettings, so the store's output is
 * judged on its own. Other users are played by ForeignFilesStore, which overrides the ownership
 * question, or, under root, by changed owners and effective uid. For a second program instance the
 * executable starts itself again with --save-loop, which main() answers before any test runs.
 * Tests of a refused place build it, take a snapshot, load and save, then compare and take the
 * notice.
 */
#include "store/statistics_store.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <atomic>
#include <fcntl.h>
#include <future>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace kodavci;

namespace {

using Values = QMap<QString, QString>; // value name -> text as the file holds it

// The values under the key as the INI file spells them, read without QSettings.
Values valuesInFile(const QString &path)
{
    Values values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return values;
    QString section;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(u'[')) {
            section = line.mid(1, line.size() - 2);
            continue;
        }
        // Splits at the first "=", so a value may hold more of them. Lines without one, such as
        // random bytes, are passed over.
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        // Brings both spellings to one name: "Kodavci\A" under [SOFTWARE] and "A" under
        // [SOFTWARE\Kodavci] become "SOFTWARE\Kodavci\A", and the prefix is then cut to leave "A".
        // Keys of other groups do not match the prefix and are left out.
        QString key = section + u'\\' + line.left(eq).trimmed();
        key.replace(u'/', u'\\');
        const QString prefix = QStringLiteral("SOFTWARE\\Kodavci\\");
        if (key.startsWith(prefix))
            values.insert(key.mid(prefix.size()), line.mid(eq + 1).trimmed());
    }
    return values;
}

// QMap goes through its keys in order, so the same values give the same bytes.
// saveThatChangesNothingLeavesDiskAlone() compares the file with this text.
QByteArray iniWith(const Values &values)
{
    QByteArray text = "[SOFTWARE]\n";
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        text += "Kodavci\\" + it.key().toUtf8() + '=' + it.value().toUtf8() + '\n';
    return text;
}

Values fullRecord(std::array<int, 8> counters, int i, int j, int k)
{
    Values v;
    for (int n = 0; n < 8; ++n)
        v.insert(QString(QChar(u'A' + n)), QString::number(counters[n]));
    v.insert(QStringLiteral("I"), QString::number(i));
    v.insert(QStringLiteral("J"), QString::number(j));
    v.insert(QStringLiteral("K"), QString::number(k));
    return v;
}

// Takes the map by value, so a row can change one entry of kGood and leave kGood itself alone;
// without() works the same way.
Values with(Values v, const QString &name, const QString &text)
{
    v.insert(name, text);
    return v;
}

Values without(Values v, const QString &name)
{
    v.remove(name);
    return v;
}

// The memory side of fullRecord(): stats(kCounters, true, 0, 4) is what a load of kGood must give.
// The counters go in by the same index, so index 3, D in the file, is wins[3].
TStatistics stats(std::array<int, 8> counters, bool turkish, int initMark, int portrait)
{
    TStatistics s;
    for (int n = 0; n < 8; ++n)
        s.counter(n) = counters[n];
    s.turkish = turkish;
    s.initMark = std::uint16_t(initMark);
    s.portrait = std::uint8_t(portrait);
    return s;
}

// Apart from B and D, both 1, the counters differ, so two read into each other's places would
// show.
const std::array<int, 8> kCounters{3, 1, 4, 1, 5, 9, 2, 6};
const Values kGood = fullRecord(kCounters, 1, 0, 4);
// What a start-up that found damage leaves in the store: zeros, the mark, the preferences.
Values damaged(int i, int k)
{
    return fullRecord({}, i, 1101, k);
}

constexpr int kMax = std::numeric_limits<std::int32_t>::max();
constexpr int kMin = std::numeric_limits<std::int32_t>::min();

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The text of the link itself, not where it leads in the end.
QString linkText(const QString &path)
{
    // readlink() adds no terminating zero, so its result gives the length.
    char buffer[4096];
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), buffer, sizeof buffer);
    return n < 0 ? QString() : QFile::decodeName(QByteArray(buffer, n));
}

// Every entry of a folder, links that point nowhere included.
QStringList entries(const QString &folder)
{
    // QDir::System is needed for FIFOs and links to nothing, which QDir leaves out otherwise.
    // Sorting by name lets two lists be compared directly.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray randomBytes(qsizetype size, quint32 seed)
{
    // The size must be a multiple of 4, as the bytes are filled in 32-bit steps and a remainder
    // would stay uninitialised. The fixed seed gives the same bytes in every run, so a failure can
    // be repeated.
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator(seed).fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    return bytes;
}

// Lines of other values until the text is larger than any store the program writes.
QByteArray pastTheLimit(const QByteArray &linePrefix)
{
    // Numbers the names so that no two lines set the same value, and stops at the first line that
    // takes the text over the limit.
    QByteArray text;
    for (int i = 0; text.size() <= StatisticsStore::storeSizeLimit; ++i)
        text += linePrefix + QByteArray::number(i) + "=some value\n";
    return text;
}

// Plays the files of other users: the entries listed here are not the running user's.
class ForeignFilesStore : public StatisticsStore {
public:
    using StatisticsStore::StatisticsStore;
    QStringList foreign;

protected:
    bool belongsToUser(const QString &path) const override
    {
        // The asked path is made absolute, but links in it are not resolved, and then it is
        // compared as text, so the list must hold absolute paths spelled that way. Paths not
        // listed still go through the real check.
        return !foreign.contains(QFileInfo(path).absoluteFilePath()) && StatisticsStore::belongsToUser(path);
    }
};

// Shows which texts pass through the translation, and when.
class MarkingTranslator : public QTranslator {
public:
    // A QTranslator with nothing loaded calls itself empty; this one answers from code, so it has
    // to say that it is not.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        return qstrcmp(context, "StatisticsStore") == 0 ? QStringLiteral("<%1>").arg(QLatin1String(source)) : QString();
    }
};


// Another user's uid: no account needs to exist for a file to be theirs.
constexpr uid_t kUser = 54321;
constexpr uid_t kOtherUser = 54322;
// A user of every system: what another user's files are made as.
constexpr uid_t kNobody = 65534;

bool isRoot()
{
    return ::geteuid() == 0;
}

// Root plays a user for a while (files it makes are theirs, the system's checks theirs); the
// folder given is opened to them first.
class AsUser {
public:
    AsUser(uid_t uid, const QString &openedFolder)
    {
        ::chmod(QFile::encodeName(openedFolder).constData(), 0755);
        // The group is changed while the process still has root's rights; after seteuid() it would
        // be refused. && keeps the uid as it is if the group failed, and callers must look at ok()
        // before they go on.
        m_ok = ::setegid(gid_t(uid)) == 0 && ::seteuid(uid) == 0;
    }
    ~AsUser()
    {
        // The uid comes back first, as it brings the right to set the group. Nothing useful can be
        // done here if a call fails, so the results are merely named.
        const int a = ::seteuid(0);
        const int b = ::setegid(0);
        Q_UNUSED(a);
        Q_UNUSED(b);
    }
    bool ok() const { return m_ok; }

private:
    bool m_ok = false;
};

// Owner, kind and bytes of every entry below folder: what a run must leave as it was.
QStringList treeOf(const QString &folder)
{
    QStringList tree;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Describes the entry itself through lstat(), links included. A folder of root's comes out
        // as, for example, "/config 0 40755": the path below the start, the uid, and the mode with
        // the kind in front.
        struct stat st;
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            continue;
        QString line = path.mid(folder.size()) + u' ' + QString::number(st.st_uid) + u' '
                       + QString::number(st.st_mode, 8);
        // Just plain files are opened: a FIFO would block the test, and a link would bring in
        // bytes from elsewhere.
        if (S_ISREG(st.st_mode)) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                line += u' ' + QString::fromLatin1(file.readAll().toHex());
        }
        tree << line;
    }
    tree.sort();
    return tree;
}

// False when any entry could not be given to uid.
bool chownTree(const QString &folder, uid_t uid)
{
    bool all = ::lchown(QFile::encodeName(folder).constData(), uid, gid_t(uid)) == 0;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    // lchown() stands before "&& all", so it runs for each entry even after one has failed. Links
    // are changed themselves, and the iterator does not walk through them, so the files they lead
    // to keep their owner.
    while (it.hasNext())
        all = ::lchown(QFile::encodeName(it.next()).constData(), uid, gid_t(uid)) == 0 && all;
    return all;
}

// Entries beside the store that look like what a save leaves: "<file>.<letters and digits>".
QStringList temporariesBeside(const QString &store)
{
    // For statistics.ini this finds "statistics.ini.1a2b3c" but passes over "statistics.ini.lock"
    // and names such as "statistics.ini.damaged.1", which are no leftovers of a save.
    const QString name = QFileInfo(store).fileName() + u'.';
    QStringList found;
    for (const QString &entry : entries(QFileInfo(store).absolutePath())) {
        const QString rest = entry.mid(name.size());
        if (entry.startsWith(name) && rest != u"lock" && !rest.startsWith(QStringLiteral("damaged")))
            found << entry;
    }
    return found;
}

// Unscoped, because the test column holds an int and the test compares and switches on it with
// these names. ThroughOthersLink is an own link to another user's link that leads on to an own
// file.
enum LinkShape { ToOwnFile, OthersLink, ToOthersFile, ToNothing, ThroughOthersLink };

} // namespace

// Registers TStatistics with Qt's meta-type system, through which QTest keeps the values of data
// columns.
Q_DECLARE_METATYPE(TStatistics)

class TestStatisticsStore : public QObject {
    Q_OBJECT
private slots:
    void init();
    void loadAtStart_data();
    void loadAtStart();
    void loadWithoutStore();
    void loadFromStoreThatCannotBeWritten();
    void loadFromReadOnlyFile();
    void reload_data();
    void reload();
    void reloadFromStoreThatCannotBeOpened();
    void saveCreatesFolderAndWritesAllButJ();
    void saveKeepsJAndOtherValues();
    void saveRoundTripsExtremes();
    void saveToPlaceThatCannotBeWritten();
    void firstRunThenRestartKeepsCounters();
    void reloadPicksUpAnotherInstance();
    void concurrentSavesLeaveWholeRecords();
    void killedSaverLeavesWholeRecord();
    void storeLockedByLiveInstanceIsLeftAlone();
    void saveWaitsForLiveInstanceToFinish();
    void staleLockIsClearedAtOnce_data();
    void staleLockIsClearedAtOnce();
    void defaultStoreIsInUserConfiguration();
    void linksAreFollowedToOwnFilesOnly_data();
    void linksAreFollowedToOwnFilesOnly();
    void noticeIsTranslatedWhenTaken();
    void foreignStoreIsSetAside_data();
    void foreignStoreIsSetAside();
    void setAsideKeepsEarlierOnes();
    void damagedStoreBehindOwnLink();
    void ownStoreNearTheLimitStays();
    void saveThatChangesNothingLeavesDiskAlone();
    void savedFileIsWhatQSettingsWrites_data();
    void savedFileIsWhatQSettingsWrites();
    void foldersOfOthersAreNotEntered_data();
    void foldersOfOthersAreNotEntered();
    void folderSwappedWhileSavingSendsNothingElsewhere();
    void rootLeavesAnotherUsersHomeAlone_data();
    void rootLeavesAnotherUsersHomeAlone();
    void userSavesAfterARootStart();
    void rootsLinksAboveTheHomeAreFollowed_data();
    void rootsLinksAboveTheHomeAreFollowed();
    void lockPlaceThatIsNoFileIsRefused_data();
    void lockPlaceThatIsNoFileIsRefused();
    void fifoFlickeringAtTheLockNeverHangs();
    void leftoversOfKilledSavesAreCleared();
    void privateCopyStaysBesideTheStore();
    void storeOpenToOthersIsRefused_data();
    void storeOpenToOthersIsRefused();
    void lockOfAnotherUserIsNotHonoured();
    void saveThatCannotBeMadeIsTold_data();
    void saveThatCannotBeMadeIsTold();

private:
    void writeStore(const QByteArray &text);
    QString m_path;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestStatisticsStore::init()
{
    // Runs before each test and data row, so none sees another's files; replacing the pointer
    // deletes the folder before.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The folder does not exist until the first save creates it.
    m_path = m_dir->filePath(QStringLiteral("config/kodavci/statistics.ini"));
}

void TestStatisticsStore::writeStore(const QByteArray &text)
{
    QVERIFY(QDir().mkpath(QFileInfo(m_path).absolutePath()));
    QFile file(m_path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

void TestStatisticsStore::loadAtStart_data()
{
    QTest::addColumn<QByteArray>("store");
    QTest::addColumn<TStatistics>("loaded");
    // What the file holds after the load. A sound store stays as it was, while damage makes the
    // load itself write zeros and the mark 1101.
    QTest::addColumn<Values>("afterwards");

    // What a load leaves in memory after damage met before I: zero counters, English, the mark
    // 1101 and portrait 1.
    const TStatistics zeros = stats({}, false, 1101, 1);
    const QByteArray good = iniWith(kGood);

    QTest::newRow("whole record") << good << stats(kCounters, true, 0, 4) << kGood;
    // The other spelling of the key, read alike and not rewritten. It has no J, which is no damage
    // and leaves the mark at 0.
    QTest::newRow("written as one group") << QByteArray("[SOFTWARE\\Kodavci]\nA=7\nB=0\nC=0\nD=0\nE=0\nF=0\n"
                                                       "G=0\nH=-2\nI=0\nK=0\n")
                                          << stats({7, 0, 0, 0, 0, 0, 0, -2}, false, 0, 0)
                                          << Values{{"A", "7"}, {"B", "0"}, {"C", "0"}, {"D", "0"}, {"E", "0"},
                                                    {"F", "0"}, {"G", "0"}, {"H", "-2"}, {"I", "0"}, {"K", "0"}};
    QTest::newRow("A missing") << iniWith(without(kGood, "A")) << zeros << damaged(0, 1);
    QTest::newRow("I = 1 and K = 12: I is read before the failure")
        << iniWith(with(kGood, "K", "12")) << stats({}, true, 1101, 1) << damaged(1, 1);
    // The limit belongs to start-up and is not damage: every counter becomes 0 in memory, but the
    // language, mark and portrait are kept and the file still says 900001. The next row shows that
    // 900000 is the last value allowed.
    QTest::newRow("C = 900001 clears every counter, the store is not touched")
        << iniWith(with(kGood, "C", "900001")) << stats({}, true, 0, 4) << with(kGood, "C", "900001");
    QTest::newRow("C = 900000 stays") << iniWith(with(kGood, "C", "900000"))
                                      << stats({3, 1, 900000, 1, 5, 9, 2, 6}, true, 0, 4)
                                      << with(kGood, "C", "900000");
    QTest::newRow("largest counter counts as damage") << iniWith(with(kGood, "H", QString::number(kMax)))
                                                      << stats({}, true, 0, 4)
                                                      << with(kGood, "H", QString::number(kMax));
    QTest::newRow("negative counters pass") << iniWith(with(with(kGood, "A", "-5"), "E", QString::number(kMin)))
                                            << stats({-5, 1, 4, 1, kMin, 9, 2, 6}, true, 0, 4)
                                            << with(with(kGood, "A", "-5"), "E", QString::number(kMin));
    QTest::newRow("J missing is no failure") << iniWith(without(kGood, "J")) << stats(kCounters, true, 0, 4)
                                             << without(kGood, "J");
    // The largest mark that fits 16 bits; 65536 stands among the damaged values below.
    QTest::newRow("J = 65535") << iniWith(with(kGood, "J", "65535")) << stats(kCounters, true, 65535, 4)
                               << with(kGood, "J", "65535");
    QTest::newRow("K = 9") << iniWith(with(kGood, "K", "9")) << stats(kCounters, true, 0, 9)
                                               << with(kGood, "K", "9");

    struct Bad {
        const char *name;
        const char *value;
    };
    // Values that are present but do not count as numbers in range: text, fractions, hexadecimal,
    // a list, a lone sign, and numbers past 32 bits such as -2147483649, one below kMin. For J the
    // range ends at 65535 and for K at 9.
    const std::array<Bad, 14> bad{{
        {"B", "abc"}, {"B", "1.5"}, {"B", "99999999999"}, {"B", ""}, {"B", "0x10"}, {"B", "1, 2"},
        {"B", "+"}, {"B", "-2147483649"},
        {"J", "65536"}, {"J", "-1"}, {"J", "many"}, {"K", "10"}, {"K", "-1"}, {"I", "yes"},
    }};
    for (const Bad &b : bad) {
        const QString name = QLatin1String(b.name);
        // Values read before the failure keep what they got (only I matters after the reset).
        const bool turkishRead = name == u'J' || name == u'K';
        QTest::addRow("%s = \"%s\"", b.name, b.value)
            << iniWith(with(kGood, name, QLatin1String(b.value))) << stats({}, turkishRead, 1101, 1)
            << damaged(turkishRead ? 1 : 0, 1);
    }
    // A = 3 can be read here but B is missing, so the record is damaged and the 3 is cleared as
    // well.
    QTest::newRow("damaged file around the key")
        << QByteArray("\x01\x02 garbage [[[\n=\n[SOFTWARE]\nKodavci\\A=3\n") << zeros << damaged(0, 1);
}

void TestStatisticsStore::loadAtStart()
{
    QFETCH(QByteArray, store);
    QFETCH(TStatistics, loaded);
    QFETCH(Values, afterwards);
    writeStore(store);

    StatisticsStore s(m_path);
    TStatistics record;
    record.turkish = true; // the load starts from English and portrait 1
    record.portrait = 7;
    s.loadStatisticsAtStart(record);
    QCOMPARE(record, loaded);
    QCOMPARE(valuesInFile(m_path), afterwards);
}

void TestStatisticsStore::loadWithoutStore()
{
    // A missing store is a first start, not damage: the record becomes a default one, and neither
    // file nor folder appears.
    StatisticsStore s(m_path);
    TStatistics record;
    record.turkish = true;
    record.portrait = 5;
    s.loadStatisticsAtStart(record);
    QCOMPARE(record, TStatistics{});
    QVERIFY(!QFileInfo::exists(QFileInfo(m_path).absolutePath())); // nothing created

    // A file without the key is no key either, whatever else it holds.
    for (const QByteArray &text : {QByteArray("[Other]\nA=5\n"), QByteArray("\x01\x02 garbage [[[\n=\n")}) {
        writeStore(text);
        s.loadStatisticsAtStart(record);
        QCOMPARE(record, TStatistics{});
        QCOMPARE(valuesInFile(m_path), Values{});
    }
}

void TestStatisticsStore::loadFromStoreThatCannotBeWritten()
{
    // A folder where the file should be: it can be neither read nor written.
    QVERIFY(QDir().mkpath(m_path));
    StatisticsStore s(m_path);
    TStatistics record;
    record.portrait = 3;
    s.loadStatisticsAtStart(record);
    QCOMPARE(record, TStatistics{});
    QVERIFY(QFileInfo(m_path).isDir());
}

void TestStatisticsStore::loadFromReadOnlyFile()
{
    writeStore(iniWith(kGood));
    QVERIFY(QFile::setPermissions(m_path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // root may write any file: it plays the user whose file it is
    std::optional<AsUser> user;
    if (isRoot()) {
        // The tree changes hands while the process is still root, since a plain user may not give
        // files away. Acting as the user then makes the read-only bits count, which root passes
        // over.
        QVERIFY(chownTree(m_dir->path(), kUser));
        user.emplace(kUser, m_dir->path());
        QVERIFY(user->ok());
    }
    StatisticsStore s(m_path);
    TStatistics record;
    s.loadStatisticsAtStart(record);
    // A key that may not be written counts as not opened: the defaults stay.
    QCOMPARE(record, TStatistics{});
    s.saveStatistics(stats({9, 9, 9, 9, 9, 9, 9, 9}, false, 0, 2));
    QCOMPARE(valuesInFile(m_path), kGood);
    // and the player is told, once
    const QString notice = s.takeNotice();
    QVERIFY2(notice.contains(QDir::toNativeSeparators(m_path)), qPrintable(notice));
    // Both the load and the save met the same refusal, yet one notice came of it, and taking it
    // leaves none.
    QCOMPARE(s.takeNotice(), QString());
    user.reset();
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
}

void TestStatisticsStore::reload_data()
{
    QTest::addColumn<QByteArray>("store");
    // In these rows a reload, unlike the load at start, takes over values one by one until the
    // first failure and keeps the rest as they were in memory; it sets no mark and clears nothing.
    QTest::addColumn<TStatistics>("reloaded");

    // In memory before the reload.
    const std::array<int, 8> old{10, 20, 30, 40, 50, 60, 70, 80};
    QTest::newRow("whole record") << iniWith(kGood) << stats(kCounters, true, 0, 4);
    QTest::newRow("no store yet: the first read fails, nothing changes") << QByteArray() << stats(old, false, 7, 2);
    QTest::newRow("D bad: A to C read, the rest as it was")
        << iniWith(with(kGood, "D", "x")) << stats({3, 1, 4, 40, 50, 60, 70, 80}, false, 7, 2);
    QTest::newRow("K = 12: all but the portrait read") << iniWith(with(kGood, "K", "12"))
                                                       << stats(kCounters, true, 0, 2);
    // J is optional here too: its absence keeps the mark 7 and does not stop the reading of K.
    QTest::newRow("J missing: K still read") << iniWith(without(kGood, "J")) << stats(kCounters, true, 7, 4);
    QTest::newRow("no limit at a reload") << iniWith(with(kGood, "A", QString::number(kMax)))
                                          << stats({kMax, 1, 4, 1, 5, 9, 2, 6}, true, 0, 4);
}

void TestStatisticsStore::reload()
{
    QFETCH(QByteArray, store);
    QFETCH(TStatistics, reloaded);
    // An empty text means no file at all, so the folder is missing too.
    if (!store.isEmpty())
        writeStore(store);
    const Values before = valuesInFile(m_path);

    StatisticsStore s(m_path);
    TStatistics record = stats({10, 20, 30, 40, 50, 60, 70, 80}, false, 7, 2);
    s.reloadStatistics(record);
    QCOMPARE(record, reloaded);
    QCOMPARE(valuesInFile(m_path), before); // a reload never writes
}

void TestStatisticsStore::reloadFromStoreThatCannotBeOpened()
{
    // The folder for the store cannot be created: its parent is a file.
    QFile blocker(m_dir->filePath(QStringLiteral("config")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    StatisticsStore s(m_path);
    TStatistics record = stats({10, 20, 30, 40, 50, 60, 70, 80}, true, 7, 2);
    s.reloadStatistics(record);
    // A store that cannot be opened differs from one that is missing: counters, language and
    // portrait go back to defaults, while the mark 7 stays. In reload(), the row without a store
    // changed nothing.
    QCOMPARE(record, stats({}, false, 7, 1));
}

void TestStatisticsStore::saveCreatesFolderAndWritesAllButJ()
{
    StatisticsStore s(m_path);
    // The record's mark is 1101, yet no J appears in the file: a save leaves J out.
    s.saveStatistics(stats(kCounters, true, 1101, 4));
    QCOMPARE(valuesInFile(m_path), without(kGood, "J"));
    // Nothing but the file is left beside it (no temporary or lock file).
    QCOMPARE(QDir(QFileInfo(m_path).absolutePath()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("statistics.ini")});
}

void TestStatisticsStore::saveKeepsJAndOtherValues()
{
    writeStore("[SOFTWARE]\nKodavci\\A=5\nKodavci\\J=1101\nKodavci\\Z=keep\n[Other]\nx=1\n");
    StatisticsStore s(m_path);
    // The record's mark is 0 while the file says 1101, and the file's stays because saves do not
    // touch J. Z, which is no part of a record, stays as well.
    s.saveStatistics(stats({}, false, 0, 0));
    Values expected = fullRecord({}, 0, 1101, 0);
    expected.insert(QStringLiteral("Z"), QStringLiteral("keep"));
    QCOMPARE(valuesInFile(m_path), expected);
}

void TestStatisticsStore::saveRoundTripsExtremes()
{
    StatisticsStore s(m_path);
    // Values at both ends of the range and several over the start-up limit of 900000: the reload
    // must give them back unchanged, the start below must clear them.
    const TStatistics saved = stats({kMax, kMin, 0, -1, 999999, 900001, 1, kMax}, true, 0, 9);
    s.saveStatistics(saved);
    TStatistics reloaded;
    s.reloadStatistics(reloaded);
    QCOMPARE(reloaded, saved);
    TStatistics started;
    StatisticsStore(m_path).loadStatisticsAtStart(started);
    QCOMPARE(started, stats({}, true, 0, 9)); // above 900000 at start-up: all counters cleared
}

void TestStatisticsStore::saveToPlaceThatCannotBeWritten()
{
    QFile blocker(m_dir->filePath(QStringLiteral("config")));
    // Opened and closed just to leave a file called config, so the folders below it cannot be
    // made.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    StatisticsStore(m_path).saveStatistics(stats(kCounters, true, 0, 4));
    QVERIFY(QFileInfo(blocker.fileName()).isFile());

    const QString folderAsFile = m_dir->filePath(QStringLiteral("store-is-a-folder"));
    QVERIFY(QDir().mkpath(folderAsFile));
    StatisticsStore(folderAsFile).saveStatistics(stats(kCounters, true, 0, 4));
    QVERIFY(QFileInfo(folderAsFile).isDir());

    StatisticsStore(QString()).saveStatistics(stats(kCounters, true, 0, 4)); // no place at all
}

// A store written only by saves holds no "J"; the next start must keep its counters.
void TestStatisticsStore::firstRunThenRestartKeepsCounters()
{
    TStatistics first;
    StatisticsStore s(m_path);
    s.loadStatisticsAtStart(first);
    s.saveStatistics(first); // the portrait step of the start-up
    // The default record as text, with portrait 1 and no J. If the next start took the missing J
    // for damage, it would clear the counters set below.
    QCOMPARE(valuesInFile(m_path), without(fullRecord({}, 0, 0, 1), "J"));

    first.wins[3] = 12;
    first.losses[1] = 2;
    first.turkish = true;
    s.saveStatistics(first);

    TStatistics second;
    StatisticsStore(m_path).loadStatisticsAtStart(second);
    QCOMPARE(second, first);
}

void TestStatisticsStore::reloadPicksUpAnotherInstance()
{
    // Two objects on one path play two running programs. The first must read the file again at the
    // reload; a copy kept from its own save would still say 0.
    StatisticsStore mine(m_path);
    StatisticsStore theirs(m_path);
    TStatistics record;
    mine.saveStatistics(record);
    theirs.saveStatistics(stats({0, 0, 0, 1, 0, 0, 0, 0}, false, 0, 1));
    mine.reloadStatistics(record);
    QCOMPARE(record.wins[3], 1);
}

namespace {

// Another program instance: saves a record of one value over and over.
QProcess *startSaver(const QString &path, int value, int count)
{
    auto *process = new QProcess;
    // Runs this same test program; main() sees --save-loop and saves instead of testing. The
    // caller owns the process object, and forwarded channels put the child's messages in the
    // test's own output.
    process->setProgram(QCoreApplication::applicationFilePath());
    process->setArguments({QStringLiteral("--save-loop"), path, QString::number(value), QString::number(count)});
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start();
    return process;
}

// Every counter from one and the same save.
bool isWholeRecord(const Values &v, std::initializer_list<int> allowed)
{
    if (v.size() < 10)
        return false;
    const QString a = v.value(QStringLiteral("A"));
    for (int n = 0; n < 8; ++n) {
        if (v.value(QString(QChar(u'A' + n))) != a)
            return false;
    }
    // K ties the portrait to the counters, as each saver uses the last digit of its value: 111111
    // goes with 1, 222222 with 2. Counters of one save beside the portrait of another fail here.
    for (int value : allowed) {
        if (a == QString::number(value) && v.value(QStringLiteral("K")) == QString::number(value % 10))
            return true;
    }
    return false;
}

} // namespace

void TestStatisticsStore::concurrentSavesLeaveWholeRecords()
{
    StatisticsStore mine(m_path);
    // Gives the loop a whole record from the start, so the first look cannot find a missing file.
    // That is why 0 is allowed until both savers have written.
    mine.saveStatistics(stats({}, false, 0, 0));
    std::unique_ptr<QProcess> other(startSaver(m_path, 111111, 300));
    QVERIFY(other->waitForStarted());
    const TStatistics record = stats({222222, 222222, 222222, 222222, 222222, 222222, 222222, 222222}, true, 0, 2);
    for (int i = 0; i < 300; ++i) {
        mine.saveStatistics(record);
        const Values seen = valuesInFile(m_path);
        // Read without the lock and while the other process saves, so it can catch a file that is
        // replaced in more than one step.
        if (!isWholeRecord(seen, {0, 111111, 222222}))
            QFAIL(qPrintable(QStringLiteral("torn record after %1 saves: %2").arg(i).arg(QStringList(seen.values()).join(u' '))));
    }
    QVERIFY(other->waitForFinished(120000));
    QCOMPARE(other->exitCode(), 0);
    // Zeros are no longer accepted, but either saver may have been last.
    QVERIFY(isWholeRecord(valuesInFile(m_path), {111111, 222222}));
    // The last writer's record stands.
    mine.saveStatistics(record);
    QVERIFY(isWholeRecord(valuesInFile(m_path), {222222}));
}

void TestStatisticsStore::killedSaverLeavesWholeRecord()
{
    StatisticsStore mine(m_path);
    for (int round = 0; round < 5; ++round) {
        // A known record to start from, so A = 333333 can come just from this round's child.
        mine.saveStatistics(stats({}, false, 0, 0));
        // A count so high that the process is still running when it is killed.
        std::unique_ptr<QProcess> other(startSaver(m_path, 333333, 1000000));
        QVERIFY(other->waitForStarted());
        // Let it get going, then kill it wherever it is.
        QTRY_VERIFY_WITH_TIMEOUT(valuesInFile(m_path).value(QStringLiteral("A")) == u"333333", 60000);
        // 0, 7, 14, 21 and 28 ms over the five rounds, so the kill falls at different points of
        // the child's work.
        QTest::qWait(round * 7);
        other->kill();
        QVERIFY(other->waitForFinished());
        QVERIFY(isWholeRecord(valuesInFile(m_path), {333333}));
        // A lock left behind by the killed instance does not stop the next save.
        mine.saveStatistics(stats({4, 4, 4, 4, 4, 4, 4, 4}, false, 0, 4));
        QVERIFY(isWholeRecord(valuesInFile(m_path), {4}));
        // nor does the killed save's temporary file stay
        QCOMPARE(temporariesBeside(m_path), QStringList());
    }
}

void TestStatisticsStore::storeLockedByLiveInstanceIsLeftAlone()
{
    writeStore(iniWith(kGood));
    // The lock carries the pid of this test, which is alive, so the store may not clear it. Its
    // name is the store's path with ".lock" added, the place the store itself uses.
    QLockFile lock(m_path + QStringLiteral(".lock"));
    QVERIFY(lock.tryLock());
    StatisticsStore store(m_path);
    store.setLockWait(std::chrono::milliseconds(20));
    store.saveStatistics(stats({}, false, 0, 0));
    QCOMPARE(valuesInFile(m_path), kGood);
    lock.unlock();
    store.saveStatistics(stats({}, false, 0, 0));
    QCOMPARE(valuesInFile(m_path), fullRecord({}, 0, 0, 0)); // "J" kept from before

    // Made on another machine sharing the folder: whether its maker lives cannot be told here.
    writeFile(m_path + QStringLiteral(".lock"), "1\nkodavci\nelsewhere.invalid\n");
    store.saveStatistics(stats(kCounters, true, 0, 4));
    QCOMPARE(valuesInFile(m_path), fullRecord({}, 0, 0, 0));
    // The lock of the unknown host survives the refused save, as its maker might still be at work
    // there.
    QVERIFY(QFileInfo::exists(m_path + QStringLiteral(".lock")));
}

void TestStatisticsStore::saveWaitsForLiveInstanceToFinish()
{
    writeStore(iniWith(kGood));
    QLockFile other(m_path + QStringLiteral(".lock"));
    QVERIFY(other.tryLock());
    // The other instance finishes its own save a moment later, well within the wait.
    std::thread finisher([&other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        other.unlock();
    });
    StatisticsStore store(m_path);
    // An upper bound, not a delay: the lock is gone after about 30 ms, and a slow machine gets up
    // to a minute before the save gives up.
    store.setLockWait(std::chrono::minutes(1));
    store.saveStatistics(stats({}, false, 0, 0));
    // Joined before the check, since a failed QCOMPARE returns, and destroying a std::thread that
    // was not joined ends the program.
    finisher.join();
    QCOMPARE(valuesInFile(m_path), fullRecord({}, 0, 0, 0));
}

void TestStatisticsStore::staleLockIsClearedAtOnce_data()
{
    QTest::addColumn<QByteArray>("lock"); // "%1", "%2": the pid of a process that has ended, this host
    QTest::newRow("empty: its maker was killed while making it") << QByteArray();
    QTest::newRow("not a lock") << QByteArray("\x01\x02 nothing a lock holds");
    QTest::newRow("of a process that has ended") << QByteArray("%1\nkodavci\n%2\n");
}

void TestStatisticsStore::staleLockIsClearedAtOnce()
{
    QFETCH(QByteArray, lock);
    writeStore(iniWith(kGood));
    // Just the last row has the marks. A child asked for 0 saves ends at once; its pid is taken
    // while the object still knows it and used after the child is gone, so it names a process that
    // has ended.
    if (lock.contains("%1")) {
        std::unique_ptr<QProcess> ended(startSaver(m_path, 0, 0));
        QVERIFY(ended->waitForStarted());
        const qint64 pid = ended->processId();
        QVERIFY(ended->waitForFinished());
        // Fills in the pid and then the host, giving a lock that claims this very machine, where
        // the store can see that the process is gone.
        lock = QString::fromUtf8(lock).arg(pid).arg(QSysInfo::machineHostName()).toUtf8();
    }
    writeFile(m_path + QStringLiteral(".lock"), lock);
    StatisticsStore store(m_path);
    // No wait at all: a lock that no live instance holds must not need one.
    store.setLockWait(std::chrono::milliseconds(0));
    store.saveStatistics(stats({}, false, 0, 0));
    QCOMPARE(valuesInFile(m_path), fullRecord({}, 0, 0, 0));
    QCOMPARE(entries(QFileInfo(m_path).absolutePath()), QStringList{QStringLiteral("statistics.ini")});
}

void TestStatisticsStore::defaultStoreIsInUserConfiguration()
{
    // Moves the standard locations to a separate test folder, so the real configuration of whoever
    // runs the tests is left alone.
    QStandardPaths::setTestModeEnabled(true);
    const QString expected = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                             + QStringLiteral("/kodavci/statistics.ini");
    QFile::remove(expected);
    StatisticsStore store;
    QCOMPARE(store.location(), expected);
    const TStatistics saved = stats(kCounters, true, 0, 6);
    store.saveStatistics(saved);
    TStatistics loaded;
    StatisticsStore().loadStatisticsAtStart(loaded);
    QCOMPARE(loaded, saved);
    QVERIFY(QFile::remove(expected));
}

void TestStatisticsStore::linksAreFollowedToOwnFilesOnly_data()
{
    QTest::addColumn<bool>("atLock"); // the link stands where the lock is made, not the store
    QTest::addColumn<int>("shape");
    for (const bool atLock : {false, true}) {
        const char *place = atLock ? "lock" : "store";
        QTest::addRow("%s: own link to own file", place) << atLock << int(ToOwnFile);
        QTest::addRow("%s: link of another user", place) << atLock << int(OthersLink);
        QTest::addRow("%s: own link to another user's file", place) << atLock << int(ToOthersFile);
        QTest::addRow("%s: link to nothing", place) << atLock << int(ToNothing);
        QTest::addRow("%s: own link through another user's link", place) << atLock << int(ThroughOthersLink);
    }
}

void TestStatisticsStore::linksAreFollowedToOwnFilesOnly()
{
    QFETCH(bool, atLock);
    QFETCH(int, shape);
    const QString folder = QFileInfo(m_path).absolutePath();
    const QString elsewhere = m_dir->filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QDir().mkpath(elsewhere));
    const QString link = atLock ? m_path + QStringLiteral(".lock") : m_path;
    const QString target = elsewhere + QStringLiteral("/target");
    // Behind a store link a record, behind a lock link an empty file: a lock nobody holds, or
    // a file of the player's that a lock made there would remove.
    const QByteArray targetBytes = atLock ? QByteArray() : iniWith(kGood);
    // With the link at the lock, the store is a plain file that loads well, so just the save has
    // something to refuse.
    if (atLock)
        writeStore(iniWith(kGood));
    if (shape != ToNothing)
        writeFile(target, targetBytes);

    ForeignFilesStore store(m_path);
    store.setLockWait(std::chrono::milliseconds(0));
    QString pointed = target;
    QString named = link; // the link a refusal is about
    // ToOwnFile and ToNothing have no case because no owner is changed for them: the first leads
    // to an own file, the second has no target file.
    switch (shape) {
    case OthersLink:
        store.foreign << link;
        break;
    case ToOthersFile:
        store.foreign << target;
        break;
    case ThroughOthersLink:
        // The chain is link, middle, target, and just the middle one is foreign. Looking at the
        // first link and the final file alone would miss it.
        pointed = elsewhere + QStringLiteral("/middle");
        QVERIFY(QFile::link(target, pointed));
        store.foreign << pointed;
        named = pointed;
        break;
    }
    QVERIFY(QFile::link(pointed, link));
    // Taken once the links stand, so whatever changes later is the store's doing: a lock, a
    // temporary file or a missing link.
    const QStringList inFolder = entries(folder);
    const QStringList inElsewhere = entries(elsewhere);

    // a link where the lock is made is never followed: the lock would replace its target
    const bool followed = shape == ToOwnFile && !atLock;
    if (atLock)
        named = link;
    TStatistics loaded;
    store.loadStatisticsAtStart(loaded);
    // The load succeeds for the lock rows and for the one store link that is followed; the other
    // store links give defaults.
    QCOMPARE(loaded, followed || atLock ? stats(kCounters, true, 0, 4) : TStatistics{});
    // Unlike both kGood and the defaults, so the save has a real change to write and cannot be
    // skipped.
    const TStatistics changed = stats({7, 7, 7, 7, 7, 7, 7, 7}, false, 0, 3);
    store.saveStatistics(changed);
    store.saveStatistics(changed);

    QCOMPARE(linkText(link), pointed); // the link itself is never replaced or removed
    QCOMPARE(entries(folder), inFolder);
    const QString notice = store.takeNotice();
    if (followed) {
        QCOMPARE(notice, QString());
        // J is still the 0 of kGood, read through the link and kept.
        QCOMPARE(valuesInFile(target), fullRecord({7, 7, 7, 7, 7, 7, 7, 7}, 0, 0, 3));
        QCOMPARE(entries(elsewhere), inElsewhere);
        return;
    }
    QVERIFY2(notice.contains(QDir::toNativeSeparators(named)), qPrintable(notice));
    QVERIFY(!notice.contains(u'\n'));
    QCOMPARE(store.takeNotice(), QString()); // told once, though the load and both saves met it
    QCOMPARE(entries(elsewhere), inElsewhere); // nothing made at a link's target
    if (shape != ToNothing)
        QCOMPARE(fileBytes(target), targetBytes);
    if (atLock)
        QCOMPARE(valuesInFile(m_path), kGood);
}

void TestStatisticsStore::noticeIsTranslatedWhenTaken()
{
    QVERIFY(QDir().mkpath(QFileInfo(m_path).absolutePath()));
    QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("nowhere")), m_path));
    StatisticsStore store(m_path);
    TStatistics record;
    store.loadStatisticsAtStart(record);
    // The language may change before the window shows the notice: it is translated then.
    MarkingTranslator translator;
    QCoreApplication::installTranslator(&translator);
    const QString notice = store.takeNotice();
    QCoreApplication::removeTranslator(&translator);
    // MarkingTranslator was installed after the load had met the link, so the brackets can come
    // just from a translation made in takeNotice().
    QVERIFY2(notice.startsWith(u'<') && notice.endsWith(u'>'), qPrintable(notice));
    QVERIFY2(notice.contains(QDir::toNativeSeparators(m_path)), qPrintable(notice));
}

void TestStatisticsStore::foreignStoreIsSetAside_data()
{
    QTest::addColumn<QByteArray>("store");
    QTest::addColumn<TStatistics>("loaded");
    QTest::addColumn<Values>("afterwards"); // the file written in its place; none when empty

    const QByteArray good = iniWith(kGood);
    const TStatistics goodStats = stats(kCounters, true, 0, 4);
    QByteArray cut = good;
    // Puts the padding between A and B: A lies within the size limit and the rest of the record
    // beyond it. What is read then lacks B, which counts as damage, so zeros and the mark 1101 are
    // written.
    cut.insert(cut.indexOf("Kodavci\\B"), pastTheLimit("Kodavci\\Pad"));

    // Nothing of a record is found, so the defaults are used and no new file is written, which the
    // empty Values stand for.
    QTest::newRow("random bytes") << randomBytes(4096, 1) << TStatistics{} << Values{};
    // The record before the damage is still whole: it is loaded and written alone into a new file,
    // while the old one goes aside with its random bytes.
    QTest::newRow("record, then random bytes") << good + randomBytes(4096, 2) << goodStats << kGood;
    QTest::newRow("record, then a cut section name") << good + "[Oth" << goodStats << kGood;
    QTest::newRow("record, then more other values than the program ever writes")
        << good + "[Other]\n" + pastTheLimit("key") << goodStats << kGood;
    QTest::newRow("more random bytes than the program ever writes")
        << randomBytes(256 * 1024, 3) << TStatistics{} << Values{};
    QTest::newRow("record cut in two by values past the limit") << cut << stats({}, false, 1101, 1) << damaged(0, 1);
}

void TestStatisticsStore::foreignStoreIsSetAside()
{
    QFETCH(QByteArray, store);
    QFETCH(TStatistics, loaded);
    QFETCH(Values, afterwards);
    writeStore(store);
    const QString aside = m_path + QStringLiteral(".damaged");

    StatisticsStore s(m_path);
    TStatistics record;
    s.loadStatisticsAtStart(record);
    QCOMPARE(record, loaded);
    QCOMPARE(fileBytes(aside), store); // whole, never deleted
    QCOMPARE(QFileInfo::exists(m_path), !afterwards.isEmpty());
    QCOMPARE(valuesInFile(m_path), afterwards);
    const QString notice = s.takeNotice();
    QVERIFY2(notice.contains(QDir::toNativeSeparators(aside)), qPrintable(notice));
    QVERIFY(!notice.contains(u'\n'));
    QCOMPARE(s.takeNotice(), QString());

    // What stands in its place is the program's own: the next start takes it as it is.
    StatisticsStore next(m_path);
    TStatistics again;
    next.loadStatisticsAtStart(again);
    QCOMPARE(again, afterwards.isEmpty() ? TStatistics{} : loaded);
    QCOMPARE(next.takeNotice(), QString());
    QVERIFY(!QFileInfo::exists(aside + QStringLiteral(".1")));
}

void TestStatisticsStore::setAsideKeepsEarlierOnes()
{
    const QByteArray damage = randomBytes(64, 4);
    // The names .damaged and .damaged.1 are both taken below, so the damage goes to .damaged.2 and
    // the earlier files keep their bytes.
    writeStore(damage);
    writeFile(m_path + QStringLiteral(".damaged"), "first");
    writeFile(m_path + QStringLiteral(".damaged.1"), "second");
    StatisticsStore store(m_path);
    TStatistics record;
    store.loadStatisticsAtStart(record);
    QCOMPARE(fileBytes(m_path + QStringLiteral(".damaged")), QByteArray("first"));
    QCOMPARE(fileBytes(m_path + QStringLiteral(".damaged.1")), QByteArray("second"));
    QCOMPARE(fileBytes(m_path + QStringLiteral(".damaged.2")), damage);
    QVERIFY(store.takeNotice().contains(QDir::toNativeSeparators(m_path + QStringLiteral(".damaged.2"))));
}

void TestStatisticsStore::damagedStoreBehindOwnLink()
{
    const QString target = m_dir->filePath(QStringLiteral("dotfiles/statistics.ini"));
    QVERIFY(QDir().mkpath(QFileInfo(target).absolutePath()));
    QVERIFY(QDir().mkpath(QFileInfo(m_path).absolutePath()));
    const QByteArray damage = randomBytes(1024, 5);
    writeFile(target, damage);
    QVERIFY(QFile::link(target, m_path));

    StatisticsStore store(m_path);
    TStatistics record;
    store.loadStatisticsAtStart(record);
    QCOMPARE(record, TStatistics{});
    // Set aside beside the file itself, which is written anew at once: the link still leads
    // to a store, and the next save goes through it.
    QCOMPARE(fileBytes(target + QStringLiteral(".damaged")), damage);
    QCOMPARE(linkText(m_path), target);
    // The default record, with portrait 1 and no J, written straight away. With a plain store
    // nothing is written after such damage; here the link would otherwise lead nowhere, and a link
    // to nothing is refused.
    QCOMPARE(valuesInFile(target), without(fullRecord({}, 0, 0, 1), "J"));
    QVERIFY(store.takeNotice().contains(QDir::toNativeSeparators(target + QStringLiteral(".damaged"))));
    store.saveStatistics(stats(kCounters, true, 0, 4));
    QCOMPARE(valuesInFile(target), without(kGood, "J"));
    QCOMPARE(store.takeNotice(), QString());
}

void TestStatisticsStore::ownStoreNearTheLimitStays()
{
    // Grows to at most 100 bytes below the limit without passing it, as one more line is far
    // shorter than that. The save then replaces one-digit values with one-digit values, so it adds
    // no length that could push the file over.
    QByteArray text = iniWith(kGood) + "[Other]\n";
    for (int i = 0; text.size() < StatisticsStore::storeSizeLimit - 100; ++i)
        text += "key" + QByteArray::number(i) + "=some value\n";
    writeStore(text);
    StatisticsStore store(m_path);
    TStatistics record;
    store.loadStatisticsAtStart(record);
    QCOMPARE(record, stats(kCounters, true, 0, 4));
    store.saveStatistics(stats({}, false, 0, 2));
    QCOMPARE(valuesInFile(m_path), fullRecord({}, 0, 0, 2));
    QVERIFY(fileBytes(m_path).contains("key0=some value\n"));
    QCOMPARE(store.takeNotice(), QString());
    QVERIFY(!QFileInfo::exists(m_path + QStringLiteral(".damaged")));
}

void TestStatisticsStore::saveThatChangesNothingLeavesDiskAlone()
{
    writeStore(iniWith(kGood));
    const QByteArray path = QFile::encodeName(m_path);
    struct stat before;
    // Inode and time are compared below: a file replaced by renaming gets a new inode, one written
    // in place a new time.
    QCOMPARE(::stat(path.constData(), &before), 0);

    StatisticsStore store(m_path);
    TStatistics record;
    store.loadStatisticsAtStart(record);
    store.saveStatistics(record); // the save of every start-up
    struct stat after;
    QCOMPARE(::stat(path.constData(), &after), 0);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    QCOMPARE(fileBytes(m_path), iniWith(kGood));

    // Nor does it take the lock: a lock link that leads nowhere stops, and is told by, any save
    // that does, as a real change shows.
    QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("nowhere")), m_path + QStringLiteral(".lock")));
    store.saveStatistics(record);
    QCOMPARE(store.takeNotice(), QString());
    // The counter-check: with a real change the same lock link does stop the save, so the silence
    // before came from taking no lock.
    record.wins[0] += 1;
    store.saveStatistics(record);
    QVERIFY(!store.takeNotice().isEmpty());
    QCOMPARE(fileBytes(m_path), iniWith(kGood));
}

void TestStatisticsStore::savedFileIsWhatQSettingsWrites_data()
{
    QTest::addColumn<QByteArray>("before"); // null: no file yet
    QTest::newRow("new store") << QByteArray();
    QTest::newRow("another instance's record") << iniWith(kGood);
    QTest::newRow("written as one group") << QByteArray("[SOFTWARE\\Kodavci]\nA=7\nJ=3\n");
    QTest::newRow("other values and groups")
        << QByteArray("[General]\nx=1\n[SOFTWARE]\nKodavci\\Z=keep\nOther\\y=2\n; note\n[Zeta]\nq=\"a, b\"\nlist=1, 2\n");
}

void TestStatisticsStore::savedFileIsWhatQSettingsWrites()
{
    QFETCH(QByteArray, before);
    // Covers both ends of the range, zero and a negative number, so the spelling of each is
    // compared with that of QSettings.
    const TStatistics record = stats({kMax, kMin, 0, -1, 5, 6, 7, 8}, true, 0, 9);
    // The same save made by QSettings itself, on a copy.
    const QString copy = m_dir->filePath(QStringLiteral("copy/statistics.ini"));
    QVERIFY(QDir().mkpath(QFileInfo(copy).absolutePath()));
    if (!before.isNull()) {
        writeStore(before);
        writeFile(copy, before);
    }
    {
        // The block ends the object's life, and its destructor writes the file before the
        // comparison.
        QSettings settings(copy, QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("SOFTWARE/Kodavci"));
        for (int n = 0; n < 8; ++n)
            settings.setValue(QString(QChar(u'A' + n)), record.counter(n));
        // J is left out on this side as well, because the store does not write it.
        settings.setValue(QStringLiteral("I"), 1);
        settings.setValue(QStringLiteral("K"), 9);
    }
    StatisticsStore(m_path).saveStatistics(record);
    // Bytes, not values: other groups, their order and the quoting must come out alike.
    QCOMPARE(fileBytes(m_path), fileBytes(copy));
    QCOMPARE(QFile::permissions(m_path), QFile::permissions(copy));
}

void TestStatisticsStore::foldersOfOthersAreNotEntered_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<bool>("saved"); // the save reaches the store behind the link
    QTest::newRow("a folder of another user on the way") << "othersFolder" << false;
    QTest::newRow("own link to another user's folder") << "linkToOthers" << false;
    QTest::newRow("own link through another user's link") << "throughOthersLink" << false;
    QTest::newRow("own link to another user's folder above it") << "linkAboveOthers" << false;
    QTest::newRow("own link to an own folder") << "linkToOwn" << true;
}

void TestStatisticsStore::foldersOfOthersAreNotEntered()
{
    // config/kodavci/statistics.ini, where "kodavci" or "config" is not as it seems; the other
    // user's store (A = 7) must stay as it is.
    QFETCH(QString, shape);
    QFETCH(bool, saved);
    const QString config = m_dir->filePath(QStringLiteral("config"));
    const QString theirs = m_dir->filePath(QStringLiteral("theirs"));
    QVERIFY(QDir().mkpath(config));
    QVERIFY(QDir().mkpath(theirs + QStringLiteral("/kodavci")));
    // Counters of 7 tell at once whose store was read: a refused load gives zeros, a followed link
    // sevens.
    const Values seven = fullRecord({7, 7, 7, 7, 7, 7, 7, 7}, 0, 0, 1);
    writeFile(theirs + QStringLiteral("/kodavci/statistics.ini"), iniWith(seven));
    const QString kodavci = config + QStringLiteral("/kodavci");
    ForeignFilesStore store(m_path);
    QString named; // what the notice is about
    if (shape == u"othersFolder") {
        store.foreign << config;
        named = config;
    } else if (shape == u"linkToOthers" || shape == u"linkToOwn") {
        QVERIFY(QFile::link(theirs + QStringLiteral("/kodavci"), kodavci));
        if (shape == u"linkToOthers")
            store.foreign << theirs + QStringLiteral("/kodavci");
        // For another user's folder the notice names the own link that leads there, not the
        // folder.
        named = kodavci;
    } else if (shape == u"throughOthersLink") {
        const QString middle = m_dir->filePath(QStringLiteral("middle"));
        QVERIFY(QFile::link(theirs + QStringLiteral("/kodavci"), middle));
        QVERIFY(QFile::link(middle, kodavci));
        // The store's link and the folder at the end are the player's; the one in between is not.
        store.foreign << middle;
        named = middle;
    } else {
        // the link leads into a folder of another user's that holds the store's folder
        QVERIFY(QDir(config).removeRecursively());
        QVERIFY(QFile::link(theirs, config));
        // This folder is foreign while the kodavci folder in it is not, so the refusal has to come
        // from a folder on the way.
        store.foreign << theirs;
        named = config;
    }
    const QStringList before = treeOf(theirs);

    TStatistics record;
    store.loadStatisticsAtStart(record);
    QCOMPARE(record, saved ? stats({7, 7, 7, 7, 7, 7, 7, 7}, false, 0, 1) : TStatistics{});
    // Gives the save a change to write; without one it could pass by doing nothing.
    record.wins[0] = 8;
    store.saveStatistics(record);
    const QString notice = store.takeNotice();
    if (saved) {
        QCOMPARE(notice, QString());
        QCOMPARE(valuesInFile(theirs + QStringLiteral("/kodavci/statistics.ini")).value(QStringLiteral("A")),
                 QStringLiteral("8"));
        return;
    }
    QCOMPARE(treeOf(theirs), before);
    QVERIFY2(notice.contains(QDir::toNativeSeparators(named)), qPrintable(notice));
    QCOMPARE(store.takeNotice(), QString());
    if (shape == u"othersFolder")
        QVERIFY(!QFileInfo::exists(kodavci)); // nothing made in it
}

void TestStatisticsStore::folderSwappedWhileSavingSendsNothingElsewhere()
{
    // The store's folder and a link to another user's folder change places over and over while
    // saves run: a save goes to the folder it opened, or nowhere, never through the link.
    const QString folder = QFileInfo(m_path).absolutePath();
    const QString real = folder + QStringLiteral(".real");
    const QString theirs = m_dir->filePath(QStringLiteral("theirs"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QDir().mkpath(theirs));
    const QString link = folder + QStringLiteral(".link");
    QVERIFY(QFile::link(theirs, link));
    ForeignFilesStore store(m_path);
    // As the folder behind the link is foreign, a save that finds the link in place must stop, and
    // one that opened the real folder just before the swap must stay in it.
    store.foreign << theirs;
    store.setLockWait(std::chrono::milliseconds(0));

    std::atomic<bool> stop{false};
    std::thread swapper([&] {
        const QByteArray f = QFile::encodeName(folder), r = QFile::encodeName(real), l = QFile::encodeName(link);
        while (!stop) {
            // folder -> aside, link -> folder; then back
            if (::rename(f.constData(), r.constData()) == 0) {
                ::rename(l.constData(), f.constData());
                // Gives the saving thread a chance to run while the link stands at the folder's
                // place.
                std::this_thread::yield();
                ::rename(f.constData(), l.constData());
                ::rename(r.constData(), f.constData());
            }
            std::this_thread::yield();
        }
    });
    TStatistics record;
    for (int i = 0; i < 300; ++i) {
        // A new value each round, because an unchanged record would not be written at all.
        record.wins[0] = i;
        store.saveStatistics(record);
    }
    // Nothing is checked while the swapper runs: a failed check would return with the thread
    // unjoined and end the program.
    stop = true;
    swapper.join();
    QCOMPARE(entries(theirs), QStringList());
    // Whatever reached the store's own folder is whole.
    if (QFileInfo::exists(m_path))
        QVERIFY(valuesInFile(m_path).contains(QStringLiteral("K")));
}

void TestStatisticsStore::rootLeavesAnotherUsersHomeAlone_data()
{
    if (!isRoot())
        QSKIP("needs root: plays root started with another user's home");
    QTest::addColumn<QString>("shape");
    QTest::newRow("no configuration yet") << "empty";
    QTest::newRow("the user's own store") << "ownStore";
    QTest::newRow("configuration a link to another user's") << "linkToOther";
    // The folder at the end belongs to the running user, root, but the link to it is the home
    // owner's, who would then decide where root writes.
    QTest::newRow("the store's folder a link to a folder of root's") << "linkToRoot";
}

void TestStatisticsStore::rootLeavesAnotherUsersHomeAlone()
{
    // Run by root with a user's home (as sudo keeping HOME does): nothing in that home is
    // written or made, nothing a link there leads to is touched, and the player is told.
    QFETCH(QString, shape);
    const QString home = m_dir->filePath(QStringLiteral("home/alice"));
    const QString bob = m_dir->filePath(QStringLiteral("home/bob"));
    const QString rootFolder = m_dir->filePath(QStringLiteral("rootfolder"));
    QVERIFY(QDir().mkpath(home));
    QVERIFY(QDir().mkpath(bob + QStringLiteral("/.config/kodavci")));
    QVERIFY(QDir().mkpath(rootFolder));
    const QByteArray seven = iniWith(fullRecord({7, 7, 7, 7, 7, 7, 7, 7}, 0, 0, 1));
    writeFile(bob + QStringLiteral("/.config/kodavci/statistics.ini"), seven);
    writeFile(rootFolder + QStringLiteral("/statistics.ini"), seven);
    if (shape == u"ownStore") {
        QVERIFY(QDir().mkpath(home + QStringLiteral("/.config/kodavci")));
        writeFile(home + QStringLiteral("/.config/kodavci/statistics.ini"), seven);
    } else if (shape == u"linkToOther") {
        QVERIFY(QFile::link(bob + QStringLiteral("/.config"), home + QStringLiteral("/.config")));
    } else if (shape == u"linkToRoot") {
        QVERIFY(QDir().mkpath(home + QStringLiteral("/.config")));
        QVERIFY(QFile::link(rootFolder, home + QStringLiteral("/.config/kodavci")));
    }
    // Everything in the home is handed over, links themselves included, but not what they lead to:
    // rootFolder stays root's in the linkToRoot shape.
    QVERIFY(chownTree(home, kUser));
    QVERIFY(chownTree(bob, kOtherUser));
    const QStringList before = treeOf(m_dir->path());

    StatisticsStore store(home + QStringLiteral("/.config/kodavci/statistics.ini"));
    TStatistics record;
    store.loadStatisticsAtStart(record);
    record.wins[0] = 8;
    store.saveStatistics(record);
    store.reloadStatistics(record);
    QCOMPARE(treeOf(m_dir->path()), before);
    const QString notice = store.takeNotice();
    QVERIFY2(notice.contains(QDir::toNativeSeparators(home)), qPrintable(notice));
    QCOMPARE(store.takeNotice(), QString());
}

void TestStatisticsStore::userSavesAfterARootStart()
{
    // A start by root with the user's home makes nothing there, so the user's own next start
    // makes the store, the user's, and saves.
    if (!isRoot())
        QSKIP("needs root: plays root started with another user's home");
    const QString home = m_dir->filePath(QStringLiteral("alice"));
    QVERIFY(QDir().mkpath(home));
    QVERIFY(chownTree(home, kUser));
    const QString path = home + QStringLiteral("/.config/kodavci/statistics.ini");
    {
        StatisticsStore asRoot(path);
        TStatistics record;
        asRoot.loadStatisticsAtStart(record);
        asRoot.saveStatistics(record);
        QVERIFY(!asRoot.takeNotice().isEmpty());
    }
    // Not even .config was made; a folder of root's there would shut the user out.
    QCOMPARE(entries(home), QStringList());
    for (int run = 1; run <= 3; ++run) {
        // Declared first in the loop body and so destroyed last: the store is gone before the
        // process turns back into root.
        AsUser user(kUser, m_dir->path());
        QVERIFY(user.ok());
        StatisticsStore mine(path);
        TStatistics record;
        mine.loadStatisticsAtStart(record);
        // Run 1 finds 0, run 2 finds 1 and run 3 finds 2, so each start read what the one before
        // had saved.
        QCOMPARE(record.wins[0], run - 1);
        record.wins[0] = run;
        mine.saveStatistics(record);
        QCOMPARE(mine.takeNotice(), QString());
    }
    QCOMPARE(valuesInFile(path).value(QStringLiteral("A")), QStringLiteral("3"));
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
    QCOMPARE(st.st_uid, kUser);
}

void TestStatisticsStore::rootsLinksAboveTheHomeAreFollowed_data()
{
    if (!isRoot())
        QSKIP("needs root: makes links of root's for a user");
    QTest::addColumn<QString>("shape");
    QTest::addColumn<bool>("saved");
    QTest::newRow("homes a link of root's to another disk") << "absolute" << true;
    QTest::newRow("homes a relative link of root's") << "relative" << true;
    QTest::newRow("a link of root's inside the home") << "insideHome" << false;
}

void TestStatisticsStore::rootsLinksAboveTheHomeAreFollowed()
{
    // A home reached through root's own link (a /home that leads to /var/home) is the user's
    // all the same; a link of root's inside the home is not.
    QFETCH(QString, shape);
    QFETCH(bool, saved);
    const QString realHomes = m_dir->filePath(QStringLiteral("var/home"));
    QVERIFY(QDir().mkpath(realHomes + QStringLiteral("/alice/dotfiles")));
    const QString homes = m_dir->filePath(QStringLiteral("home"));
    // The relative text is resolved from the folder that holds the link, m_dir, so both shapes
    // lead to the same place.
    QVERIFY(QFile::link(shape == u"relative" ? QStringLiteral("var/home") : realHomes, homes));
    QString path = homes + QStringLiteral("/alice/.config/kodavci/statistics.ini");
    if (shape == u"insideHome") {
        path = realHomes + QStringLiteral("/alice/.config/kodavci/statistics.ini");
        QVERIFY(QFile::link(realHomes + QStringLiteral("/alice/dotfiles"), realHomes + QStringLiteral("/alice/.config")));
    }
    QVERIFY(chownTree(realHomes + QStringLiteral("/alice"), kUser));
    // Has to follow chownTree(), which gave this link to the user along with the rest; now root
    // owns it inside the user's home.
    if (shape == u"insideHome")
        QCOMPARE(::lchown(QFile::encodeName(realHomes + QStringLiteral("/alice/.config")).constData(), 0, 0), 0);
    ::chmod(QFile::encodeName(m_dir->filePath(QStringLiteral("var"))).constData(), 0755);
    ::chmod(QFile::encodeName(realHomes).constData(), 0755);

    AsUser user(kUser, m_dir->path());
    QVERIFY(user.ok());
    StatisticsStore store(path);
    TStatistics record;
    store.loadStatisticsAtStart(record);
    record.wins[0] = 5;
    store.saveStatistics(record);
    const QString notice = store.takeNotice();
    if (saved) {
        QCOMPARE(notice, QString());
        QCOMPARE(valuesInFile(path).value(QStringLiteral("A")), QStringLiteral("5"));
    } else {
        QVERIFY2(notice.contains(QDir::toNativeSeparators(realHomes + QStringLiteral("/alice/.config"))),
                 qPrintable(notice));
        QCOMPARE(entries(realHomes + QStringLiteral("/alice/dotfiles")), QStringList());
    }
}

void TestStatisticsStore::lockPlaceThatIsNoFileIsRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a FIFO") << "fifo";
    QTest::newRow("a folder") << "folder";
}

void TestStatisticsStore::lockPlaceThatIsNoFileIsRefused()
{
    QFETCH(QString, kind);
    writeStore(iniWith(kGood));
    const QString lockPath = m_path + QStringLiteral(".lock");
    const QByteArray native = QFile::encodeName(lockPath);
    if (kind == u"fifo")
        QCOMPARE(::mkfifo(native.constData(), 0600), 0);
    else
        QVERIFY(QDir().mkpath(lockPath));
    StatisticsStore store(m_path);
    store.setLockWait(std::chrono::milliseconds(0));
    // On a thread, so that a save stuck on the FIFO can be let go and reported.
    auto save = std::async(std::launch::async, [&store] {
        TStatistics record;
        store.loadStatisticsAtStart(record);
        // The load leaves wins[0] at 3, so 99 is a change and the save has to go for the lock.
        record.wins[0] = 99;
        store.saveStatistics(record);
    });
    const bool finished = save.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    if (!finished) {
        // a writer lets the blocked open return
        const int fd = ::open(native.constData(), O_WRONLY | O_NONBLOCK);
        save.wait();
        ::close(fd);
    }
    QVERIFY2(finished, "the save waited on the FIFO");
    QCOMPARE(valuesInFile(m_path), kGood);
    const QString notice = store.takeNotice();
    QVERIFY2(notice.contains(QDir::toNativeSeparators(lockPath)), qPrintable(notice));
}

void TestStatisticsStore::fifoFlickeringAtTheLockNeverHangs()
{
    // A FIFO that stands at the lock's place for moments, between the look and the open.
    writeStore(iniWith(kGood));
    const QByteArray lockPath = QFile::encodeName(m_path + QStringLiteral(".lock"));
    std::atomic<bool> stop{false};
    std::thread flicker([&] {
        while (!stop) {
            // Fails while the store's own lock file stands there, and then nothing is touched in
            // this round.
            if (::mkfifo(lockPath.constData(), 0600) == 0) {
                std::this_thread::yield();
                struct stat st;
                // Looked at again before removing, as the name may hold something other than the
                // FIFO by now.
                if (::lstat(lockPath.constData(), &st) == 0 && S_ISFIFO(st.st_mode))
                    ::unlink(lockPath.constData());
            }
            std::this_thread::yield();
        }
    });
    StatisticsStore store(m_path);
    // 300 waits of 5 ms make 1.5 s, far below the 60 s allowed, so a timeout points to a save that
    // hangs.
    store.setLockWait(std::chrono::milliseconds(5));
    auto saves = std::async(std::launch::async, [&store] {
        TStatistics record;
        for (int i = 0; i < 300; ++i) {
            record.wins[0] = i + 1;
            store.saveStatistics(record);
        }
    });
    const bool finished = saves.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    stop = true;
    // Joined first, so no new FIFO can appear while the loop below lets a stuck open go.
    flicker.join();
    if (!finished) {
        for (int i = 0; i < 1000 && saves.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready; ++i) {
            const int fd = ::open(lockPath.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
    }
    QVERIFY2(finished, "a save waited on the FIFO");
    // what was saved is whole
    QCOMPARE(valuesInFile(m_path).size(), kGood.size());
}

void TestStatisticsStore::leftoversOfKilledSavesAreCleared()
{
    writeStore(iniWith(kGood));
    const QString folder = QFileInfo(m_path).absolutePath();
    // Temporary files of killed saves, and a private copy left long ago; beside them what is
    // not theirs to clear.
    const QStringList stale{QStringLiteral("statistics.ini.1a2b3c"), QStringLiteral("statistics.ini.z"),
                            QStringLiteral("statistics.ini.1z141z3")};
    // Close to the names above but not of their kind: the stale endings are one to six lowercase
    // letters and digits, while these are longer, hold a capital or a dash, are the files set
    // aside, or belong to another file name.
    const QStringList kept{QStringLiteral("statistics.ini.damaged"), QStringLiteral("statistics.ini.damaged.1"),
                           QStringLiteral("statistics.ini.Backup"), QStringLiteral("statistics.ini.12345678"),
                           QStringLiteral("statistics.ini.bak-1"), QStringLiteral("other.ini.1a2b3c")};
    for (const QString &name : stale + kept)
        writeFile(folder + u'/' + name, "x");
    const QString oldCopy = folder + QStringLiteral("/statistics.ini.9x9.copy");
    // Same form as the old copy but just made, so another instance may still be using it; it has
    // to stay.
    const QString newCopy = folder + QStringLiteral("/statistics.ini.8x8.copy");
    QVERIFY(QDir().mkpath(oldCopy));
    QVERIFY(QDir().mkpath(newCopy));
    writeFile(oldCopy + QStringLiteral("/statistics.ini"), "x");
    // 1000000 seconds after the start of 1970, for both the access and the modification time.
    const timespec longAgo[2] = {{1000000, 0}, {1000000, 0}};
    // Comes after the file inside was made, because adding an entry sets the folder's time to now.
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(oldCopy).constData(), longAgo, 0), 0);

    StatisticsStore store(m_path);
    TStatistics record;
    store.loadStatisticsAtStart(record);
    QCOMPARE(record, stats(kCounters, true, 0, 4));
    QStringList left = entries(folder);
    QStringList expected = kept;
    expected << QStringLiteral("statistics.ini") << QStringLiteral("statistics.ini.8x8.copy");
    expected.sort();
    QCOMPARE(left, expected);
    QCOMPARE(fileBytes(folder + QStringLiteral("/statistics.ini.damaged")), QByteArray("x"));
}

void TestStatisticsStore::privateCopyStaysBesideTheStore()
{
    // A store QSettings must parse is copied beside it, not into TMPDIR: there another user may
    // swap what the copy's removal walks through. With no usable TMPDIR at all (a file, where
    // nothing can be made) the store works.
    const QByteArray oldTmp = qgetenv("TMPDIR");
    const QString tmp = m_dir->filePath(QStringLiteral("tmp-is-a-file"));
    writeFile(tmp, "not a folder");
    qputenv("TMPDIR", QFile::encodeName(tmp));
    // The [General] group in front takes the store out of the plain form that iniWith() writes.
    writeStore("[General]\nx=1\n" + iniWith(kGood));
    StatisticsStore store(m_path);
    TStatistics record;
    store.loadStatisticsAtStart(record);
    // Kept for later, as the checks wait until TMPDIR is back: a failed one returns at once and
    // would leave the broken value for the tests after it.
    const TStatistics loaded = record;
    record.wins[0] = 77;
    store.saveStatistics(record);
    TStatistics reloaded;
    store.reloadStatistics(reloaded);
    if (oldTmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTmp);
    QCOMPARE(loaded, stats(kCounters, true, 0, 4));
    QCOMPARE(valuesInFile(m_path).value(QStringLiteral("A")), QStringLiteral("77"));
    QVERIFY(fileBytes(m_path).startsWith("[General]\nx=1\n"));
    QCOMPARE(reloaded.wins[0], 77);
    // the copies are gone again
    QCOMPARE(entries(QFileInfo(m_path).absolutePath()), QStringList{QStringLiteral("statistics.ini")});
}

void TestStatisticsStore::storeOpenToOthersIsRefused_data()
{
    if (!isRoot())
        QSKIP("needs root: makes files of another user (nobody)");
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<bool>("othersGroup"); // the folder's group is not the player's own
    QTest::addColumn<bool>("othersFile");  // another user's file was renamed over the store
    QTest::addColumn<bool>("refused");
    QTest::newRow("folder writable by all, another user's file over the store") << 0777 << false << true << true;
    QTest::newRow("folder writable by all, the player's own file") << 0777 << false << false << true;
    // The sticky bit keeps others from renaming or removing the player's files, yet the folder is
    // refused all the same.
    QTest::newRow("folder writable by all, sticky") << 01777 << false << false << true;
    QTest::newRow("folder writable by another group") << 0775 << true << false << true;
    QTest::newRow("another user's file in the player's folder") << 0755 << false << true << true;
    // The one row that is accepted: writing by a group is no reason to refuse when the group is
    // the player's own.
    QTest::newRow("folder writable by the player's own group") << 0775 << false << false << false;
}

void TestStatisticsStore::storeOpenToOthersIsRefused()
{
    QFETCH(int, folderMode);
    QFETCH(bool, othersGroup);
    QFETCH(bool, othersFile);
    QFETCH(bool, refused);
    const QString folder = QFileInfo(m_path).absolutePath();
    writeStore(iniWith(kGood));
    if (othersFile) {
        const QString theirs = folder + QStringLiteral("/theirs");
        writeFile(theirs, iniWith(fullRecord({7, 7, 7, 7, 7, 7, 7, 7}, 0, 0, 1)));
        QCOMPARE(::chown(QFile::encodeName(theirs).constData(), kNobody, kNobody), 0);
        // After the rename the file at the store's path is nobody's, though its name and form look
        // right: its counters of 7 must not be loaded.
        QCOMPARE(::rename(QFile::encodeName(theirs).constData(), QFile::encodeName(m_path).constData()), 0);
    }
    const QByteArray nativeFolder = QFile::encodeName(folder);
    // The player is root here, so the folder belongs to uid 0 in all rows and just its group and
    // mode vary.
    QCOMPARE(::chown(nativeFolder.constData(), 0, othersGroup ? kNobody : ::getegid()), 0);
    QCOMPARE(::chmod(nativeFolder.constData(), mode_t(folderMode)), 0);
    const QByteArray before = fileBytes(m_path);

    StatisticsStore store(m_path);
    TStatistics record;
    store.loadStatisticsAtStart(record);
    const TStatistics loaded = record;
    record.wins[0] = 42;
    store.saveStatistics(record);
    store.saveStatistics(record);
    const QString notice = store.takeNotice();
    if (!refused) {
        QCOMPARE(loaded, stats(kCounters, true, 0, 4));
        QCOMPARE(valuesInFile(m_path).value(QStringLiteral("A")), QStringLiteral("42"));
        QCOMPARE(notice, QString());
        return;
    }
    // Neither read as the player's nor written: the defaults stand, and the player is told once.
    QCOMPARE(loaded, TStatistics{});
    QCOMPARE(fileBytes(m_path), before);
    QCOMPARE(temporariesBeside(m_path), QStringList());
    // In a 0755 folder the file itself is the reason; in the others the folder is named, even when
    // the file is another user's too.
    QVERIFY2(notice.contains(QDir::toNativeSeparators(folderMode == 0755 ? m_path : folder)), qPrintable(notice));
    QCOMPARE(store.takeNotice(), QString());
}

void TestStatisticsStore::lockOfAnotherUserIsNotHonoured()
{
    if (!isRoot())
        QSKIP("needs root: makes a lock of another user (nobody)");
    writeStore(iniWith(kGood));
    const QString lockPath = m_path + QStringLiteral(".lock");
    // Fresh, and naming pid 1, which always runs: a lock of the player's saying that would be a
    // live holder's.
    writeFile(lockPath, "1\nkodavci\n" + QSysInfo::machineHostName().toUtf8() + '\n');
    QCOMPARE(::chown(QFile::encodeName(lockPath).constData(), kNobody, kNobody), 0);
    StatisticsStore store(m_path);
    // Three seconds against the one second allowed below: a store that waited for this lock would
    // overrun the limit.
    store.setLockWait(std::chrono::milliseconds(3000));
    QElapsedTimer clock;
    clock.start();
    store.saveStatistics(stats({}, false, 0, 0));
    store.saveStatistics(stats(kCounters, true, 0, 4));
    const qint64 took = clock.elapsed();
    QVERIFY2(took < 1000, qPrintable(QStringLiteral("two saves took %1 ms").arg(took)));
    QCOMPARE(valuesInFile(m_path), kGood);
    QCOMPARE(store.takeNotice(), QString());
    QCOMPARE(entries(QFileInfo(m_path).absolutePath()), QStringList{QStringLiteral("statistics.ini")});
}

void TestStatisticsStore::saveThatCannotBeMadeIsTold_data()
{
    QTest::addColumn<QString>("cause");
    QTest::newRow("a live copy holds the lock") << "locked";
    QTest::newRow("the store's folder cannot be looked into") << "unsearchable";
}

void TestStatisticsStore::saveThatCannotBeMadeIsTold()
{
    QFETCH(QString, cause);
    writeStore(iniWith(kGood));
    const QString folder = QFileInfo(m_path).absolutePath();
    QLockFile live(m_path + QStringLiteral(".lock"));
    std::optional<AsUser> user;
    QString named = m_path;
    if (cause == u"locked") {
        QVERIFY(live.tryLock());
        named = m_path + QStringLiteral(".lock");
    } else {
        // root looks into any folder: it plays the user whose folder it is
        if (!isRoot())
            QSKIP("needs root: plays a user whose folder cannot be searched");
        QVERIFY(chownTree(m_dir->path(), kUser));
        // 0600 on a folder lets its owner list it but not reach anything in it, so even looking at
        // the store fails.
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0600), 0);
        user.emplace(kUser, m_dir->path());
        QVERIFY(user->ok());
    }
    StatisticsStore store(m_path);
    store.setLockWait(std::chrono::milliseconds(20));
    store.saveStatistics(stats({}, false, 0, 0));
    store.saveStatistics(stats({}, false, 0, 0));
    const QString notice = store.takeNotice();
    const QString second = store.takeNotice();
    user.reset();
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    QCOMPARE(valuesInFile(m_path), kGood);
    QVERIFY2(notice.contains(QDir::toNativeSeparators(named)), qPrintable(notice));
    QCOMPARE(second, QString()); // once for the two
}

int main(int argc, char **argv)
{
    // A child of startSaver(): program name, flag, path, value and count make five arguments. It
    // returns before QCoreApplication and the tests are set up.
    if (argc == 5 && qstrcmp(argv[1], "--save-loop") == 0) {
        StatisticsStore store(QString::fromLocal8Bit(argv[2]));
        const int value = atoi(argv[3]);
        const int count = atoi(argv[4]);
        TStatistics record;
        for (int n = 0; n < 8; ++n)
            record.counter(n) = value;
        // The last digit of the value, 3 for 333333, which isWholeRecord() expects to find in K.
        record.portrait = std::uint8_t(value % 10);
        for (int i = 0; i < count; ++i)
            store.saveStatistics(record);
        return 0;
    }
    QCoreApplication app(argc, argv);
    TestStatisticsStore test;
    // Gets the arguments too, so single tests can be chosen on the command line; the exit code is
    // nonzero when tests failed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_statistics_store.moc"
