/*
 * Checks how messages become bytes on the wire and how reads become messages again. The encoding
 * tests compare exact bytes, with and without the closing line feed; the decoding tests push a
 * list of reads through a MessageDecoder, taking out what is ready after each one. A peer that
 * ends its messages with line feeds and one that sends them bare are told apart by the decoder
 * from the reads alone, so where a read ends matters as much as its bytes. The last tests replay
 * stored corpus files through the fuzzers' checks, which return an empty string when every rule
 * held.
 */
#include "net/framing.h"
#include "fuzz/match_receive_check.h"
#include "fuzz/receive_check.h"
#include "fuzz/xmpp_receive_check.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace kodavci;

namespace {

// One piece of input for feed(). With endOfRead false, more of the same read is still to come, so
// a tail without a line feed must not yet be taken for a bare message. The default makes {"!1234"}
// a complete read.
struct Read {
    QByteArray bytes;
    bool endOfRead = true;
};

// Empties the decoder after each feed, before the next one. The decoder belongs to the caller, who
// can inspect its state afterwards or go on feeding it.
QStringList decodeReads(MessageDecoder &decoder, const QList<Read> &reads)
{
    QStringList out;
    QString message;
    for (const Read &r : reads) {
        decoder.feed(r.bytes, r.endOfRead);
        while (decoder.next(message))
            out << message;
    }
    return out;
}

QStringList decodeReads(const QList<Read> &reads)
{
    MessageDecoder decoder;
    return decodeReads(decoder, reads);
}


} // namespace

class TestNetCodec : public QObject {
    Q_OBJECT
private slots:
    void encodesTextAndLineFeed_data();
    void encodesTextAndLineFeed();
    void bareMessageIsTheExactBytes();
    void peerSendsBare_data();
    void peerSendsBare();
    void turkishLettersRoundTrip();
    void everyByteDecodesAndEncodesBack();
    void noStateCarriesOverBetweenMessages();
    void readsToMessages_data();
    void readsToMessages();
    void framedStreamSplitAtEveryOffset();
    void firstMessageOfFramedPeerSplitBeforeLineFeed();
    void overflow_data();
    void overflow();
    void overflowKeepsNothingOnceTaken();
    void memoryStaysFlat();
    void corpusHoldsItsInvariants();
    void matchCorpusHoldsItsInvariants();
    void xmppCorpusHoldsItsInvariants();
    void xmppSeedsReachTheMatch_data();
    void xmppSeedsReachTheMatch();
};

void TestNetCodec::encodesTextAndLineFeed_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("wire");
    QTest::newRow("code message") << "!1234" << QByteArray("!1234\n");
    QTest::newRow("guess") << "5678" << QByteArray("5678\n");
    // The escapes end where a character is no hex digit: the n after \xfc is not part of it. A
    // letter from a to f there would be swallowed into the escape.
    QTest::newRow("turkish chat") << QString::fromUtf8("*Günaydın")
                                  << QByteArray("*G\xfcnayd\xfdn\n");
    // CR and LF each become one space, so "\r\n" leaves two spaces and "\n" one. A line feed left
    // inside would reach the peer as two messages.
    QTest::newRow("line breaks cannot split a message")
        << "*one\r\ntwo\nthree" << QByteArray("*one  two three\n");
    QTest::newRow("missing character becomes ?") << QString::fromUtf8("*日本") << QByteArray("*??\n");
}

void TestNetCodec::encodesTextAndLineFeed()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, wire);
    QCOMPARE(encodeMessage(text), wire);
}

void TestNetCodec::bareMessageIsTheExactBytes()
{
    QCOMPARE(encodeMessage("!1234", Framing::bare), QByteArray("!1234"));
    QCOMPARE(encodeMessage("5678", Framing::bare), QByteArray("5678"));
    QCOMPARE(encodeMessage(QString::fromUtf8("*Günaydın"), Framing::bare), QByteArray("*G\xfcnayd\xfdn"));
    // still one message: a read of it must not turn into two lines
    QCOMPARE(encodeMessage("*a\r\nb", Framing::bare), QByteArray("*a  b"));
}

// The answer is that of the last evidence, not of the first: a tail taken at the end of a read
// marks the peer as bare, and a line feed in a later read takes that back. Empty lines and
// unfinished reads decide nothing.
void TestNetCodec::peerSendsBare_data()
{
    QTest::addColumn<QList<Read>>("reads");
    QTest::addColumn<bool>("bare");
    QTest::newRow("nothing yet") << QList<Read>{} << false;
    QTest::newRow("first message framed") << QList<Read>{{"!1234\n"}} << false;
    QTest::newRow("first message bare") << QList<Read>{{"!1234"}} << true;
    QTest::newRow("a read not yet ended") << QList<Read>{{"!12", false}} << false;
    QTest::newRow("bare messages go on") << QList<Read>{{"!1234"}, {"5678"}, {"*hi"}} << true;
    // "!12" alone looks bare, but the line feed in the next read shows that the peer frames, so
    // the final answer is false.
    QTest::newRow("first framed message split before its line feed")
        << QList<Read>{{"!12"}, {"34\n"}} << false;
    QTest::newRow("empty lines only") << QList<Read>{{"\n"}, {"\r\n"}} << false;
    QTest::newRow("a line feed later shows the peer frames")
        << QList<Read>{{"!1234"}, {"5678\n"}} << false;
}

void TestNetCodec::peerSendsBare()
{
    QFETCH(QList<Read>, reads);
    QFETCH(bool, bare);
    MessageDecoder decoder;
    decodeReads(decoder, reads);
    QCOMPARE(decoder.peerSendsBare(), bare);
}

void TestNetCodec::turkishLettersRoundTrip()
{
    const QString letters = QString::fromUtf8("ğüşıöçĞÜŞİÖÇ");
    const QByteArray bytes = encodeText(letters);
    QCOMPARE(bytes, QByteArray("\xf0\xfc\xfe\xfd\xf6\xe7\xd0\xdc\xde\xdd\xd6\xc7"));
    QCOMPARE(decodeText(bytes), letters);

    MessageDecoder decoder;
    // The same letters once more through the whole path, framed and decoded as a chat message, not
    // only through the text conversion.
    QCOMPARE(decodeReads(decoder, {{encodeMessage(QLatin1Char('*') + letters)}}),
             QStringList{QLatin1Char('*') + letters});
}

void TestNetCodec::everyByteDecodesAndEncodesBack()
{
    // A peer's byte never turns into nothing or into two characters.
    QByteArray all;
    // Runs over the 255 values from 1 to 255; zero is left out. The counter is an int because an
    // 8-bit one could never reach 256 and end the loop.
    for (int b = 1; b < 256; ++b)
        all += char(b);
    const QString text = decodeText(all);
    // Equal sizes mean one character for each byte; the comparison after it shows that no two
    // bytes share a character.
    QCOMPARE(text.size(), all.size());
    QCOMPARE(encodeText(text), all);
}

void TestNetCodec::noStateCarriesOverBetweenMessages()
{
    // A high surrogate with nothing after it. An encoder that kept it for later would join it to
    // the 0xDE00 that opens the next message, as the two halves of one emoji, and the "?" of each
    // message would be lost or moved.
    const QString loneHigh = QStringLiteral("*a") + QChar(0xD83D);
    QCOMPARE(encodeMessage(loneHigh), QByteArray("*a?\n"));
    QCOMPARE(encodeMessage(QString(QChar(0xDE00)) + QStringLiteral("1234")), QByteArray("?1234\n"));
    QCOMPARE(encodeMessage(QStringLiteral("5678")), QByteArray("5678\n"));
    // A complete pair is one missing character, so it gives a single "?" and not one for each
    // half.
    QCOMPARE(encodeMessage(QString::fromUtf8("*ğ😀ş")), QByteArray("*\xf0?\xfe\n"));
}

void TestNetCodec::readsToMessages_data()
{
    QTest::addColumn<QList<Read>>("reads");
    QTest::addColumn<QStringList>("messages");

    QTest::newRow("framed, several in one read")
        << QList<Read>{{"!1234\n5678\n*hi\n"}} << QStringList{"!1234", "5678", "*hi"};
    QTest::newRow("framed, CR LF")
        << QList<Read>{{"!1234\r\n5678\r\n"}} << QStringList{"!1234", "5678"};
    QTest::newRow("framed, empty lines ignored")
        << QList<Read>{{"\n\r\n!1234\n\n\n5678\n"}} << QStringList{"!1234", "5678"};
    // The line feed after "!1234" shows a framed peer, so "56" is held at the end of its read,
    // "78" is added to it and the lone line feed releases "5678".
    QTest::newRow("framed, a tail waits for its line feed")
        << QList<Read>{{"!1234\n56"}, {"78"}, {"\n"}} << QStringList{"!1234", "5678"};
    QTest::newRow("unframed peer, one message per read")
        << QList<Read>{{"!1234"}, {"5678"}, {"*merhaba"}} << QStringList{"!1234", "5678", "*merhaba"};
    // "!12" is kept because its read goes on; "34" ends that read and completes "!1234". The next
    // read is a message of its own.
    QTest::newRow("unframed peer, a read in two chunks")
        << QList<Read>{{"!12", false}, {"34"}, {"5678"}} << QStringList{"!1234", "5678"};
    QTest::newRow("short messages come out as sent")
        << QList<Read>{{"!12\n5\n*\n"}} << QStringList{"!12", "5", "*"};
    QTest::newRow("longest chat line")
        << QList<Read>{{"*" + QByteArray(500, 'x') + "\n"}} << QStringList{"*" + QString(500, 'x')};
    // The line feed does not count towards the bound: exactly kMaxMessageBytes bytes before it
    // still pass.
    QTest::newRow("message of the bound itself")
        << QList<Read>{{QByteArray(kMaxMessageBytes, 'x') + "\n"}}
        << QStringList{QString(kMaxMessageBytes, 'x')};
    // "!1234" comes out at the end of its read. The line feed in the second read changes the rule,
    // so "12" and "34" are joined and wait for the final line feed.
    QTest::newRow("unframed then framed: the tail waits from then on")
        << QList<Read>{{"!1234"}, {"5678\n12"}, {"34"}, {"\n"}} << QStringList{"!1234", "5678", "1234"};
}

void TestNetCodec::readsToMessages()
{
    QFETCH(QList<Read>, reads);
    QFETCH(QStringList, messages);
    QCOMPARE(decodeReads(reads), messages);
}

void TestNetCodec::framedStreamSplitAtEveryOffset()
{
    // The extra "\r\n" is an empty line in the middle of the stream. It must give no message, even
    // when a cut falls between its two bytes.
    const QByteArray stream = encodeMessage("!1234") + encodeMessage("5678")
        + encodeMessage(QString::fromUtf8("*Şu an ığdır")) + "\r\n" + encodeMessage("9012");
    const QStringList expected{"!1234", "5678", QString::fromUtf8("*Şu an ığdır"), "9012"};
    // The peer has framed before (its first message came whole), so TCP may cut
    // the rest anywhere, once or twice.
    for (qsizetype i = 0; i <= stream.size(); ++i) {
        // j starts at i, so the middle piece may be empty, as the outer ones are at the ends of
        // the stream. Single cuts and empty reads are thus covered by the same loops.
        for (qsizetype j = i; j <= stream.size(); ++j) {
            MessageDecoder decoder;
            // The leading "*hello\n" settles that the peer frames. Without it, a cut inside
            // "!1234" would hand out the first part as a bare message.
            const QStringList got = decodeReads(decoder, {{"*hello\n"},
                                                          {stream.left(i)},
                                                          {stream.mid(i, j - i)},
                                                          {stream.mid(j)}});
            QCOMPARE(got, QStringList{"*hello"} + expected);
        }
    }
}

void TestNetCodec::firstMessageOfFramedPeerSplitBeforeLineFeed()
{
    // The one case the rule cannot tell from an unframed peer: it is cut, and
    // later messages are whole again.
    QCOMPARE(decodeReads({{"!12"}, {"34\n5678\n"}}), (QStringList{"!12", "34", "5678"}));
}

void TestNetCodec::overflow_data()
{
    QTest::addColumn<QList<Read>>("reads");
    QTest::addColumn<QStringList>("before");

    // One byte more than the longest message allowed, the smallest size that must overflow.
    const QByteArray longLine(kMaxMessageBytes + 1, 'x');
    // The bound applies to the whole unfinished line, not to a single read: the first 600 bytes
    // are held and the rest brings the line over it.
    QTest::newRow("framed peer, no line feed after the bound")
        << QList<Read>{{"!1234\n"}, {longLine.left(600)}, {longLine.mid(600)}} << QStringList{"!1234"};
    QTest::newRow("an ended line over the bound")
        << QList<Read>{{"!1234\n"}, {longLine + "\n5678\n"}} << QStringList{"!1234"};
    // "78\n" completes the held "56" and that message still counts; only the line after it is too
    // long.
    QTest::newRow("a line begun earlier ends, the next one overflows")
        << QList<Read>{{"!1234\n56"}, {"78\n" + longLine}} << QStringList{"!1234", "5678"};
    QTest::newRow("messages ended before it in the same read still count")
        << QList<Read>{{"!1234\n5678\n12" + longLine}} << QStringList{"!1234", "5678"};
    QTest::newRow("unframed read over the bound") << QList<Read>{{longLine}} << QStringList{};
    // A bare message is measured over all chunks of its read, so splitting it does not get it past
    // the bound.
    QTest::newRow("unframed read over the bound in chunks")
        << QList<Read>{{"5678"}, {longLine.left(1000), false}, {longLine.mid(1000)}}
        << QStringList{"5678"};
}

void TestNetCodec::overflow()
{
    QFETCH(QList<Read>, reads);
    QFETCH(QStringList, before);
    MessageDecoder decoder;
    QCOMPARE(decodeReads(decoder, reads), before);
    QVERIFY(decoder.overflowed());
    // The part of the long line that had already arrived is thrown away with the overflow, not
    // kept as a tail.
    QCOMPARE(decoder.pendingBytes(), 0);
    // Nothing more comes out of a connection that must be dropped.
    QCOMPARE(decodeReads(decoder, {{"!1234\n5678\n"}}), QStringList{});
}

void TestNetCodec::overflowKeepsNothingOnceTaken()
{
    // Many messages and then an over-long one in one read: once the messages are
    // taken, a connection waiting to be dropped holds no bytes.
    MessageDecoder decoder;
    // 800 messages of 5 bytes, 4000 bytes in all, stand in front of the line that overflows, so
    // there is much to release once they are taken.
    const QByteArray read = QByteArray("1234\n").repeated(800) + QByteArray(kMaxMessageBytes + 1, 'x');
    QCOMPARE(decodeReads(decoder, {{read}}).size(), 800);
    QVERIFY(decoder.overflowed());
    // Bytes fed after the overflow must be dropped on arrival; if they were stored, the count
    // below would be 5.
    decoder.feed("56789");
    QCOMPARE(decoder.heldBytes(), 0);
}

void TestNetCodec::memoryStaysFlat()
{
    MessageDecoder decoder;
    const QByteArray chunk = QByteArray("1234\n").repeated(800);
    QString message;
    int count = 0;
    for (int i = 0; i < 2000; ++i) {
        decoder.feed(chunk);
        // Measured right after feeding, when the decoder holds the most. The limit depends on one
        // chunk and one message, not on the round, while 2000 rounds pass 8,000,000 bytes through;
        // bytes already taken must therefore be released along the way.
        QVERIFY(decoder.heldBytes() <= 2 * (kMaxMessageBytes + 1 + chunk.size()));
        while (decoder.next(message))
            ++count;
    }
    QCOMPARE(count, 2000 * 800);
    QVERIFY(!decoder.overflowed());
}

void TestNetCodec::corpusHoldsItsInvariants()
{
    const QDir dir(QStringLiteral(KODAVCI_NET_CORPUS));
    const QStringList files = dir.entryList(QDir::Files, QDir::Name);
    // A wrong or empty directory would give no files, and the loop below would then pass without
    // checking anything.
    QVERIFY(files.size() >= 4);
    for (const QString &name : files) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString broken = checkReceive(file.readAll());
        // The file's name goes into the failure text together with the broken rule, since one test
        // function covers the whole directory.
        QVERIFY2(broken.isEmpty(), qPrintable(name + QStringLiteral(": ") + broken));
    }
}

void TestNetCodec::matchCorpusHoldsItsInvariants()
{
    // The seeds of the match fuzzer and what it found, replayed on every run.
    const QDir dir(QStringLiteral(KODAVCI_NET_MATCH_CORPUS));
    const QStringList files = dir.entryList(QDir::Files, QDir::Name);
    QVERIFY(files.size() >= 4);
    for (const QString &name : files) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Each file gets its own call, so a failure can be repeated with that one file.
        const QString broken = checkMatchReceive(file.readAll());
        QVERIFY2(broken.isEmpty(), qPrintable(name + QStringLiteral(": ") + broken));
    }
}

void TestNetCodec::xmppCorpusHoldsItsInvariants()
{
    // The seeds of the XMPP fuzzer and what it found, replayed on every run.
    const QDir dir(QStringLiteral(KODAVCI_NET_XMPP_CORPUS));
    const QStringList files = dir.entryList(QDir::Files, QDir::Name);
    QVERIFY(files.size() >= 4);
    for (const QString &name : files) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString broken = checkXmppReceive(file.readAll());
        QVERIFY2(broken.isEmpty(), qPrintable(name + QStringLiteral(": ") + broken));
    }
}

void TestNetCodec::xmppSeedsReachTheMatch_data()
{
    // Seeds whose lines no longer open (the keys or the sealed data changed) would leave the
    // fuzzer outside the match: what each one hands on is fixed here.
    QTest::addColumn<QString>("seed");
    QTest::addColumn<int>("opened");
    QTest::addColumn<int>("messages");
    QTest::newRow("in order") << "lines_in_order" << 3 << 3;
    QTest::newRow("replayed and out of order") << "lines_replayed" << 3 << 3;
    QTest::newRow("senders, the address's case") << "lines_senders" << 2 << 2;
    QTest::newRow("sealed for another match or number") << "lines_other_match" << 1 << 1;
    QTest::newRow("one flipped bit") << "line_tampered" << 1 << 1;
    // Opened lines and messages are counted apart and need not agree: here 3 opened lines give 4
    // messages, in the row below 2 opened lines give 1.
    QTest::newRow("sealed by the harness, overlong") << "sealed_here_lines" << 3 << 4;
    QTest::newRow("over the stanza cap, and just under it") << "lines_near_the_cap" << 2 << 1;
}

void TestNetCodec::xmppSeedsReachTheMatch()
{
    QFETCH(QString, seed);
    QFETCH(int, opened);
    QFETCH(int, messages);
    QFile file(QDir(QStringLiteral(KODAVCI_NET_XMPP_CORPUS)).filePath(seed));
    QVERIFY(file.open(QIODevice::ReadOnly));
    XmppReceiveCounts counts;
    // The check fills the counts during the same run that tests the rules. A broken rule ends the
    // test here and shows its text, before the counts are compared.
    QCOMPARE(checkXmppReceive(file.readAll(), &counts), QString());
    QCOMPARE(counts.opened, opened);
    QCOMPARE(counts.messages, messages);
}

QTEST_GUILESS_MAIN(TestNetCodec)
#include "tst_net_codec.moc"
