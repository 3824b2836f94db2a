/*
 * Plays a byte script against a real MatchController that has a fake screen, fake modal boxes and
 * a fake peer, and tests the match's rules after each step. Harness takes the script apart: bytes
 * go through MessageDecoder and parsePeerMessage into the controller, whose output comes back
 * through BoardView, BoxPrompts and ScriptPeer. An open box may hand control back to Harness, so a
 * step can run inside a controller call that has not returned yet. check() compares the
 * controller's state with the board lines and with the values stored by the check before it. The
 * first broken rule is kept in m_broken, ends the run and becomes the result.
 */
#include "fuzz/match_receive_check.h"
#include "scripted_random.h"
#include "fixed_clock.h"

#include "core/clock.h"
#include "core/code.h"
#include "core/random.h"
#include "core/statistics_record.h"
#include "match/match_controller.h"
#include "match/match_view.h"
#include "match/peer_message.h"
#include "match/peer_port.h"
#include "match/prompts.h"
#include "net/framing.h"

#include <QStringList>
#include <variant>

namespace kodavci {

namespace {

// startMatch takes the index modulo 4: the header's low two bits choose the first match's code,
// and the high half of a step byte a later one's. Step 0x16 has kind 6 and index 1, so it starts a
// match with 9876.
constexpr const char *kOwnCodes[] = {"1234", "9876", "1023", "0123"};
// Socket events that come in while a modal box is open, one inside the other.
constexpr int kMaxNesting = 3;

class Harness;

// The screen: the boards as lists, the first guess box.
struct BoardView : MatchView {
    // Indexed by int(side). check() holds index 1 against guessCount1 and index 2 against
    // guessCount2, so each list must have exactly one line per guess taken in the running match.
    QStringList board[3];
    // Unlike board, these totals survive a new match, because the count of sent guesses they are
    // compared with also runs over the whole script.
    int linesEver[3] = {0, 0, 0};
    int clears = 0;
    bool box1 = false;
    bool scrolling = false;

    void appendBoardLine(GuessSide side, const QString &line) override
    {
        const int b = int(side);
        board[b] << line;
        ++linesEver[b];
    }
    void showMatchStart(TGameMode mode) override
    {
        board[1].clear();
        board[2].clear();
        // Tells check() that the boards were emptied, so that guess counters falling back to 0 are
        // not reported as broken.
        ++clears;
        scrolling = false;
        box1 = mode != TGameMode::internet;
    }
    void showLamps(bool, const LampsLit &) override {}
    void openGuessBox(GuessSide side) override { box1 = side == GuessSide::first; }
    void closeGuessBoxes() override { box1 = false; }
    void showBoardsScrolling() override { scrolling = true; }
    void showMatchOver(const QString &, const QString &) override {}
    void setStatusText(const QString &) override {}
    void showTallies(int, int) override {}
    void showRating(std::int32_t, std::uint32_t) override {}
};

// Modal boxes: while one is open the script may deliver socket events.
struct BoxPrompts : Prompts {
    Harness *harness = nullptr;
    int boxes = 0;
    void message(const QString &text) override;
    void error(const QString &text) override { message(text); }
    bool confirm(const QString &) override { return false; }
    std::optional<QString> askText(const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
    QString askSaveFileName() override { return QString(); }
    std::optional<TScore> askScore(const TCode &) override { return std::nullopt; }
};

// Passes what the controller sends to Harness::sent, which checks it on the spot. staysConnected
// comes from header bit 0x08 and is the same for each match of the script.
struct ScriptPeer : PeerPort {
    Harness *harness = nullptr;
    bool staysConnected = false;
    void send(const PeerMessage &message) override;
    void closeClient() override {}
    InternetStart startInternetMatch() override { return {true, staysConnected}; }
};

class Harness {
public:
    explicit Harness(QByteArrayView input) : m_input(input)
    {
        // Both pointers must be set before the first match starts, since message() and send() use
        // them without a null test.
        m_prompts.harness = this;
        m_peer.harness = this;
        m_controller.setPeerPort(&m_peer);
    }

    QString run()
    {
        // The header byte holds three choices. 0x0D, for instance, takes code 1 (9876), lets
        // events into open boxes (0x04) and sets staysConnected (0x08). The 4096 limit below
        // counts outer steps only; a nested step is bounded by the input and by kMaxNesting.
        const quint8 header = next();
        m_nesting = (header & 0x04) != 0;
        m_peer.staysConnected = (header & 0x08) != 0;
        startMatch(header & 0x03);
        for (int steps = 0; steps < 4096 && !atEnd() && m_broken.isEmpty(); ++steps)
            step(next(), false);
        return m_broken;
    }

    // A modal box: the events that arrive meanwhile are handled inside it.
    void insideBox()
    {
        // The byte is only peeked at until it is certain to run here. One without the high bit, or
        // of a refused kind, stays in the input and becomes the next step outside the box: 0x84 is
        // kind 4, an own guess, and waits, while 0x80 is a read and runs now.
        if (!m_nesting || m_depth >= kMaxNesting || atEnd() || !(peek() & 0x80))
            return;
        const quint8 op = peek();
        const int kind = op % 8;
        if (kind == 4 || kind == 6)
            return;  // the main window takes no input while a box is open
        ++m_depth;
        step(next(), true);
        --m_depth;
    }

    void sent(const PeerMessage &message)
    {
        // Runs inside the controller's call to send, so state() and m_typed are those of the move
        // being made.
        const QString text = formatPeerMessage(message);
        // What goes out comes back whole, framed or not.
        const Framing framing = m_decoder.peerSendsBare() ? Framing::bare : Framing::lineFeed;
        const QByteArray wire = encodeMessage(text, framing);
        MessageDecoder other;
        other.feed(wire, true);
        QString back;
        // Exactly one message may come out: the first next must succeed, the second must fail, and
        // the text must equal what was formatted.
        if (!other.next(back) || other.next(back) || back != text)
            fail(QStringLiteral("the message \"%1\" does not come back whole from the wire").arg(text));
        if (framing == Framing::bare && wire.contains('\n'))
            fail(QStringLiteral("a bare message holds a line feed"));
        if (const auto *guess = std::get_if<PeerGuess>(&message)) {
            // m_typed is set just before submitGuess, and insideBox lets no other guess in while a
            // box is open, so it still names the guess being sent.
            if (guess->guess != codeFromText(m_typed))
                fail(QStringLiteral("sent the guess \"%1\" after \"%2\" was typed").arg(text, m_typed));
            ++m_guessesSent;
        } else if (const auto *code = std::get_if<PeerCode>(&message)) {
            if (code->code != m_controller.state().firstSecret)
                fail(QStringLiteral("sent a code that is not ours: %1").arg(text));
        }
    }

private:
    // Past the end of the script peek and next give 0 and take gives fewer bytes or none, so a
    // script cut off anywhere still runs; missing digits become 0.
    bool atEnd() const { return m_pos >= m_input.size(); }
    quint8 peek() const { return atEnd() ? 0 : quint8(m_input[m_pos]); }
    quint8 next() { return atEnd() ? 0 : quint8(m_input[m_pos++]); }
    QByteArrayView take(qsizetype n)
    {
        n = qMin(n, m_input.size() - m_pos);
        const QByteArrayView piece = m_input.sliced(m_pos, n);
        m_pos += n;
        return piece;
    }
    QString digits(int count)
    {
        QString text;
        for (int i = 0; i < count; ++i)
            text += QChar(u'0' + next() % 10);
        return text;
    }

    void fail(const QString &what)
    {
        // Only the first failure is kept, as later ones may just follow from it. The caller goes
        // on after fail(); the loops stop because they test m_broken.
        if (m_broken.isEmpty())
            m_broken = what;
    }

    void startMatch(int codeIndex)
    {
        MatchSetup setup;
        setup.mode = TGameMode::internet;
        setup.firstSecret = codeFromText(std::string_view(kOwnCodes[codeIndex % 4]));
        // m_decoder is left alone: a new match runs on the same connection, so a half-received
        // message and the peer's way of framing carry over.
        m_controller.startMatch(setup);
        check();
    }

    void step(quint8 op, bool nested)
    {
        // The low three bits are the kind, and 0x40 changes it. A read takes a length byte first,
        // then 1 to 256 bytes, and 0x40 says that more of the same read follows. Byte 0x41 is thus
        // a read without its end.
        switch (op % 8) {
        case 0: case 1: case 2: case 3:
            peerRead(take(1 + next()), !(op & 0x40));
            break;
        case 4: {
            // Four digits as the key filter lets through, or a box of the wrong length.
            m_typed = digits((op & 0x40) ? 3 + (op >> 4) % 3 : 4);
            m_controller.submitGuess(GuessSide::first, m_typed);
            break;
        }
        case 5:
            // The connection drops and a peer connects again: a fresh stream, and our code.
            m_decoder = MessageDecoder();
            // The new decoder must be in place first, because sent() asks it which framing to use.
            // When this happens inside a box, the outer peerRead loop goes on with the new decoder
            // and sees nothing of the old stream.
            m_controller.sendOwnCode();
            break;
        case 6:
            if (!nested)
                startMatch(op >> 4);
            break;
        default:
            wellFormedMessage(op);
            break;
        }
        // After a nested step this runs while the outer controller call is still waiting in its
        // box, so the controller must have counters and board lines in agreement before it opens
        // one.
        check();
    }

    // A message as a real peer writes it, so the script reaches deep positions.
    void wellFormedMessage(quint8 op)
    {
        QString text;
        // Bits 3 and 4 choose the text: 0x07 gives an exclamation mark and four digits, 0x0F and
        // 0x17 four digits, 0x1F the chat line. 0x40 sends it bare.
        switch ((op >> 3) % 4) {
        case 0: text = QLatin1Char('!') + digits(4); break;
        case 1: case 2: text = digits(4); break;
        default: text = QStringLiteral("*chat"); break;
        }
        const Framing framing = (op & 0x40) ? Framing::bare : Framing::lineFeed;
        peerRead(QByteArrayView(encodeMessage(text, framing)), true);
    }

    void peerRead(QByteArrayView bytes, bool endOfRead)
    {
        if (bytes.isEmpty())
            return;
        m_decoder.feed(bytes, endOfRead);
        QString message;
        // Each whole message is out of the buffer before it is handled, as on the
        // connection: one that a box's nested loop handles is handled once.
        while (m_broken.isEmpty() && m_decoder.next(message)) {
            if (message.isEmpty() || message.size() > kMaxMessageBytes)
                fail(QStringLiteral("a message of %1 characters came out").arg(message.size()));
            const std::optional<PeerMessage> parsed = parsePeerMessage(message);
            if (!parsed) {
                fail(QStringLiteral("a whole message did not parse"));
                break;
            }
            if (std::holds_alternative<PeerChat>(*parsed)) {
                ++m_chats;  // the chat window's, not the match's
                continue;
            }
            // Counted before receive, since a box opened in there may run check(), which accepts a
            // lower opponentGuessNo only when a code has come.
            if (std::holds_alternative<PeerCode>(*parsed))
                ++m_codes;
            m_controller.receive(*parsed);
            check();
        }
        if (m_decoder.overflowed())
            m_decoder = MessageDecoder();  // the connection is dropped
    }

    void check()
    {
        const TMatchState &s = m_controller.state();
        // Both flags mean "since the last check", nested checks included. A new match excuses any
        // counter that fell, a code excuses opponentGuessNo alone.
        const bool cleared = m_view.clears != m_seenClears;
        const bool codeCame = m_codes != m_seenCodes;
        if (!cleared && s.guessCount1 < m_lastCount1)
            fail(QStringLiteral("guessCount1 went from %1 to %2").arg(m_lastCount1).arg(s.guessCount1));
        if (!cleared && s.guessCount2 < m_lastCount2)
            fail(QStringLiteral("guessCount2 went from %1 to %2").arg(m_lastCount2).arg(s.guessCount2));
        if (!cleared && !codeCame && s.opponentGuessNo < m_lastGuessNo)
            fail(QStringLiteral("opponentGuessNo went from %1 to %2 without a code")
                     .arg(m_lastGuessNo).arg(s.opponentGuessNo));
        if (m_view.board[1].size() != s.guessCount1)
            fail(QStringLiteral("board 1 holds %1 lines for %2 own guesses")
                     .arg(m_view.board[1].size()).arg(s.guessCount1));
        if (m_view.board[2].size() != s.guessCount2)
            fail(QStringLiteral("board 2 holds %1 lines for %2 guesses of the opponent")
                     .arg(m_view.board[2].size()).arg(s.guessCount2));
        // a side has found the code exactly when its last line scored 4 plus
        const auto lastLineFound = [](const QStringList &board) {
            // The third word of a board line is read as the plus count. A line with fewer words
            // gives an empty value there and counts as not found.
            return !board.isEmpty() && board.last().split(QLatin1Char(' '), Qt::SkipEmptyParts).value(2) == u"4";
        };
        if (s.found1() != lastLineFound(m_view.board[1]))
            fail(QStringLiteral("found1 is %1 beside our last line \"%2\"")
                     .arg(s.found1()).arg(m_view.board[1].isEmpty() ? QString() : m_view.board[1].last()));
        if (s.found2() != lastLineFound(m_view.board[2]))
            fail(QStringLiteral("found2 is %1 beside the peer's last line \"%2\"")
                     .arg(s.found2()).arg(m_view.board[2].isEmpty() ? QString() : m_view.board[2].last()));
        // both found is a decided round: a draw ends the match
        if (s.found1() && s.found2() && s.guessCount1 == s.guessCount2 && !s.matchOver())
            fail(QStringLiteral("both found in round %1 and the match goes on").arg(s.guessCount1));
        // At 3 against 3 we may guess and stand at 4 against 3; 5 against 3 would mean that a
        // guess was taken out of turn.
        if (s.isInternet() && s.guessCount1 > s.guessCount2 + 1)
            fail(QStringLiteral("%1 own guesses against %2 of the opponent")
                     .arg(s.guessCount1).arg(s.guessCount2));
        // A guess is sent only once it is taken, and a taken one has its line.
        if (m_guessesSent > m_view.linesEver[1])
            fail(QStringLiteral("%1 guesses sent, %2 taken").arg(m_guessesSent).arg(m_view.linesEver[1]));
        // The values move on even when a nested check stores them, so the outer check compares
        // with the state after the nested step.
        m_lastCount1 = s.guessCount1;
        m_lastCount2 = s.guessCount2;
        m_lastGuessNo = s.opponentGuessNo;
        m_seenClears = m_view.clears;
        m_seenCodes = m_codes;
    }

    // A view, not a copy: the caller's bytes must outlive the Harness.
    QByteArrayView m_input;
    qsizetype m_pos = 0;
    BoardView m_view;
    BoxPrompts m_prompts;
    ScriptPeer m_peer;
    FixedClock m_clock;
    ScriptedRandom m_random;
    TStatistics m_statistics;
    // Members are built in the order they are declared, so the view, the prompts, the random
    // source, the clock and the statistics must stay above the controller that receives them.
    MatchController m_controller{m_view, m_prompts, m_random, m_clock, m_statistics, nullptr};
    MessageDecoder m_decoder;
    QString m_typed;
    QString m_broken;
    bool m_nesting = false;
    int m_depth = 0;
    int m_chats = 0;
    int m_codes = 0;
    int m_guessesSent = 0;
    int m_seenClears = 0;
    int m_seenCodes = 0;
    int m_lastCount1 = 0;
    int m_lastCount2 = 0;
    int m_lastGuessNo = 0;
};

// Defined after Harness because it needs the complete class. error() ends up here too, so both
// kinds of box can let events in.
void BoxPrompts::message(const QString &)
{
    ++boxes;
    harness->insideBox();
}

void ScriptPeer::send(const PeerMessage &message)
{
    harness->sent(message);
}

} // namespace

QString checkMatchReceive(QByteArrayView input)
{
    // Without a header byte there is no script to play, which counts as nothing broken.
    if (input.isEmpty())
        return QString();
    Harness harness(input);
    return harness.run();
}

} // namespace kodavci
