// The sealing of a match's lines, end to end: the servers on the way carry only ciphertext.
// The invitation and the answer each carry an X25519 public key; both sides derive one key per
// direction (the inviter is the key exchange's client), and every line is sealed with
// XChaCha20-Poly1305, its sequence number in the nonce and, with the match id, in the
// associated data, so a line can be neither moved to another match nor replayed as another.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace kodavci::xmpp {

struct KeyPair {
    QByteArray publicKey;  // 32 bytes
    QByteArray secretKey;  // 32 bytes
    static KeyPair generate();
};

struct SessionKeys {
    QByteArray receive;
    QByteArray transmit;
};

// Nothing for a peer key that is not one (wrong length, or a point the exchange refuses).
std::optional<SessionKeys> deriveSessionKeys(const KeyPair &own, const QByteArray &peerPublic, bool inviter);

QByteArray sealLine(const QByteArray &key, const QString &match, quint64 seq, const QByteArray &plain);
// Nothing when the line does not open with that key, match and sequence number.
std::optional<QByteArray> openLine(const QByteArray &key, const QString &match, quint64 seq, const QByteArray &sealed);

// Six digits from both public keys, the same on both sides whichever invited.
QString checkCode(const QByteArray &publicKeyA, const QByteArray &publicKeyB);

// The lines of one match between two full addresses, one direction each way.
class SealedChannel {
public:
    enum class Verdict { Opened, Stranger, OtherMatch, Replayed, Unopened };

    SealedChannel(QString match, QString peerJid, SessionKeys keys);

    const QString &match() const { return m_match; }
    const QString &peerJid() const { return m_peer; }

    // The next line out: its sequence number and sealed bytes.
    std::pair<quint64, QByteArray> seal(const QByteArray &plain);
    // A line in. Only the peer's full address, this match and a sequence number past the last
    // opened one are tried; a line that opens moves the window on, one that does not leaves it.
    Verdict open(const QString &from, const QString &match, quint64 seq, const QByteArray &sealed, QByteArray &plain);

private:
    QString m_match;
    QString m_peer;
    SessionKeys m_keys;
    quint64 m_sent = 0;
    quint64 m_opened = 0;
};

const char *verdictName(SealedChannel::Verdict verdict);

} // namespace kodavci::xmpp
