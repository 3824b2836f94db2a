/*
 * Checks how StatisticsStore loads, reloads and saves the statistics record, also when the file is
 * damaged, locked or written by several processes. Records are described as a Values map, turned
 * into file text by `iniWith` and read back by `valuesInFile`, which does not go through the store
 * and so cannot share its mistakes. `init` runs before each test and each data row and gives it a
 * new path, so no file is carried over there. The process tests start this same executable with
 * `--save-loop`, which `main` handles before any test runs.
 */
#include "store/statistics_store.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <limits>
#include <unistd.h>

using namespace kodavci;

namespace {

using Values = QMap<QString, QString>; // value name -> text as the file holds it

// The values under the key as the INI file spells them, read without QSettings.
Values valuesInFile(const QString &path)
{
    // A file that cannot be opened gives an empty map, the same as a file without the key.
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
        // The split is at the first equals sign, so a value may contain further ones. Lines
        // without one are skipped.
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        // Section and name are joined before the prefix is cut off, so both spellings of the key
        // give the same name: "[SOFTWARE]" with "Kodavci\A=3" and "[SOFTWARE\Kodavci]" with "A=3"
        // both become "A".
        QString key = section + u'\\' + line.left(eq).trimmed();
        key.replace(u'/', u'\\');
        const QString prefix = QStringLiteral("SOFTWARE\\Kodavci\\");
        if (key.startsWith(prefix))
            values.insert(key.mid(prefix.size()), line.mid(eq + 1).trimmed());
    }
    return values;
}

// Values go into the file as they are, without quotes or escapes, so a row can hold text that the
// store would not write itself, such as "1, 2".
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

// The map is taken by value, so `kGood` stays unchanged and calls can be nested to alter several
// values.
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

// Builds the record that matches `fullRecord`: counter 0 is A and counter 7 is H. The casts narrow
// silently, so the mark must fit 16 bits and the portrait 8.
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

const std::array<int, 8> kCounters{3, 1, 4, 1, 5, 9, 2, 6};
const Values kGood = fullRecord(kCounters, 1, 0, 4);
// What a start-up that found damage leaves in the store: zeros, the mark, the preferences.
Values damaged(int i, int k)
{
    return fullRecord({}, i, 1101, k);
}

constexpr int kMax = std::numeric_limits<std::int32_t>::max();
constexpr int kMin = std::numeric_limits<std::int32_t>::min();

} // namespace

// Lets TStatistics be the type of a test data column and be fetched with QFETCH.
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
    void defaultStoreIsInUserConfiguration();

private:
    void writeStore(const QByteArray &text);
    QString m_path;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestStatisticsStore::init()
{
    // Replacing the pointer destroys the previous temporary folder together with the files of the
    // test before.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The folder does not exist until the first save creates it.
    m_path = m_dir->filePath(QStringLiteral("config/kodavci/statistics.ini"));
}

void TestStatisticsStore::writeStore(const QByteArray &text)
{
    // `init` leaves the folder out, so it is made here. The file is closed when the function
    // returns, which puts the text on disk before a store reads it.
    QVERIFY(QDir().mkpath(QFileInfo(m_path).absolutePath()));
    QFile file(m_path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// There are three outcomes. A readable record is taken as it is; a value that cannot be read
// resets the record and rewrites the store with the mark 1101; a counter above 900000 clears the
// counters in memory only. The `afterwards` column tells the last two apart.
void TestStatisticsStore::loadAtStart_data()
{
    QTest::addColumn<QByteArray>("store");
    QTest::addColumn<TStatistics>("loaded");
    QTest::addColumn<Values>("afterwards");

    const TStatistics zeros = stats({}, false, 1101, 1);
    const QByteArray good = iniWith(kGood);

    QTest::newRow("whole record") << good << stats(kCounters, true, 0, 4) << kGood;
    // The key may also be a section of its own. J is absent here, which is allowed, and the
    // negative H is kept.
    QTest::newRow("written as one group") << QByteArray("[SOFTWARE\\Kodavci]\nA=7\nB=0\nC=0\nD=0\nE=0\nF=0\n"
                                                       "G=0\nH=-2\nI=0\nK=0\n")
                                          << stats({7, 0, 0, 0, 0, 0, 0, -2}, false, 0, 0)
                                          << Values{{"A", "7"}, {"B", "0"}, {"C", "0"}, {"D", "0"}, {"E", "0"},
                                                    {"F", "0"}, {"G", "0"}, {"H", "-2"}, {"I", "0"}, {"K", "0"}};
    QTest::newRow("A missing") << iniWith(without(kGood, "A")) << zeros << damaged(0, 1);
    // K comes last, so Turkish has already been read when it fails. The language survives the
    // reset and is written back as 1, while the portrait returns to 1.
    QTest::newRow("I = 1 and K = 12: I is read before the failure")
        << iniWith(with(kGood, "K", "12")) << stats({}, true, 1101, 1) << damaged(1, 1);
    // The value is readable, so this is not treated like a failed read: language, mark and
    // portrait are kept, and the file still holds 900001 afterwards.
    QTest::newRow("C = 900001 clears every counter, the store is not touched")
        << iniWith(with(kGood, "C", "900001")) << stats({}, true, 0, 4) << with(kGood, "C", "900001");
    // The limit itself is allowed; clearing starts at 900001.
    QTest::newRow("C = 900000 stays") << iniWith(with(kGood, "C", "900000"))
                                      << stats({3, 1, 900000, 1, 5, 9, 2, 6}, true, 0, 4)
                                      << with(kGood, "C", "900000");
    QTest::newRow("largest counter counts as damage") << iniWith(with(kGood, "H", QString::number(kMax)))
                                                      << stats({}, true, 0, 4)
                                                      << with(kGood, "H", QString::number(kMax));
    // There is no lower limit, so even the smallest 32-bit number is taken.
    QTest::newRow("negative counters pass") << iniWith(with(with(kGood, "A", "-5"), "E", QString::number(kMin)))
                                            << stats({-5, 1, 4, 1, kMin, 9, 2, 6}, true, 0, 4)
                                            << with(with(kGood, "A", "-5"), "E", QString::number(kMin));
    // J is the one value that may be absent. A J that is present but unreadable does count as
    // damage, as the rows for J further down show.
    QTest::newRow("J missing is no failure") << iniWith(without(kGood, "J")) << stats(kCounters, true, 0, 4)
                                             << without(kGood, "J");
    QTest::newRow("J = 65535") << iniWith(with(kGood, "J", "65535")) << stats(kCounters, true, 65535, 4)
                               << with(kGood, "J", "65535");
    QTest::newRow("K = 9") << iniWith(with(kGood, "K", "9")) << stats(kCounters, true, 0, 9)
                                               << with(kGood, "K", "9");

    struct Bad {
        const char *name;
        const char *value;
    };
    // The numeric rows lie just outside the ranges: -2147483649 is one below a 32-bit integer,
    // 65536 one above the 16-bit mark, and K allows 0 to 9. Text that is not a plain decimal
    // integer fails as well.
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
    // The readable part holds A alone, so reading fails at B. This single value is enough for the
    // key to exist, and the store is repaired instead of being left alone.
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
    // The record and the file are compared separately, because in the 900001 case they must
    // differ.
    QCOMPARE(record, loaded);
    QCOMPARE(valuesInFile(m_path), afterwards);
}

// A missing store is not damage: the record gets its defaults without the mark 1101, and nothing
// is written.
void TestStatisticsStore::loadWithoutStore()
{
    StatisticsStore s(m_path);
    TStatistics record;
    record.turkish = true;
    record.portrait = 5;
    s.loadStatisticsAtStart(record);
    QCOMPARE(record, TStatistics{});
    QVERIFY(!QFileInfo::exists(QFileInfo(m_path).absolutePath())); // nothing created

    // A file without the key is no key either, whatever else it holds.
    for (const QByteArray &text : {QByteArray("[Other]\nA=5\n"), QByteArray("\x01\x02 garbage [[[\n=\n")}) {
        // The second text is the garbage from the damaged-file row without its A line. With no
        // value under the key, the load must not write a repair.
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
    // The folder must still be there: the store may not replace it with a file.
    QVERIFY(QFileInfo(m_path).isDir());
}

void TestStatisticsStore::loadFromReadOnlyFile()
{
    if (geteuid() == 0)
        QSKIP("root may write any file");
    writeStore(iniWith(kGood));
    // The folder itself stays writable, so swapping in a new file would still be possible. The
    // check after the save shows that this does not happen.
    QVERIFY(QFile::setPermissions(m_path, QFile::ReadOwner));
    StatisticsStore s(m_path);
    TStatistics record;
    s.loadStatisticsAtStart(record);
    // A key that may not be written counts as not opened: the defaults stay.
    QCOMPARE(record, TStatistics{});
    s.saveStatistics(stats({9, 9, 9, 9, 9, 9, 9, 9}, false, 0, 2));
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(valuesInFile(m_path), kGood);
}

// A reload reads A to H, I, J and K in that order and stops at the first failure. What was read
// before it is kept and the rest stays as it was in memory; there is no reset, no mark and no
// limit.
void TestStatisticsStore::reload_data()
{
    QTest::addColumn<QByteArray>("store");
    QTest::addColumn<TStatistics>("reloaded");

    // In memory before the reload.
    const std::array<int, 8> old{10, 20, 30, 40, 50, 60, 70, 80};
    QTest::newRow("whole record") << iniWith(kGood) << stats(kCounters, true, 0, 4);
    // No file is written for this row, because the test calls `writeStore` only when there is
    // text.
    QTest::newRow("no store yet: the first read fails, nothing changes") << QByteArray() << stats(old, false, 7, 2);
    QTest::newRow("D bad: A to C read, the rest as it was")
        << iniWith(with(kGood, "D", "x")) << stats({3, 1, 4, 40, 50, 60, 70, 80}, false, 7, 2);
    QTest::newRow("K = 12: all but the portrait read") << iniWith(with(kGood, "K", "12"))
                                                       << stats(kCounters, true, 0, 2);
    // A missing J is passed over: the mark stays 7 and reading goes on to K.
    QTest::newRow("J missing: K still read") << iniWith(without(kGood, "J")) << stats(kCounters, true, 7, 4);
    QTest::newRow("no limit at a reload") << iniWith(with(kGood, "A", QString::number(kMax)))
                                          << stats({kMax, 1, 4, 1, 5, 9, 2, 6}, true, 0, 4);
}

void TestStatisticsStore::reload()
{
    QFETCH(QByteArray, store);
    QFETCH(TStatistics, reloaded);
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
    // Unlike a store that merely does not exist yet, one that cannot be opened clears the counters
    // and sets English and portrait 1. Only the mark 7 is kept.
    QCOMPARE(record, stats({}, false, 7, 1));
}

void TestStatisticsStore::saveCreatesFolderAndWritesAllButJ()
{
    StatisticsStore s(m_path);
    // The record carries a mark of 1101, so the missing J in the file shows that a save leaves the
    // mark out.
    s.saveStatistics(stats(kCounters, true, 1101, 4));
    QCOMPARE(valuesInFile(m_path), without(kGood, "J"));
    // Nothing but the file is left beside it (no temporary or lock file).
    QCOMPARE(QDir(QFileInfo(m_path).absolutePath()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("statistics.ini")});
}

// A save changes its own ten values inside the existing file. J and the unknown Z stay, while A
// goes from 5 to 0.
void TestStatisticsStore::saveKeepsJAndOtherValues()
{
    writeStore("[SOFTWARE]\nKodavci\\A=5\nKodavci\\J=1101\nKodavci\\Z=keep\n[Other]\nx=1\n");
    StatisticsStore s(m_path);
    s.saveStatistics(stats({}, false, 0, 0));
    Values expected = fullRecord({}, 0, 1101, 0);
    expected.insert(QStringLiteral("Z"), QStringLiteral("keep"));
    QCOMPARE(valuesInFile(m_path), expected);
}

void TestStatisticsStore::saveRoundTripsExtremes()
{
    StatisticsStore s(m_path);
    const TStatistics saved = stats({kMax, kMin, 0, -1, 999999, 900001, 1, kMax}, true, 0, 9);
    s.saveStatistics(saved);
    TStatistics reloaded;
    // The save wrote no J, so the mark in `reloaded` is the one of a new record. The comparison
    // works because `saved` uses 0 as well.
    s.reloadStatistics(reloaded);
    QCOMPARE(reloaded, saved);
    TStatistics started;
    StatisticsStore(m_path).loadStatisticsAtStart(started);
    QCOMPARE(started, stats({}, true, 0, 9)); // above 900000 at start-up: all counters cleared
}

// A save has no result to report. For each of these places it must simply return and leave what is
// there as it was.
void TestStatisticsStore::saveToPlaceThatCannotBeWritten()
{
    QFile blocker(m_dir->filePath(QStringLiteral("config")));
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
    // With no store the load gives the defaults, and the save after it creates the file with
    // portrait 1 and no J.
    s.loadStatisticsAtStart(first);
    s.saveStatistics(first); // the portrait step of the start-up
    QCOMPARE(valuesInFile(m_path), without(fullRecord({}, 0, 0, 1), "J"));

    first.wins[3] = 12;
    first.losses[1] = 2;
    first.turkish = true;
    s.saveStatistics(first);

    TStatistics second;
    // A new store object stands for the next program start. If a missing J counted as damage, the
    // 12 wins and 2 losses would be lost here.
    StatisticsStore(m_path).loadStatisticsAtStart(second);
    QCOMPARE(second, first);
}

// Two stores on one path stand for two running programs. `mine` last saved zeros, so the reload
// has to fetch the 1 from the file. Counter 3 of the record is `wins[3]`.
void TestStatisticsStore::reloadPicksUpAnotherInstance()
{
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
    // The caller owns the process and puts it into a unique_ptr. Destroying a QProcess that still
    // runs kills it, so a failed check leaves no saver behind.
    auto *process = new QProcess;
    process->setProgram(QCoreApplication::applicationFilePath());
    // The order of the arguments must match what `main` expects after the flag: path, value,
    // count.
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
    // K has to be the last digit of the counters, so 111111 goes with 1 and 222222 with 2. This
    // exposes a record whose counters come from one writer and whose portrait comes from the
    // other.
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
    // Puts a whole record in place before the other process starts, which is why 0 is among the
    // values allowed in the loop.
    mine.saveStatistics(stats({}, false, 0, 0));
    std::unique_ptr<QProcess> other(startSaver(m_path, 111111, 300));
    QVERIFY(other->waitForStarted());
    // The portrait 2 is 222222 % 10, as `isWholeRecord` demands.
    const TStatistics record = stats({222222, 222222, 222222, 222222, 222222, 222222, 222222, 222222}, true, 0, 2);
    for (int i = 0; i < 300; ++i) {
        mine.saveStatistics(record);
        const Values seen = valuesInFile(m_path);
        if (!isWholeRecord(seen, {0, 111111, 222222}))
            QFAIL(qPrintable(QStringLiteral("torn record after %1 saves: %2").arg(i).arg(QStringList(seen.values()).join(u' '))));
    }
    QVERIFY(other->waitForFinished(120000));
    QCOMPARE(other->exitCode(), 0);
    // Both writers have saved by now, so the zeros from the beginning are no longer accepted.
    QVERIFY(isWholeRecord(valuesInFile(m_path), {111111, 222222}));
    // The last writer's record stands.
    mine.saveStatistics(record);
    QVERIFY(isWholeRecord(valuesInFile(m_path), {222222}));
}

void TestStatisticsStore::killedSaverLeavesWholeRecord()
{
    StatisticsStore mine(m_path);
    for (int round = 0; round < 5; ++round) {
        mine.saveStatistics(stats({}, false, 0, 0));
        std::unique_ptr<QProcess> other(startSaver(m_path, 333333, 1000000));
        QVERIFY(other->waitForStarted());
        // Let it get going, then kill it wherever it is.
        QTRY_VERIFY_WITH_TIMEOUT(valuesInFile(m_path).value(QStringLiteral("A")) == u"333333", 60000);
        // The pause grows from 0 to 28 milliseconds over the five rounds, so that the kills fall
        // at different points of a save.
        QTest::qWait(round * 7);
        // A killed process cannot tidy up, so its lock file may remain. The million saves it was
        // asked for keep it busy until this moment.
        other->kill();
        QVERIFY(other->waitForFinished());
        QVERIFY(isWholeRecord(valuesInFile(m_path), {333333}));
        // A lock left behind by the killed instance does not stop the next save.
        mine.saveStatistics(stats({4, 4, 4, 4, 4, 4, 4, 4}, false, 0, 4));
        QVERIFY(isWholeRecord(valuesInFile(m_path), {4}));
    }
}

void TestStatisticsStore::storeLockedByLiveInstanceIsLeftAlone()
{
    writeStore(iniWith(kGood));
    // The name must be the one the store uses for its own lock, the path plus ".lock". This
    // process holds it and is alive, so the lock cannot be taken for a stale one.
    QLockFile lock(m_path + QStringLiteral(".lock"));
    QVERIFY(lock.tryLock());
    // The save has to give up and return while the lock is held; the same save succeeds once it is
    // released.
    StatisticsStore(m_path).saveStatistics(stats({}, false, 0, 0));
    QCOMPARE(valuesInFile(m_path), kGood);
    lock.unlock();
    StatisticsStore(m_path).saveStatistics(stats({}, false, 0, 0));
    QCOMPARE(valuesInFile(m_path), fullRecord({}, 0, 0, 0)); // "J" kept from before
}

void TestStatisticsStore::defaultStoreIsInUserConfiguration()
{
    // Test mode moves the standard locations away from the user's own configuration, and it must
    // be on before the first store asks for its default path.
    QStandardPaths::setTestModeEnabled(true);
    const QString expected = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                             + QStringLiteral("/kodavci/statistics.ini");
    // A file left by an interrupted run could bring in a J, which saves would keep and the load
    // would read.
    QFile::remove(expected);
    StatisticsStore store;
    QCOMPARE(store.location(), expected);
    // The mark is 0 because it is not saved; another value would be missing after the load.
    const TStatistics saved = stats(kCounters, true, 0, 6);
    store.saveStatistics(saved);
    TStatistics loaded;
    StatisticsStore().loadStatisticsAtStart(loaded);
    QCOMPARE(loaded, saved);
    QVERIFY(QFile::remove(expected));
}

int main(int argc, char **argv)
{
    // Saver mode for the process tests: five arguments are the program, the flag, the path, the
    // value and the count. It returns before an application object or a test exists, so the child
    // does nothing but save.
    if (argc == 5 && qstrcmp(argv[1], "--save-loop") == 0) {
        StatisticsStore store(QString::fromLocal8Bit(argv[2]));
        const int value = atoi(argv[3]);
        const int count = atoi(argv[4]);
        TStatistics record;
        for (int n = 0; n < 8; ++n)
            record.counter(n) = value;
        // The portrait follows from the value, which lets `isWholeRecord` check that both came
        // from the same save.
        record.portrait = std::uint8_t(value % 10);
        for (int i = 0; i < count; ++i)
            store.saveStatistics(record);
        return 0;
    }
    QCoreApplication app(argc, argv);
    TestStatisticsStore test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_statistics_store.moc"
