#include "ui/seven_segment.h"

#include <QAccessible>
#include <QApplication>
#include <QPainter>
#include <QTest>

using namespace kodavci;

namespace {

constexpr QRgb kBackground = 0xFF808080;

QImage paintedBox(int tally)
{
    QImage image(33, 25, QImage::Format_RGB32);
    image.fill(kBackground);
    QPainter painter(&image);
    paintScoreBox(painter, tally);
    return image;
}

// A drawn box as text, one string a row: ' ' the rim left untouched, '.' the black face,
// '#' a lit segment, 'o' an unlit one, '?' anything else.
QStringList rowsOf(const QImage &image)
{
    QStringList rows;
    for (int y = 0; y < image.height(); ++y) {
        QString row;
        for (int x = 0; x < image.width(); ++x) {
            switch (image.pixel(x, y)) {
            case kBackground: row += u' '; break;
            case 0xFF000000: row += u'.'; break;
            case 0xFF00FF00: row += u'#'; break;
            case 0xFF374A3D: row += u'o'; break;
            default: row += u'?'; break;
            }
        }
        rows << row;
    }
    return rows;
}

} // namespace

class TestSevenSegment : public QObject {
    Q_OBJECT
private slots:
    void wholeBox_data();
    void wholeBox();
    void normalise_data();
    void normalise();
    void boxOnlyReadsItsTally();
    void highDpiKeepsPixelsExact();
    void screenReadersHearTheTally();
};

void TestSevenSegment::wholeBox_data()
{
    QTest::addColumn<int>("tally");
    QTest::addColumn<QStringList>("rows");
    // 5: b and e unlit; 8: every segment lit
    const QStringList fiftyEight{
        "                                 ",
        " ..............................  ",
        " ..............................  ",
        " ...##########....##########...  ",
        " ....########......########....  ",
        " ..#..######..o..#..######..#..  ",
        " ..##........oo..##........##..  ",
        " ..###......ooo..###......###..  ",
        " ..###......ooo..###......###..  ",
        " ..###......ooo..###......###..  ",
        " ..##........oo..##........##..  ",
        " ..#..######..o..#..######..#..  ",
        " ....########......########....  ",
        " ..o..######..#..#..######..#..  ",
        " ..oo........##..##........##..  ",
        " ..ooo......###..###......###..  ",
        " ..ooo......###..###......###..  ",
        " ..ooo......###..###......###..  ",
        " ..oo........##..##........##..  ",
        " ..o..######..#..#..######..#..  ",
        " ....########......########....  ",
        " ...##########....##########...  ",
        " ..............................  ",
        " ..............................  ",
        "                                 ",
    };
    QTest::newRow("58") << 58 << fiftyEight;
    QTest::newRow("158 shows its last two digits") << 158 << fiftyEight;
    // 2: f and c unlit; 0: g unlit
    QTest::newRow("20") << 20 << QStringList{
        "                                 ",
        " ..............................  ",
        " ..............................  ",
        " ...##########....##########...  ",
        " ....########......########....  ",
        " ..o..######..#..#..######..#..  ",
        " ..oo........##..##........##..  ",
        " ..ooo......###..###......###..  ",
        " ..ooo......###..###......###..  ",
        " ..ooo......###..###......###..  ",
        " ..oo........##..##........##..  ",
        " ..o..######..#..#..oooooo..#..  ",
        " ....########......oooooooo....  ",
        " ..#..######..o..#..oooooo..#..  ",
        " ..##........oo..##........##..  ",
        " ..###......ooo..###......###..  ",
        " ..###......ooo..###......###..  ",
        " ..###......ooo..###......###..  ",
        " ..##........oo..##........##..  ",
        " ..#..######..o..#..######..#..  ",
        " ....########......########....  ",
        " ...##########....##########...  ",
        " ..............................  ",
        " ..............................  ",
        "                                 ",
    };
    // 1: only b and c lit; 4: a, e and d unlit
    QTest::newRow("14") << 14 << QStringList{
        "                                 ",
        " ..............................  ",
        " ..............................  ",
        " ...oooooooooo....oooooooooo...  ",
        " ....oooooooo......oooooooo....  ",
        " ..o..oooooo..#..#..oooooo..#..  ",
        " ..oo........##..##........##..  ",
        " ..ooo......###..###......###..  ",
        " ..ooo......###..###......###..  ",
        " ..ooo......###..###......###..  ",
        " ..oo........##..##........##..  ",
        " ..o..oooooo..#..#..######..#..  ",
        " ....oooooooo......########....  ",
        " ..o..oooooo..#..o..######..#..  ",
        " ..oo........##..oo........##..  ",
        " ..ooo......###..ooo......###..  ",
        " ..ooo......###..ooo......###..  ",
        " ..ooo......###..ooo......###..  ",
        " ..oo........##..oo........##..  ",
        " ..o..oooooo..#..o..oooooo..#..  ",
        " ....oooooooo......oooooooo....  ",
        " ...oooooooooo....oooooooooo...  ",
        " ..............................  ",
        " ..............................  ",
        "                                 ",
    };
}

// Every pixel of the box, against drawings of it written out once by hand: the black face,
// both digits with each segment lit or unlit, and the rim left untouched.
void TestSevenSegment::wholeBox()
{
    QFETCH(int, tally);
    QFETCH(QStringList, rows);
    const QStringList actual = rowsOf(paintedBox(tally));
    for (int y = 0; y < rows.size(); ++y)
        QVERIFY2(actual.value(y) == rows.at(y), qPrintable(QStringLiteral("row %1: \"%2\" instead of \"%3\"")
                                                              .arg(y).arg(actual.value(y), rows.at(y))));
    QCOMPARE(actual.size(), rows.size());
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
    QCOMPARE(face, paintedBox(42).copy(1, 1, 30, 23));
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
