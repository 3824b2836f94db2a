// Names and words from the network on the screen and in the log: nothing in them can break a
// line, move the pen, or reorder the text around them.
#include "match/display_text.h"

#include <QTest>

using namespace kodavci;

namespace {
// The pair that the expected rows put around a shown text. U+2068 opens an isolate whose direction
// comes from its first strong letter and U+2069 closes it, so right-to-left letters inside cannot
// reorder the words outside.
const QString FSI = QString(QChar(0x2068));
const QString PDI = QString(QChar(0x2069));
QString q(const char16_t *s) { return QString::fromUtf16(s); }
// Takes raw UTF-16 units, so a row can hold half a surrogate pair, which a string literal cannot
// spell. The cast needs QChar to be one 16-bit unit; QString copies the units, so the list may go
// after the call.
QString u(std::initializer_list<char16_t> units) { return QString(reinterpret_cast<const QChar *>(units.begin()), qsizetype(units.size())); }
} // namespace

class TestDisplayText : public QObject {
    Q_OBJECT
private slots:
    void displaySafe_data();
    void displaySafe();
    void logQuoted_data();
    void logQuoted();
};

void TestDisplayText::displaySafe_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain ASCII as it is") << "Kodavci on bob #2" << "Kodavci on bob #2";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("line feed forges a second row")
        << "Kodavci on bob\nKodavci on carol" << FSI + q(u"Kodavci on bob\u240aKodavci on carol") + PDI;
    // A control code becomes its picture at U+2400 plus its value: ESC, 0x1b, is shown as U+241B.
    // DEL has its own picture, U+2421. The literal is split before the c because \x08c would be
    // read as one longer hex escape.
    QTest::newRow("ESC, BEL, backspace, DEL")
        << QString("a\x1b[2Jb\x07\x08" "c\x7f") << FSI + q(u"a\u241b[2Jb\u2407\u2408c\u2421") + PDI;
    // Built from a QChar because a C string would end at the NUL and leave the row empty.
    QTest::newRow("NUL") << QString(QChar(0)) + "x" << FSI + q(u"\u2400x") + PDI;
    QTest::newRow("C1 control NEL") << q(u"a\u0085b") << FSI + q(u"a\ufffdb") + PDI;
    QTest::newRow("line and paragraph separators") << q(u"a\u2028b\u2029c") << FSI + q(u"a\ufffdb\ufffdc") + PDI;
    QTest::newRow("right-to-left override")
        << q(u"Kodavci on \u202e1.861.291") << FSI + q(u"Kodavci on \ufffd1.861.291") + PDI;
    QTest::newRow("an isolate of its own cannot close ours")
        << q(u"x\u2069\u2067y") << FSI + q(u"x\ufffd\ufffdy") + PDI;
    QTest::newRow("marks and embeddings")
        << q(u"\u200e\u200f\u202a\u202b\u202c\u202d\u061c") << FSI + q(u"\ufffd\ufffd\ufffd\ufffd\ufffd\ufffd\ufffd") + PDI;
    QTest::newRow("Turkish letters kept, isolated") << q(u"Kodavci on şule") << FSI + q(u"Kodavci on şule") + PDI;
    QTest::newRow("Hebrew kept, isolated") << q(u"\u05e9\u05dc\u05d5\u05dd") << FSI + q(u"\u05e9\u05dc\u05d5\u05dd") + PDI;
    QTest::newRow("a pair is one letter") << q(u"\U0001F600") << FSI + q(u"\U0001F600") + PDI;
    // Each half without its partner becomes one U+FFFD, while the whole pair in the row above
    // passes through.
    QTest::newRow("lone surrogates") << u({'a', 0xD800, 'b', 0xDC00}) << FSI + q(u"a\ufffdb\ufffd") + PDI;
}

void TestDisplayText::displaySafe()
{
    QFETCH(QString, raw);
    QFETCH(QString, shown);
    QCOMPARE(kodavci::displaySafe(raw), shown);
}

void TestDisplayText::logQuoted_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("logged");
    QTest::newRow("plain") << "Kodavci on bob" << "\"Kodavci on bob\"";
    QTest::newRow("a forged log line") << "x\nkodavci.net: found: y" << "\"x\\nkodavci.net: found: y\"";
    QTest::newRow("quotes and backslashes") << "a\"b\\c" << "\"a\\\"b\\\\c\"";
    QTest::newRow("CR and tab") << "a\rb\tc" << "\"a\\rb\\tc\"";
    QTest::newRow("terminal escape") << "\x1b]0;title\x07" << "\"\\u001b]0;title\\u0007\"";
    QTest::newRow("bidi override and separator") << q(u"a\u202eb\u2028") << "\"a\\u202eb\\u2028\"";
    QTest::newRow("C1 and a lone surrogate") << u({0x9b, 0xDFFF}) << "\"\\u009b\\udfff\"";
    QTest::newRow("letters kept") << q(u"şule 😀") << q(u"\"şule 😀\"");
}

void TestDisplayText::logQuoted()
{
    QFETCH(QString, raw);
    QFETCH(QString, logged);
    QCOMPARE(kodavci::logQuoted(raw), logged);
}

QTEST_APPLESS_MAIN(TestDisplayText)
#include "tst_display_text.moc"
