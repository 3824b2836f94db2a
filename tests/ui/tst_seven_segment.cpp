#include "ui/seven_segment.h"

#include <QAccessible>
#include <QApplication>
#include <QPainter>
#include <QTest>
#include <map>

using namespace kodavci;

namespace {

// The drawing rules written out once more, independently: which segments each digit lights
// and the three lines of each segment (first point included, second excluded).
const char *const kLit[10] = {"abcdef", "bc", "abdeg", "abcdg", "bcfg", "acdfg", "acdefg", "abc", "abcdefg", "abcdfg"};

struct Line {
    int x1, y1, x2, y2;
};
const std::map<char, std::array<Line, 3>> kSegmentLines{
    {'a', {{{0, 3, 10, 3}, {1, 4, 9, 4}, {2, 5, 8, 5}}}},
    {'g', {{{2, 11, 8, 11}, {1, 12, 9, 12}, {2, 13, 8, 13}}}},
    {'d', {{{2, 19, 8, 19}, {1, 20, 9, 20}, {0, 21, 10, 21}}}},
    {'f', {{{-1, 5, -1, 12}, {0, 6, 0, 11}, {1, 7, 1, 10}}}},
    {'e', {{{-1, 13, -1, 20}, {0, 14, 0, 19}, {1, 15, 1, 18}}}},
    {'b', {{{10, 5, 10, 12}, {9, 6, 9, 11}, {8, 7, 8, 10}}}},
    {'c', {{{10, 13, 10, 20}, {9, 14, 9, 19}, {8, 15, 8, 18}}}},
};

QList<QPoint> segmentPixels(char segment, int originX)
{
    QList<QPoint> pixels;
    for (const Line &l : kSegmentLines.at(segment)) {
        for (int x = l.x1, y = l.y1; x != l.x2 || y != l.y2; x += (l.x2 > l.x1), y += (l.y2 > l.y1))
            pixels << QPoint(originX + x, y);
    }
    return pixels;
}

constexpr QRgb kBackground = 0xFF808080;

// What a box must look like, built pixel by pixel from the rules above.
QImage expectedBox(int tens, int units)
{
    QImage image(33, 25, QImage::Format_RGB32);
    image.fill(kBackground);
    for (int y = 1; y < 24; ++y)
        for (int x = 1; x < 31; ++x)
            image.setPixel(x, y, 0xFF000000);
    for (auto [digit, origin] : {std::pair{tens, 4}, std::pair{units, 18}}) {
        for (const char *s = "agdfebc"; *s; ++s) {
            const bool lit = QByteArray(kLit[digit]).contains(*s);
            for (const QPoint &p : segmentPixels(*s, origin))
                image.setPixel(p, lit ? 0xFF00FF00 : 0xFF374A3D);
        }
    }
    return image;
}

QImage paintedBox(int tally)
{
    QImage image(33, 25, QImage::Format_RGB32);
    image.fill(kBackground);
    QPainter painter(&image);
    paintScoreBox(painter, tally);
    return image;
}

QString firstDifference(const QImage &actual, const QImage &expected)
{
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            if (actual.pixel(x, y) != expected.pixel(x, y))
                return QStringLiteral("(%1, %2): #%3 instead of #%4")
                    .arg(x)
                    .arg(y)
                    .arg(actual.pixel(x, y) & 0xFFFFFF, 6, 16, QChar(u'0'))
                    .arg(expected.pixel(x, y) & 0xFFFFFF, 6, 16, QChar(u'0'));
    return {};
}

} // namespace

class TestSevenSegment : public QObject {
    Q_OBJECT
private slots:
    void digitSegments_data();
    void digitSegments();
    void wholeBox_data();
    void wholeBox();
    void normalise_data();
    void normalise();
    void boxOnlyReadsItsTally();
    void highDpiKeepsPixelsExact();
    void screenReadersHearTheTally();
};

void TestSevenSegment::digitSegments_data()
{
    QTest::addColumn<int>("digit");
    for (int d = 0; d <= 9; ++d)
        QTest::addRow("%d", d) << d;
}

// Each segment, lit or not, on the rendered pixels of one digit.
void TestSevenSegment::digitSegments()
{
    QFETCH(int, digit);
    QImage image(33, 25, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    drawSegmentDigit(painter, digit, 18);
    painter.end();
    for (const char *s = "abcdefg"; *s; ++s) {
        const QRgb want = QByteArray(kLit[digit]).contains(*s) ? 0xFF00FF00 : 0xFF374A3D;
        for (const QPoint &p : segmentPixels(*s, 18)) {
            if (image.pixel(p) != want)
                QFAIL(qPrintable(QStringLiteral("segment %1 at (%2, %3)").arg(QChar(*s)).arg(p.x()).arg(p.y())));
        }
    }
}

void TestSevenSegment::wholeBox_data()
{
    QTest::addColumn<int>("tally");
    QTest::addColumn<int>("tens");
    QTest::addColumn<int>("units");
    QTest::newRow("start: 00") << 0 << 0 << 0;
    QTest::newRow("one win: 01") << 1 << 0 << 1;
    QTest::newRow("07: only a b c of the units lit") << 7 << 0 << 7;
    QTest::newRow("58") << 58 << 5 << 8;
    QTest::newRow("99") << 99 << 9 << 9;
    QTest::newRow("100 shows its last two digits") << 100 << 0 << 0;
    QTest::newRow("246") << 246 << 4 << 6;
}

// Every pixel of the box: the black face, both digits, and the rim left untouched.
void TestSevenSegment::wholeBox()
{
    QFETCH(int, tally);
    QFETCH(int, tens);
    QFETCH(int, units);
    const QImage actual = paintedBox(tally);
    const QString difference = firstDifference(actual, expectedBox(tens, units));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestSevenSegment::normalise_data()
{
    QTest::addColumn<int>("t1");
    QTest::addColumn<int>("t2");
    QTest::addColumn<int>("after1");
    QTest::addColumn<int>("after2");
    QTest::newRow("both below 100") << 99 << 42 << 99 << 42;
    QTest::newRow("left reaches 100") << 100 << 42 << 0 << 0;
    QTest::newRow("right reaches 100") << 3 << 100 << 0 << 0;
    QTest::newRow("largest") << 255 << 255 << 0 << 0;
}

void TestSevenSegment::normalise()
{
    QFETCH(int, t1);
    QFETCH(int, t2);
    QFETCH(int, after1);
    QFETCH(int, after2);
    auto a = std::uint8_t(t1);
    auto b = std::uint8_t(t2);
    normaliseTallies(a, b);
    QCOMPARE(int(a), after1);
    QCOMPARE(int(b), after2);
}

// Painting only reads: the tallies are wrapped where a win is counted, not as they are drawn.
void TestSevenSegment::boxOnlyReadsItsTally()
{
    std::uint8_t tally = 42;
    ScoreBox left;
    left.setTallySource([&] { return int(tally); });
    QCOMPARE(left.size(), QSize(33, 25));

    const QImage image = left.render();
    QCOMPARE(int(tally), 42);
    const QImage face = image.copy(1, 1, 30, 23);
    QCOMPARE(face, expectedBox(4, 2).copy(1, 1, 30, 23));
    // The sunken rim: dark at the top and left, light at the bottom and right.
    QVERIFY(qGray(image.pixel(0, 10)) < qGray(image.pixel(32, 10)));
    QVERIFY(qGray(image.pixel(15, 0)) < qGray(image.pixel(15, 24)));
}

// Under a device pixel ratio of 2 every box pixel becomes a clean 2 x 2 block.
void TestSevenSegment::highDpiKeepsPixelsExact()
{
    ScoreBox box;
    box.setTallySource([] { return 7; });
    box.show();
    QCOMPARE(box.devicePixelRatio(), 2.0);
    const QImage shot = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shot.size(), QSize(66, 50));
    const QImage one = box.render();
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 66; ++x)
            if (shot.pixel(x, y) != one.pixel(x / 2, y / 2))
                QFAIL(qPrintable(QStringLiteral("device pixel (%1, %2)").arg(x).arg(y)));
}

// The box is read as its name and the tally as it stands, also before it is painted again.
void TestSevenSegment::screenReadersHearTheTally()
{
    int tally = 7;
    ScoreBox box;
    box.setAccessibleName(QStringLiteral("games won by the first player"));
    box.setTallySource([&tally] { return tally; });
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&box);
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("games won by the first player: 7"));
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("7"));
    tally = 112;   // the last two digits, as the box shows them
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("games won by the first player: 12"));
    box.setAccessibleName(QString());
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("12"));
}

int main(int argc, char **argv)
{
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestSevenSegment test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_seven_segment.moc"
