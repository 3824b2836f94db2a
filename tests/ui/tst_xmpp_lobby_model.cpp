// The lobby's list against scripted presences: batches change only the rows they touch, the
// last word of a batch counts, rows keep their numbers straight after players leave, and the
// pairing rule gives both sides of a pair the same answer. Plus the safe text every name and
// room line is shown through.
#include "ui/xmpp/lobby_model.h"
#include "ui/xmpp/plain_text.h"

#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <random>

using namespace kodavci;

namespace {

// The defaults give an open player rated 1500, so a data row spells out just what matters to it.
OccupantChange here(const QString &nick, OccupantState state = OccupantState::open, qint32 rating = 1500)
{
    return {nick, true, state, rating};
}
// The state is a filler, as the false before it marks a leave.
OccupantChange gone(const QString &nick) { return {nick, false, OccupantState::open, std::nullopt}; }

// "nick:state:rating" a row, in row order
QStringList rows(const LobbyModel &m)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r) {
        const Occupant &o = m.at(r);
        // The state is written as its number: 0 open, 1 looking, 2 playing. A missing rating
        // becomes -1, and a looking bob rated 1200 reads "bob:1:1200".
        out << QStringLiteral("%1:%2:%3").arg(o.nick).arg(int(o.state)).arg(o.rating ? *o.rating : -1);
    }
    return out;
}

} // namespace

// With the inner list declared, Qt handles the list of lists used as a test column by itself.
Q_DECLARE_METATYPE(QList<kodavci::OccupantChange>)

class TestLobbyModel : public QObject {
    Q_OBJECT
private slots:
    void batches_data();
    void batches();
    void rowsStayFindableAfterLeaving();
    void crowdArrivesInFewInsertions();
    void pairing_data();
    void pairing();
    void everyPairAgrees();
    void visibleText_data();
    void visibleText();
};

// Each row is a list of batches applied one after another to an empty model, followed by the rows
// expected once the last is in.
void TestLobbyModel::batches_data()
{
    QTest::addColumn<QList<QList<OccupantChange>>>("batches");
    QTest::addColumn<QStringList>("expected");
    const auto L = OccupantState::looking;
    const auto P = OccupantState::playing;
    QTest::newRow("joins keep arrival order")
        << QList<QList<OccupantChange>>{{here("zed"), here("amy")}, {here("bob", L, 1200)}}
        << QStringList{"zed:0:1500", "amy:0:1500", "bob:1:1200"};
    // Amy keeps row 0 although her change comes last: an update must not move a player.
    QTest::newRow("state and rating change in place")
        << QList<QList<OccupantChange>>{{here("amy"), here("bob")}, {here("amy", P, 1600)}}
        << QStringList{"amy:2:1600", "bob:0:1500"};
    // Within the first batch amy joins and leaves, so she never gets a row, and bob's second entry
    // wins. In the second batch cat's leave comes before her join, so she stays.
    QTest::newRow("last word of a batch counts")
        << QList<QList<OccupantChange>>{{here("amy"), gone("amy"), here("bob"), here("bob", L)},
                                        {gone("cat"), here("cat", P)}}
        << QStringList{"bob:1:1500", "cat:2:1500"};
    QTest::newRow("leave of a stranger changes nothing")
        << QList<QList<OccupantChange>>{{here("amy")}, {gone("nobody"), gone("")}}
        << QStringList{"amy:0:1500"};
    // b and c leave from the neighbouring rows 1 and 2, e alone from row 4. This covers both a
    // range of rows and a single row going in one batch.
    QTest::newRow("a run of leavers and a lone one")
        << QList<QList<OccupantChange>>{{here("a"), here("b"), here("c"), here("d"), here("e")},
                                        {gone("b"), gone("c"), gone("e")}}
        << QStringList{"a:0:1500", "d:0:1500"};
    // The leave and the return are in separate batches, so the old row is really gone and a is
    // placed after b.
    QTest::newRow("rejoin after leaving goes to the end")
        << QList<QList<OccupantChange>>{{here("a"), here("b")}, {gone("a")}, {here("a", L)}}
        << QStringList{"b:0:1500", "a:1:1500"};
}

void TestLobbyModel::batches()
{
    QFETCH(QList<QList<OccupantChange>>, batches);
    QFETCH(QStringList, expected);
    LobbyModel model;
    // A reset would give the right rows too, but a view loses its selection and scroll position on
    // one. The spy makes sure the batches get by without it.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    for (const auto &batch : batches)
        model.apply(batch);
    QCOMPARE(rows(model), expected);
    QCOMPARE(resets.count(), 0);
}

void TestLobbyModel::rowsStayFindableAfterLeaving()
{
    // the nickname index must follow the rows that move up when others leave
    LobbyModel model;
    model.apply({here("a"), here("b"), here("c"), here("d")});
    // Rows 0 and 2 go, so b moves from 1 to 0 and d from 3 to 1. An index that still held 3 for d
    // would miss the row in the next update.
    model.apply({gone("a"), gone("c")});
    // Created after the leaves, so that it counts nothing but the signals of d's update.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.apply({here("d", OccupantState::looking)});
    QCOMPARE(rows(model), (QStringList{"b:0:1500", "d:1:1500"}));
    QCOMPARE(changed.count(), 1);
    // The first argument of dataChanged is the top left index of the changed range.
    QCOMPARE(changed.first().at(0).toModelIndex().row(), 1);
    QCOMPARE(model.find("d")->state, OccupantState::looking);
    QVERIFY(!model.find("c"));
    QCOMPARE(model.index(1, 0).data(LobbyModel::NickRole).toString(), QStringLiteral("d"));
}

void TestLobbyModel::crowdArrivesInFewInsertions()
{
    LobbyModel model;
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy summary(&model, &LobbyModel::batchApplied);
    for (int b = 0; b < 20; ++b) {
        QList<OccupantChange> batch;
        // b * 50 + i gives each player a number of its own from 0 to 999; batch 3 with i = 7 makes
        // player157.
        for (int i = 0; i < 50; ++i)
            batch << here(QStringLiteral("player%1").arg(b * 50 + i));
        model.apply(batch);
    }
    QCOMPARE(model.rowCount(), 1000);
    // One insertion for each batch, not one for each player: a view then updates 20 times instead
    // of 1000.
    QCOMPARE(inserted.count(), 20);
    QCOMPARE(summary.count(), 20);
    QCOMPARE(summary.last().at(0).toStringList().size(), 50);
    // a batch of nothing new says nothing
    model.apply({here("player7")});
    // player7 is already listed with the same state and rating, so the batch changes nothing and
    // no summary goes out.
    QCOMPARE(summary.count(), 20);
}

void TestLobbyModel::pairing_data()
{
    QTest::addColumn<QStringList>("looking");
    QTest::addColumn<QString>("self");
    QTest::addColumn<QString>("partner");
    QTest::addColumn<bool>("selfInvites");
    // The names are sorted and paired off as neighbours, and the lower name of a pair sends the
    // invitation. Both sides can thus reach one answer without talking to each other.
    QTest::newRow("two: the lower invites") << QStringList{"bob", "amy"} << "amy" << "bob" << true;
    QTest::newRow("two: the higher waits") << QStringList{"bob", "amy"} << "bob" << "amy" << false;
    // Sorted, the list is amy, bob, cat. The first two pair up, and cat is left with an empty
    // partner.
    QTest::newRow("odd one out waits") << QStringList{"cat", "amy", "bob"} << "cat" << "" << false;
    // Sorted, the pairs are amy with bob and cat with dan. Cat is the lower name of the second
    // pair and so invites.
    QTest::newRow("neighbours in order") << QStringList{"dan", "bob", "cat", "amy"} << "cat" << "dan" << true;
    QTest::newRow("alone") << QStringList{"amy"} << "amy" << "" << false;
    QTest::newRow("self not looking") << QStringList{"amy", "bob"} << "cat" << "" << false;
    // code units, not the locale: capitals sort before small letters everywhere
    QTest::newRow("case by code unit") << QStringList{"amy", "Zoe"} << "amy" << "Zoe" << false;
    // Were amy counted twice, the two entries would pair with each other and bob would be left
    // over.
    QTest::newRow("a name twice counts once") << QStringList{"amy", "amy", "bob"} << "bob" << "amy" << false;
}

void TestLobbyModel::pairing()
{
    QFETCH(QStringList, looking);
    QFETCH(QString, self);
    QFETCH(QString, partner);
    QFETCH(bool, selfInvites);
    const LobbyPairing pair = pairLookingPlayers(looking, self);
    QCOMPARE(pair.partner, partner);
    QCOMPARE(pair.selfInvites, selfInvites);
}

void TestLobbyModel::everyPairAgrees()
{
    // each side computes from its own arrival order; the answers must match up
    QStringList names;
    // 7919 and 1000 share no factor, so the 41 names are all different. They also come out of
    // order: p0, p919, p838 and so on.
    for (int i = 0; i < 41; ++i)
        names << QStringLiteral("p%1").arg(i * 7919 % 1000);
    // A fixed seed repeats the same shuffles on each run, so a failure can be reproduced.
    std::mt19937 random(26);
    int inviters = 0;
    int unpaired = 0;
    for (const QString &self : names) {
        QStringList seen = names;
        std::shuffle(seen.begin(), seen.end(), random);
        const LobbyPairing mine = pairLookingPlayers(seen, self);
        if (mine.partner.isEmpty()) {
            ++unpaired;
            continue;
        }
        // Shuffled again, so the partner computes from an order different from the one self saw.
        std::shuffle(seen.begin(), seen.end(), random);
        const LobbyPairing theirs = pairLookingPlayers(seen, mine.partner);
        QCOMPARE(theirs.partner, self);
        // Exactly one side may invite: with two inviters the invitations would cross, with none
        // both would wait.
        QVERIFY(mine.selfInvites != theirs.selfInvites);
        inviters += mine.selfInvites;
    }
    // 41 names make 20 pairs and one left over. The loop visits each pair from both sides, but
    // just one side of it invites, hence 20 inviters.
    QCOMPARE(unpaired, 1);
    QCOMPARE(inviters, 20);
}

void TestLobbyModel::visibleText_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << "amy" << "amy";
    // Markup passes through unchanged. Escaping it is left to whoever hands the text to something
    // that reads markup.
    QTest::newRow("markup stays text") << "<b>amy</b>&amp;" << "<b>amy</b>&amp;";
    // A control character becomes its visible picture at 0x2400 plus its code: newline 0x0a gives
    // 0x240a, tab 0x09 gives 0x2409.
    QTest::newRow("newline and tab") << "a\nb\tc" << QString("a") + QChar(0x240a) + "b" + QChar(0x2409) + "c";
    // NUL is added as a QChar because it would end a string literal. DEL, 0x7f, lies outside the
    // 0x2400 sum and has a picture of its own at 0x2421.
    QTest::newRow("nul, esc, del") << QString("a") + QChar(0) + "\x1b[31m" + QChar(0x7f)
                                   << QString("a") + QChar(0x2400) + QChar(0x241b) + "[31m" + QChar(0x2421);
    QTest::newRow("c1 and separators") << QString("a") + QChar(0x85) + QChar(0x2028) + QChar(0x2029)
                                       << "a\uFFFD\uFFFD\uFFFD";
    // Each direction control turns into U+FFFD. A U+2069 let through would close the isolate that
    // isolatedText puts around the name, and the rest could reorder the text after it.
    QTest::newRow("bidi override and a stray isolate end")
        << QString(QChar(0x202e)) + "evil" + QChar(0x2069) + QChar(0x200f)
        << "\uFFFDevil\uFFFD\uFFFD";
    QTest::newRow("lone surrogate") << QString("a") + QChar(0xd800) + "b" << QString("a") + QChar(0xfffd) + "b";
    // A character made of two surrogates is valid text and must not be treated like the lone one
    // above.
    QTest::newRow("pair kept") << QString::fromUtf8("a\xF0\x9F\x90\x82") << QString::fromUtf8("a\xF0\x9F\x90\x82");
    // 70 characters are cut to 64 and an ellipsis is added, so the result can be one longer than
    // the limit.
    QTest::newRow("cut") << QString(70, 'x') << QString(64, 'x') + QChar(0x2026);
}

void TestLobbyModel::visibleText()
{
    QFETCH(QString, raw);
    QFETCH(QString, shown);
    // The namespace is spelled out because the plain name would find the test slot of the same
    // name.
    QCOMPARE(kodavci::visibleText(raw, kodavci::kShownNameLength), shown);
    const QString isolated = isolatedText(raw);
    // isolatedText is given the raw text and must clean and cut it in the same way before adding
    // the isolate marks, which therefore come on top of the length limit.
    QCOMPARE(isolated, QChar(0x2068) + shown + QChar(0x2069));
}

QTEST_GUILESS_MAIN(TestLobbyModel)
#include "tst_xmpp_lobby_model.moc"
