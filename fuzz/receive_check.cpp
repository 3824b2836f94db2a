#include "fuzz/receive_check.h"

#include "net/framing.h"

#include <QStringList>

namespace kodavci {

namespace {

// Cuts the bytes into pieces of sizes drawn from a small generator seeded by the
// input, so the fuzzer controls the cuts as well as the bytes.
struct Cutter {
    quint32 state;
    quint32 draw()
    {
        state = state * 1103515245u + 12345u;
        return state >> 8;
    }
    qsizetype pieceLength()
    {
        switch (draw() % 4) {
        case 0: return 1 + draw() % 4;
        case 1: return 1 + draw() % 64;
        case 2: return 1 + draw() % 1500;
        default: return 1 + draw() % 5000;
        }
    }
};

QString takeAll(MessageDecoder &decoder, QStringList &out)
{
    QString message;
    while (decoder.next(message)) {
        if (message.isEmpty())
            return QStringLiteral("an empty message came out");
        if (message.size() > kMaxMessageBytes)
            return QStringLiteral("a message of %1 characters came out").arg(message.size());
        if (message.contains(QLatin1Char('\n')))
            return QStringLiteral("a message holds a line feed");
        out << message;
    }
    if (decoder.overflowed()) {
        // Whatever comes after an overflow is not kept.
        decoder.feed("1234\n5678\n");
        if (decoder.next(message) || decoder.pendingBytes() != 0)
            return QStringLiteral("an overflowed decoder still takes bytes");
    }
    if (decoder.pendingBytes() > kMaxMessageBytes)
        return QStringLiteral("%1 bytes wait after every message was taken")
            .arg(decoder.pendingBytes());
    return QString();
}

} // namespace

QString checkReceive(QByteArrayView input)
{
    if (input.isEmpty())
        return QString();
    Cutter cutter{quint32(quint8(input.front())) * 2654435761u + 1};
    const QByteArrayView payload = input.sliced(1);

    // Cut as the fuzzer chose, taking messages after every read as the
    // connection does: the buffer stays small whatever comes.
    MessageDecoder cut;
    QStringList cutMessages;
    qsizetype pos = 0;
    while (pos < payload.size()) {
        const qsizetype length = qMin(cutter.pieceLength(), payload.size() - pos);
        const bool endOfRead = cutter.draw() % 3 != 0 || pos + length == payload.size();
        cut.feed(payload.sliced(pos, length), endOfRead);
        if (cut.heldBytes() > 2 * (kMaxMessageBytes + 1 + length))
            return QStringLiteral("the buffer holds %1 bytes after a read of %2")
                .arg(cut.heldBytes()).arg(length);
        const QString broken = takeAll(cut, cutMessages);
        if (!broken.isEmpty())
            return broken;
        pos += length;
    }

    // Once the peer frames, how the bytes are cut must not matter: the same
    // bytes after a line feed, cut and whole, give the same messages.
    MessageDecoder framedCut;
    MessageDecoder framedWhole;
    framedCut.feed("\n");
    framedWhole.feed("\n");
    QStringList a;
    QStringList b;
    Cutter again{cutter.state ^ 0x5bd1e995u};
    pos = 0;
    while (pos < payload.size()) {
        const qsizetype length = qMin(again.pieceLength(), payload.size() - pos);
        framedCut.feed(payload.sliced(pos, length), again.draw() % 2 == 0);
        const QString broken = takeAll(framedCut, a);
        if (!broken.isEmpty())
            return broken;
        pos += length;
    }
    framedWhole.feed(payload);
    const QString broken = takeAll(framedWhole, b);
    if (!broken.isEmpty())
        return broken;
    if (framedCut.overflowed() != framedWhole.overflowed())
        return QStringLiteral("overflow depends on how the bytes were cut");
    if (a != b)
        return QStringLiteral("framed messages depend on how the bytes were cut");
    return QString();
}

} // namespace kodavci
