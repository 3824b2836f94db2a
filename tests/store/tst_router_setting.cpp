// The router switch kept in settings.ini: the bytes QSettings writes, and the same care as the
// statistics store where the file or its folder is not the player's, is a link or no file.
#include "store/router_setting.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

using namespace kodavci;

namespace {

// A user of every system: what another user's files are made as.
constexpr uid_t kNobody = 65534;

// The effective uid is what counts, because a test lowers it with seteuid() while it plays a user.
bool isRoot()
{
    return ::geteuid() == 0;
}

// Empty both for an empty file and for one that cannot be opened, so a folder in treeOf() gets no
// bytes.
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

// lchown() changes a link itself, not what it leads to, which the shapes with another user's link
// rely on.
bool giveToNobody(const QString &path)
{
    return ::lchown(QFile::encodeName(path).constData(), kNobody, kNobody) == 0;
}

// Owner, kind and bytes of every entry below folder: what a refused write must leave as it was.
QStringList treeOf(const QString &folder)
{
    QStringList tree;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Filled by lstat(), which tells of a link itself. A link replaced by a plain file shows
        // in the mode, whose octal form includes the kind: 100644 for a file, 120777 for a link.
        struct stat st;
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            continue;
        tree << path.mid(folder.size()) + u' ' + QString::number(st.st_uid) + u' ' + QString::number(st.st_mode, 8)
                    + u' ' + QString::fromLatin1(fileBytes(path).toHex());
    }
    // The iterator promises no order, so two snapshots can be compared only once sorted.
    tree.sort();
    return tree;
}

} // namespace

class TestRouterSetting : public QObject {
    Q_OBJECT
private slots:
    void init();
    void writesWhatQSettingsWrites_data();
    void writesWhatQSettingsWrites();
    void placesNotThePlayersAreLeftAlone_data();
    void placesNotThePlayersAreLeftAlone();
    void fifoInItsPlaceNeverHangs();
    void rootsFileInThePlayersFolderBecomesTheirs();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

void TestRouterSetting::init()
{
    // Runs before each test and each data row; the assignment deletes the folder of the one
    // before.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(QStringLiteral("config/kodavci/settings.ini"));
}

void TestRouterSetting::writesWhatQSettingsWrites_data()
{
    QTest::addColumn<QByteArray>("before"); // null: no file yet
    QTest::newRow("new file") << QByteArray();
    QTest::newRow("the switch alone") << QByteArray("[Internet]\nAskRouter=true\n");
    QTest::newRow("other values and groups") << QByteArray("[General]\nx=1\n[Internet]\nOther=\"a, b\"\n[Zeta]\nq=2\n");
}

// Makes the same change through RouterSetting and, on a copy, through QSettings, then compares
// bytes. A difference in spacing, group order or line ends would fail it.
void TestRouterSetting::writesWhatQSettingsWrites()
{
    QFETCH(QByteArray, before);
    const QString copy = m_dir->filePath(QStringLiteral("copy/settings.ini"));
    QVERIFY(QDir().mkpath(QFileInfo(copy).absolutePath()));
    // Null, not just empty, is the sign for no file, so a row with an empty file could be added
    // beside it.
    if (!before.isNull()) {
        QVERIFY(QDir().mkpath(QFileInfo(m_path).absolutePath()));
        writeFile(m_path, before);
        writeFile(copy, before);
    }
    RouterSetting setting(m_path);
    QVERIFY(setting.askRouter());
    for (const bool ask : {false, true, false}) {
        setting.setAskRouter(ask);
        {
            // The inner block ends the QSettings object's life, and its destructor writes the
            // change out before the bytes are compared.
            QSettings settings(copy, QSettings::IniFormat);
            settings.setValue(QStringLiteral("Internet/AskRouter"), ask);
        }
        QCOMPARE(fileBytes(m_path), fileBytes(copy));
        QCOMPARE(RouterSetting(m_path).askRouter(), ask);
    }
    QCOMPARE(QFile::permissions(m_path), QFile::permissions(copy));
    // nothing but the file beside it: no lock, no temporary file, no copy
    QCOMPARE(QDir(QFileInfo(m_path).absolutePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("settings.ini")});
}

// Skipping in the data function skips the whole test, so the shapes run as root or not at all.
void TestRouterSetting::placesNotThePlayersAreLeftAlone_data()
{
    if (!isRoot())
        QSKIP("needs root: makes files and folders of another user (nobody)");
    QTest::addColumn<QString>("shape");
    QTest::newRow("own link to another user's file") << "linkToOthersFile";
    QTest::newRow("another user's folder with a link to the player's file") << "othersFolderLink";
    QTest::newRow("another user's link") << "othersLink";
    QTest::newRow("another user's file") << "othersFile";
    QTest::newRow("folder writable by all") << "openFolder";
    QTest::newRow("root with another user's home") << "othersHome";
}

void TestRouterSetting::placesNotThePlayersAreLeftAlone()
{
    // Each place says "off" if it is read; none may be read as the player's, nor written.
    QFETCH(QString, shape);
    const QByteArray off = "[Internet]\nAskRouter=false\n";
    const QString folder = QFileInfo(m_path).absolutePath();
    const QString profile = m_dir->filePath(QStringLiteral("profile"));
    QString path = m_path;
    QVERIFY(QDir().mkpath(folder));
    writeFile(profile, off);
    if (shape == u"linkToOthersFile") {
        QVERIFY(giveToNobody(profile));
        QVERIFY(QFile::link(profile, m_path));
    } else if (shape == u"othersFolderLink") {
        QVERIFY(QFile::link(profile, m_path));
        QVERIFY(giveToNobody(m_path));
        QVERIFY(giveToNobody(folder));
    } else if (shape == u"othersLink") {
        QVERIFY(QFile::link(profile, m_path));
        QVERIFY(giveToNobody(m_path));
    } else if (shape == u"othersFile") {
        writeFile(m_path, off);
        QVERIFY(giveToNobody(m_path));
    } else if (shape == u"openFolder") {
        // The file is the player's own here; the open folder alone must be enough to refuse it.
        writeFile(m_path, off);
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    } else {
        const QString home = m_dir->filePath(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(home));
        QVERIFY(giveToNobody(home));
        path = home + QStringLiteral("/.config/kodavci/settings.ini");
    }
    // Taken after the shape is built, so it holds just what the setting finds.
    const QStringList before = treeOf(m_dir->path());

    RouterSetting setting(path);
    // The files made above say false, so true shows that the default was used. The three writes
    // end on false, and true after them shows that none took effect.
    QVERIFY(setting.askRouter());
    setting.setAskRouter(false);
    setting.setAskRouter(true);
    setting.setAskRouter(false);
    QVERIFY(setting.askRouter());
    QCOMPARE(treeOf(m_dir->path()), before);
}

// Opening a FIFO waits for its other end unless O_NONBLOCK is given, so a setting that opened it
// like a plain file would hang the program.
void TestRouterSetting::fifoInItsPlaceNeverHangs()
{
    QVERIFY(QDir().mkpath(QFileInfo(m_path).absolutePath()));
    const QByteArray native = QFile::encodeName(m_path);
    QCOMPARE(::mkfifo(native.constData(), 0600), 0);
    RouterSetting setting(m_path);
    // On a thread, so that a read or write stuck on the FIFO can be let go and reported.
    auto use = std::async(std::launch::async, [&setting] {
        const bool ask = setting.askRouter();
        setting.setAskRouter(false);
        return ask && setting.askRouter();
    });
    const bool finished = use.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    // Runs just after a timeout, for at most 1000 rounds of 10 ms. It is needed because the
    // destructor of a future from std::async waits for its thread, so a stuck one would hang the
    // test itself.
    for (int i = 0; !finished && i < 1000 && use.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready; ++i) {
        // the other end lets a blocked open return
        const int reader = ::open(native.constData(), O_RDONLY | O_NONBLOCK);
        // Opening for writing without blocking fails while nobody reads, so the reader is opened
        // first.
        const int writer = ::open(native.constData(), O_WRONLY | O_NONBLOCK);
        ::close(writer);
        ::close(reader);
    }
    QVERIFY2(finished, "the setting waited on the FIFO");
    QVERIFY(use.get());
    struct stat st;
    QCOMPARE(::lstat(native.constData(), &st), 0);
    QVERIFY(S_ISFIFO(st.st_mode));
}

void TestRouterSetting::rootsFileInThePlayersFolderBecomesTheirs()
{
    // What an older build run by root left in the player's folder is root's, not another
    // player's: it is read, and the next write makes it the player's.
    if (!isRoot())
        QSKIP("needs root: leaves a file of root's for a user");
    constexpr uid_t kUser = 54321;
    const QString folder = QFileInfo(m_path).absolutePath();
    QVERIFY(QDir().mkpath(folder));
    writeFile(m_path, "[Internet]\nAskRouter=false\n");
    // The three folders go to the user while the file, left out of the list, stays root's.
    for (const QString &path : {m_dir->path(), m_dir->filePath(QStringLiteral("config")), folder}) {
        QCOMPARE(::chown(QFile::encodeName(path).constData(), kUser, kUser), 0);
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0755), 0);
    }
    // Group first: once the uid is given up, the right to change the group is gone. The way back
    // below runs in the opposite order for the same reason.
    QCOMPARE(::setegid(kUser), 0);
    QCOMPARE(::seteuid(kUser), 0);
    RouterSetting setting(m_path);
    const bool read = setting.askRouter();
    setting.setAskRouter(true);
    const bool again = setting.askRouter();
    // Root again before the checks, because a failed one returns at once and would leave later
    // tests running as the user.
    QCOMPARE(::seteuid(0), 0);
    QCOMPARE(::setegid(0), 0);
    QVERIFY(!read);
    QVERIFY(again);
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(m_path).constData(), &st), 0);
    QCOMPARE(st.st_uid, kUser);
}

QTEST_GUILESS_MAIN(TestRouterSetting)
#include "tst_router_setting.moc"
