// The pictures and help pages compiled into the program: each loads, has its design size,
// draws something, and the help pages carry the anchors the help command jumps to.
#include "ui/resources_init.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QSvgRenderer>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// Stretches the picture over the whole image, whatever its design size, so one renderer serves
// several scales.
QImage render(QSvgRenderer &renderer, const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels; without the fill, leftovers could count as drawn.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    // The painter has to let go of the image before it is handed to the caller.
    painter.end();
    return image;
}

// Counts pixels with alpha 129 or more, so faint smoothed edges do not pass for content.
int opaquePixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 128;
    return count;
}

// A file that cannot be opened gives an empty string, which the caller catches together with an
// empty page. Invalid UTF-8 does not fail here: fromUtf8() puts U+FFFD in its place, and
// helpPage() looks for that.
QString readResource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Anchor names as Qt's rich-text importer sees them, which is what scrollToAnchor() searches.
QSet<QString> documentAnchors(const QString &html)
{
    QTextDocument document;
    document.setHtml(html);
    QSet<QString> names;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // A block without text has no fragments, so the format of the block itself is read as well
        // as those of its fragments.
        for (const QString &name : block.charFormat().anchorNames())
            names.insert(name);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            for (const QString &name : it.fragment().charFormat().anchorNames())
                names.insert(name);
        }
    }
    return names;
}

} // namespace

class TestResources : public QObject {
    Q_OBJECT

private slots:
    // QTest runs this once before the other slots, ahead of the first ":/" path being opened.
    void initTestCase() { kodavci::initResources(); }

    void picture_data();
    void picture();
    void mirroredPortraitDiffers();
    void helpPage_data();
    void helpPage();
};

void TestResources::picture_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");

    // Portraits differ in size by a few pixels, so each picture states its own. A size changed in
    // an SVG file has to be changed here too.
    const struct {
        const char *name;
        int width;
        int height;
    } pictures[] = {
        {"lamp_off.svg", 21, 20},     {"lamp_on.svg", 21, 20},
        {"mode_human_a.svg", 32, 32}, {"mode_human_b.svg", 32, 32},
        {"mode_human.svg", 32, 32},   {"mode_computer.svg", 32, 32},
        {"mode_internet.svg", 32, 32}, {"secret1.svg", 20, 20},
        {"secret2.svg", 20, 20},      {"about.svg", 48, 48},
        {"kodavci.svg", 256, 256},    {"chat_sign.svg", 16, 16},
        {"chat_disk.svg", 16, 16},    {"portrait1.svg", 32, 34},
        {"portrait2.svg", 34, 34},    {"portrait3.svg", 33, 32},
        {"portrait4.svg", 34, 33},    {"portrait5.svg", 34, 33},
        {"portrait6.svg", 30, 34},    {"portrait7.svg", 34, 31},
        {"portrait8.svg", 34, 33},    {"portrait9.svg", 31, 34},
    };
    for (const auto &p : pictures)
        QTest::newRow(p.name) << QString::fromLatin1(p.name) << QSize(p.width, p.height);
}

void TestResources::picture()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);

    QSvgRenderer renderer(QStringLiteral(":/images/") + name);
    // False for a missing file as well as for one that cannot be parsed.
    QVERIFY2(renderer.isValid(), qPrintable(name));
    QCOMPARE(renderer.defaultSize(), size);
    // Width and height alone are not enough: with another view box the drawing would be scaled or
    // shifted inside its design size.
    QCOMPARE(renderer.viewBoxF(), QRectF(QPointF(0, 0), QSizeF(size)));

    // Something visible at the size it is shown at and at double scaling; elements the
    // renderer does not support would leave the picture empty.
    const int area = size.width() * size.height();
    QVERIFY2(opaquePixels(render(renderer, size)) > area / 10, qPrintable(name));
    // Double scaling has four times the pixels, so the share asked for is still a tenth: for a 21
    // x 20 lamp, more than 42 of 420 and here more than 168 of 1680.
    QVERIFY2(opaquePixels(render(renderer, size * 2)) > area * 4 / 10, qPrintable(name));
}

void TestResources::mirroredPortraitDiffers()
{
    // Player 2 shows portrait 1 mirrored; the two should not look the same.
    QSvgRenderer renderer(QStringLiteral(":/images/portrait1.svg"));
    // Drawn at 128 x 136, so that smoothed edges weigh less against real differences.
    const QImage image = render(renderer, QSize(32, 34) * 4);
    const QImage mirror = image.mirrored(true, false);
    int differing = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb a = image.pixel(x, y);
            const QRgb b = mirror.pixel(x, y);
            // The sum is taken before the comparison, so each pixel adds 0 or 1. The four channel
            // differences together must exceed 96 out of a possible 1020.
            differing += qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b))
                            + qAbs(qBlue(a) - qBlue(b)) + qAbs(qAlpha(a) - qAlpha(b)) > 96;
        }
    }
    // More than 4 percent must differ, here over 696 of 17408 pixels. An unequal pair counts
    // twice, once from each side.
    QVERIFY2(differing > image.width() * image.height() / 25,
             qPrintable(QString::number(differing)));
}

void TestResources::helpPage_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("topAnchor");
    QTest::addColumn<QString>("localWord");

    QTest::newRow("English") << QStringLiteral(":/help/help_en.html")
                             << QStringLiteral("Contents001") << QStringLiteral("Statistics");
    // The first letter of the Turkish word takes two bytes in UTF-8, so the search for it also
    // fails if the page is decoded wrongly.
    QTest::newRow("Turkish") << QStringLiteral(":/help/help_tr.html")
                             << QStringLiteral("Contents011") << QStringLiteral("İstatistikler");
}

void TestResources::helpPage()
{
    QFETCH(QString, path);
    QFETCH(QString, topAnchor);
    QFETCH(QString, localWord);

    const QString html = readResource(path);
    QVERIFY2(!html.isEmpty(), qPrintable(path));
    QVERIFY2(!html.contains(QChar::ReplacementCharacter), "not valid UTF-8");
    QVERIFY(html.contains(localWord));

    // Self-contained: nothing fetched, nothing run.
    QVERIFY(!html.contains(QLatin1String("<script"), Qt::CaseInsensitive));
    QVERIFY(!html.contains(QLatin1String("src="), Qt::CaseInsensitive));
    QVERIFY(!html.contains(QLatin1String("://")));

    // The measured strength table is dropped in at this one line.
    QCOMPARE(html.count(QLatin1String("\n<!-- strength-table -->\n")), 1);

    const QSet<QString> anchors = documentAnchors(html);
    // Only the top anchor depends on the language; the context names must be the same in both
    // pages.
    for (const QString &name : {topAnchor, QStringLiteral("context1"), QStringLiteral("context4"),
                                QStringLiteral("context5"), QStringLiteral("context6")})
        QVERIFY2(anchors.contains(name), qPrintable(name));

    // Every link inside the page lands on an anchor of the page.
    static const QRegularExpression link(QStringLiteral("href=\"#([^\"]+)\""));
    int links = 0;
    for (auto it = link.globalMatch(html); it.hasNext(); ++links) {
        const QString target = it.next().captured(1);
        QVERIFY2(anchors.contains(target), qPrintable(target));
    }
    // Without this the loop would pass on a page where the pattern matches nothing.
    QVERIFY(links > 10);
}

// Unlike the appless variant, this creates the application object that QTextDocument needs for its
// fonts.
QTEST_MAIN(TestResources)
#include "tst_resources.moc"
