// The start-up with a store the program did not write: 100 MB of random bytes, and a valid
// record followed by 100 MB of other values; an ordinary store for comparison. "Load" is
// loadStatisticsAtStart alone, "Start" adds the save every start-up makes right after it. Each
// iteration starts from the fixture as it was (a hard link to one written once). The peak memory
// of one such start is reported as peak_rss_MB, measured by a fresh run of this program that
// makes that start alone, so that no benchmark's peak shows in another's.
#include "process_memory.h"
#include "store/statistics_store.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

using namespace kodavci;

namespace {

constexpr qint64 kFixtureSize = 100 * 1000 * 1000;
constexpr qint64 kChunk = 1 << 20;

const QByteArray kRecord = "[SOFTWARE]\nKodavci\\A=3\nKodavci\\B=1\nKodavci\\C=4\nKodavci\\D=1\nKodavci\\E=5\n"
                           "Kodavci\\F=9\nKodavci\\G=2\nKodavci\\H=6\nKodavci\\I=1\nKodavci\\K=4\n";

enum class Content { Ordinary, RandomBytes, RecordAndOtherValues };

// Written a megabyte at a time, so that making it does not raise the peak of the process.
bool writeFixture(const QString &path, Content content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    if (content == Content::Ordinary)
        return file.write(kRecord) == kRecord.size();
    QRandomGenerator random(11);
    QByteArray chunk(content == Content::RandomBytes ? kChunk : 0, Qt::Uninitialized);
    if (content == Content::RecordAndOtherValues && file.write(kRecord + "[Other]\n") < 0)
        return false;
    // Every key a new one, as a program adding its own values would write them.
    qint64 key = 0;
    for (qint64 written = 0; written < kFixtureSize; written += chunk.size()) {
        if (content == Content::RandomBytes) {
            random.fillRange(reinterpret_cast<quint32 *>(chunk.data()), chunk.size() / 4);
        } else {
            chunk.clear();
            while (chunk.size() < kChunk)
                chunk += "key" + QByteArray::number(key++) + "=some other value\n";
        }
        if (file.write(chunk) != chunk.size())
            return false;
    }
    return true;
}

class StoreFixture {
public:
    explicit StoreFixture(Content content)
        : m_master(m_dir.filePath(QStringLiteral("fixture"))),
          m_folder(m_dir.filePath(QStringLiteral("kodavci"))),
          m_store(m_folder + QStringLiteral("/statistics.ini"))
    {
        m_valid = m_dir.isValid() && writeFixture(m_master, content);
    }
    bool isValid() const { return m_valid; }
    QString store() const { return m_store; }

    // The store folder as before the start: the fixture alone, whatever the last start did.
    bool reset()
    {
        QDir(m_folder).removeRecursively();
        return QDir().mkpath(m_folder)
               && ::link(QFile::encodeName(m_master).constData(), QFile::encodeName(m_store).constData()) == 0;
    }

private:
    QTemporaryDir m_dir;
    QString m_master;
    QString m_folder;
    QString m_store;
    bool m_valid = false;
};

enum class Step { Load, Start };

void startOnce(const QString &path, Step step)
{
    StatisticsStore store(path);
    TStatistics stats;
    store.loadStatisticsAtStart(stats);
    if (step == Step::Start)
        store.saveStatistics(stats); // when the portrait is shown
    benchmark::DoNotOptimize(stats);
}

const char *g_program = nullptr;

// The peak resident memory of this process in MiB. The kernel's high-water mark of the process's
// own memory where there is one: in a process started from a larger one, getrusage also counts
// the pages it was forked with.
double peakMiB()
{
    const double hwm = statusMiB("VmHWM");
    if (hwm >= 0)
        return hwm;
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// The peak of a fresh run of this program that makes one start on the fixture, in MB.
double peakOfOneStart(StoreFixture &fixture, Step step)
{
    if (!g_program || !fixture.reset())
        return -1;
    const QByteArray command = "'" + QFile::encodeName(QString::fromLocal8Bit(g_program)) + "' --start-once '"
                               + QFile::encodeName(fixture.store()) + "' " + (step == Step::Start ? "start" : "load");
    FILE *child = ::popen(command.constData(), "r");
    if (!child)
        return -1;
    double mib = -1;
    if (std::fscanf(child, "%lf", &mib) != 1)
        mib = -1;
    ::pclose(child);
    return mib;
}

void run(benchmark::State &state, Content content, Step step)
{
    StoreFixture fixture(content);
    if (!fixture.isValid()) {
        state.SkipWithError("cannot write the fixture");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        if (!fixture.reset()) {
            state.SkipWithError("cannot lay out the fixture");
            return;
        }
        state.ResumeTiming();
        startOnce(fixture.store(), step);
    }
    state.counters["peak_rss_MB"] = peakOfOneStart(fixture, step);
}

void BM_LoadOrdinaryStore(benchmark::State &state)
{
    run(state, Content::Ordinary, Step::Load);
}
BENCHMARK(BM_LoadOrdinaryStore)->Unit(benchmark::kMillisecond);

void BM_Load100MBRandomBytes(benchmark::State &state)
{
    run(state, Content::RandomBytes, Step::Load);
}
BENCHMARK(BM_Load100MBRandomBytes)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadRecordAnd100MBOtherValues(benchmark::State &state)
{
    run(state, Content::RecordAndOtherValues, Step::Load);
}
BENCHMARK(BM_LoadRecordAnd100MBOtherValues)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StartOrdinaryStore(benchmark::State &state)
{
    run(state, Content::Ordinary, Step::Start);
}
BENCHMARK(BM_StartOrdinaryStore)->Unit(benchmark::kMillisecond);

void BM_Start100MBRandomBytes(benchmark::State &state)
{
    run(state, Content::RandomBytes, Step::Start);
}
BENCHMARK(BM_Start100MBRandomBytes)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StartRecordAnd100MBOtherValues(benchmark::State &state)
{
    run(state, Content::RecordAndOtherValues, Step::Start);
}
BENCHMARK(BM_StartRecordAnd100MBOtherValues)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    // The run peakOfOneStart makes: one start, then its own peak on the standard output.
    if (argc == 4 && std::strcmp(argv[1], "--start-once") == 0) {
        startOnce(QString::fromLocal8Bit(argv[2]), std::strcmp(argv[3], "start") == 0 ? Step::Start : Step::Load);
        std::printf("%.3f\n", peakMiB());
        return 0;
    }
    g_program = argv[0];
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
