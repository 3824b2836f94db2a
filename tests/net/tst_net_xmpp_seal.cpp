// The sealing of a match's lines: both sides derive matching keys and the same check code, and
// a line that was tampered with, replayed, reordered, moved to another match, sealed with
// another key or sent by anyone but the peer is refused without moving the window on.
#include "net/xmpp/xmpp_seal.h"

#include <QTest>

using namespace kodavci::xmpp;

namespace {
// Holds the keys of both ends of one match. Members are initialised in the order they are
// declared, so the two key pairs must stay above the session keys derived from them. Each side
// combines its own pair with the other's public key, and the two pass opposite flags;
// bothDirectionsOpen checks that the keys then cross over.
struct Pair {
    KeyPair inviterKeys = KeyPair::generate();
    KeyPair invitedKeys = KeyPair::generate();
    SessionKeys inviter = *deriveSessionKeys(inviterKeys, invitedKeys.publicKey, true);
    SessionKeys invited = *deriveSessionKeys(invitedKeys, inviterKeys.publicKey, false);
};
// A full address with its resource, which the "otherResource" row needs: there only the part after
// the slash differs.
const QString kPeer = QStringLiteral("bob@kodavci.test/kodavci");
const QString kMatch = QStringLiteral("00aa11bb22cc33dd");
} // namespace

class TestXmppSeal : public QObject {
    Q_OBJECT
private slots:
    void bothDirectionsOpen()
    {
        const Pair p;
        QCOMPARE(p.inviter.transmit, p.invited.receive);
        QCOMPARE(p.inviter.receive, p.invited.transmit);
        // With one key for both directions, a line sent back to its own sender would open there.
        QVERIFY(p.inviter.transmit != p.inviter.receive);
        const QByteArray sealed = sealLine(p.inviter.transmit, kMatch, 1, "!1234");
        QVERIFY(!sealed.contains("1234"));
        QCOMPARE(openLine(p.invited.receive, kMatch, 1, sealed), std::optional<QByteArray>("!1234"));
        // the other direction's key does not open it
        QVERIFY(!openLine(p.invited.transmit, kMatch, 1, sealed));
    }

    void checkCodeIsShared()
    {
        const Pair p;
        const QString a = checkCode(p.inviterKeys.publicKey, p.invitedKeys.publicKey);
        // The arguments are swapped here: the code must not depend on whose key comes first, or
        // the two players would read different digits.
        QCOMPARE(a, checkCode(p.invitedKeys.publicKey, p.inviterKeys.publicKey));
        QCOMPARE(a.size(), 6);
        QVERIFY(std::all_of(a.begin(), a.end(), [](QChar c) { return c.isDigit(); }));
        // another exchange, another code (a collision is one in a million)
        const Pair q;
        QVERIFY(checkCode(q.inviterKeys.publicKey, p.invitedKeys.publicKey) != a);
    }

    void badPeerKeyRefused()
    {
        const KeyPair own = KeyPair::generate();
        QVERIFY(!deriveSessionKeys(own, QByteArray(31, 'x'), true));
        // the all-zero point gives no shared secret
        QVERIFY(!deriveSessionKeys(own, QByteArray(32, '\0'), false));
    }

    // case_ must be one of the strings refusedLines branches on. A misspelt one would change
    // nothing, so the genuine second line would open and the row would fail.
    void refusedLines_data()
    {
        QTest::addColumn<QString>("case_");
        QTest::addColumn<int>("verdict");
        using V = SealedChannel::Verdict;
        QTest::newRow("tampered byte") << "tampered" << int(V::Unopened);
        QTest::newRow("replayed") << "replayed" << int(V::Replayed);
        QTest::newRow("older after newer") << "reordered" << int(V::Replayed);
        // The number is raised to 7, newer than any line seen, so the replay check has no ground
        // to refuse it. The verdict is Unopened because the number is bound into the seal.
        QTest::newRow("sequence number relabelled") << "relabelled" << int(V::Unopened);
        QTest::newRow("another match") << "otherMatch" << int(V::OtherMatch);
        QTest::newRow("another match's key") << "wrongKey" << int(V::Unopened);
        QTest::newRow("a stranger") << "stranger" << int(V::Stranger);
        QTest::newRow("the peer's other resource") << "otherResource" << int(V::Stranger);
    }
    void refusedLines()
    {
        QFETCH(QString, case_);
        QFETCH(int, verdict);
        const Pair p;
        // Each channel is given the address of its peer: bob seals for alice, and the receiver
        // takes lines from bob only.
        SealedChannel sender(kMatch, QStringLiteral("alice@kodavci.test/kodavci"), p.inviter);
        SealedChannel receiver(kMatch, kPeer, p.invited);
        const auto [seq1, line1] = sender.seal("!1234");
        const auto [seq2, line2] = sender.seal("5678");
        const auto [seq3, line3] = sender.seal("*hello");
        QCOMPARE(seq1, 1u);
        QCOMPARE(seq3, 3u);
        QByteArray plain;
        QString from = kPeer;
        QString match = kMatch;
        // Every row starts from the genuine second line and spoils one thing in it.
        quint64 seq = seq2;
        QByteArray line = line2;
        if (case_ == u"replayed" || case_ == u"reordered") {
            QCOMPARE(receiver.open(kPeer, kMatch, seq2, line2, plain), SealedChannel::Verdict::Opened);
            if (case_ == u"reordered") {
                seq = seq1;
                line = line1;
            }
        } else if (case_ == u"tampered") {
            line[line.size() / 2] = char(line[line.size() / 2] ^ 1);
        } else if (case_ == u"relabelled") {
            seq = 7;
        } else if (case_ == u"otherMatch") {
            match = QStringLiteral("ffffffffffffffff");
        } else if (case_ == u"wrongKey") {
            const Pair other;
            // Match and number are the right ones, so the key alone is to blame.
            line = sealLine(other.inviter.transmit, kMatch, seq2, "5678");
        } else if (case_ == u"stranger") {
            from = QStringLiteral("mallory@kodavci.test/kodavci");
        } else if (case_ == u"otherResource") {
            from = QStringLiteral("bob@kodavci.test/phone");
        }
        // A marker, to show that a refused line writes nothing to the output.
        plain = "untouched";
        QCOMPARE(int(receiver.open(from, match, seq, line, plain)), verdict);
        QCOMPARE(plain, QByteArray("untouched"));
        // a refused line leaves the window: the genuine next line still opens
        QCOMPARE(receiver.open(kPeer, kMatch, seq3, line3, plain), SealedChannel::Verdict::Opened);
        QCOMPARE(plain, QByteArray("*hello"));
    }

    void addressCaseOfTheDomainDoesNotMatter()
    {
        const Pair p;
        SealedChannel sender(kMatch, {}, p.inviter);
        SealedChannel receiver(kMatch, kPeer, p.invited);
        const auto [seq, line] = sender.seal("1234");
        QByteArray plain;
        // The capital B shows that case is ignored before the @ as well; the resource is spelt
        // exactly as in kPeer.
        QCOMPARE(receiver.open(QStringLiteral("Bob@Kodavci.TEST/kodavci"), kMatch, seq, line, plain),
                 SealedChannel::Verdict::Opened);
    }
};

QTEST_GUILESS_MAIN(TestXmppSeal)
#include "tst_net_xmpp_seal.moc"
