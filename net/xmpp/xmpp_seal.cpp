/*
 * Turns a match's lines into authenticated ciphertext and back with libsodium. Key pairs from both
 * sides go through a key exchange into one key per direction; a SealedChannel then holds those
 * keys with the match id, the peer's address and two counters. Sealing and opening rebuild the
 * same nonce and associated data from match id and sequence number, so both ends must agree on
 * these exactly. The free functions keep no state between calls except the one-time library
 * initialisation.
 */
#include "net/xmpp/xmpp_seal.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <mutex>

namespace kodavci::xmpp {

namespace {
// Runs ahead of the libsodium work in each free function that needs it, so callers have no set-up
// order to keep. A thread arriving during the first call waits until it is done.
void initSodium()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (sodium_init() < 0)
            qFatal("libsodium could not be initialised");
    });
}

const unsigned char *bytes(const QByteArray &b)
{
    return reinterpret_cast<const unsigned char *>(b.constData());
}

using Nonce = std::array<unsigned char, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES>;

// Each direction has a key of its own, so the sequence number alone keeps nonces unique.
Nonce nonceFor(quint64 seq)
{
    Nonce n{};
    // Big-endian in the last eight bytes, the rest zero: seq 258 gives 1 in the last byte but one
    // and 2 in the last.
    for (int i = 0; i < 8; ++i)
        n[n.size() - 1 - i] = static_cast<unsigned char>(seq >> (8 * i));
    return n;
}

QByteArray associatedData(const QString &match, quint64 seq)
{
    QByteArray ad = "kodavci-line:" + match.toUtf8() + ':';
    // The number has a fixed width of eight bytes at the end, so a match id that itself contains a
    // colon can't be read two ways.
    for (int i = 7; i >= 0; --i)
        ad.append(char(seq >> (8 * i)));
    return ad;
}
} // namespace

KeyPair KeyPair::generate()
{
    initSodium();
    KeyPair k;
    k.publicKey.resize(crypto_kx_PUBLICKEYBYTES);
    k.secretKey.resize(crypto_kx_SECRETKEYBYTES);
    crypto_kx_keypair(reinterpret_cast<unsigned char *>(k.publicKey.data()),
                      reinterpret_cast<unsigned char *>(k.secretKey.data()));
    return k;
}

std::optional<SessionKeys> deriveSessionKeys(const KeyPair &own, const QByteArray &peerPublic, bool inviter)
{
    initSodium();
    if (peerPublic.size() != crypto_kx_PUBLICKEYBYTES || own.publicKey.size() != crypto_kx_PUBLICKEYBYTES
        || own.secretKey.size() != crypto_kx_SECRETKEYBYTES)
        return std::nullopt;
    SessionKeys keys;
    keys.receive.resize(crypto_kx_SESSIONKEYBYTES);
    keys.transmit.resize(crypto_kx_SESSIONKEYBYTES);
    auto *rx = reinterpret_cast<unsigned char *>(keys.receive.data());
    auto *tx = reinterpret_cast<unsigned char *>(keys.transmit.data());
    // The two calls mirror each other: the client's receive key is the server's transmit key. The
    // sides must therefore pass opposite values of inviter, or no line will open.
    const int r = inviter
        ? crypto_kx_client_session_keys(rx, tx, bytes(own.publicKey), bytes(own.secretKey), bytes(peerPublic))
        : crypto_kx_server_session_keys(rx, tx, bytes(own.publicKey), bytes(own.secretKey), bytes(peerPublic));
    if (r != 0)
        return std::nullopt;
    return keys;
}

// The result is longer than plain by the authentication tag. A key must never seal two different
// lines under one seq, since the nonce would repeat.
QByteArray sealLine(const QByteArray &key, const QString &match, quint64 seq, const QByteArray &plain)
{
    initSodium();
    const Nonce nonce = nonceFor(seq);
    const QByteArray ad = associatedData(match, seq);
    QByteArray out(plain.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES, Qt::Uninitialized);
    unsigned long long length = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(reinterpret_cast<unsigned char *>(out.data()), &length, bytes(plain),
                                               plain.size(), bytes(ad), ad.size(), nullptr, nonce.data(), bytes(key));
    out.resize(qsizetype(length));
    return out;
}

std::optional<QByteArray> openLine(const QByteArray &key, const QString &match, quint64 seq, const QByteArray &sealed)
{
    initSodium();
    // The length check also keeps the size computed below from going negative; a sealed empty line
    // is exactly one tag long and passes.
    if (key.size() != crypto_aead_xchacha20poly1305_ietf_KEYBYTES
        || sealed.size() < qsizetype(crypto_aead_xchacha20poly1305_ietf_ABYTES))
        return std::nullopt;
    const Nonce nonce = nonceFor(seq);
    const QByteArray ad = associatedData(match, seq);
    QByteArray out(sealed.size() - crypto_aead_xchacha20poly1305_ietf_ABYTES, Qt::Uninitialized);
    unsigned long long length = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char *>(out.data()), &length, nullptr,
                                                   bytes(sealed), sealed.size(), bytes(ad), ad.size(), nonce.data(),
                                                   bytes(key))
        != 0)
        return std::nullopt;
    out.resize(qsizetype(length));
    return out;
}

QString checkCode(const QByteArray &publicKeyA, const QByteArray &publicKeyB)
{
    initSodium();
    // Sorting the keys gives both sides the same input, whichever key each passes first.
    const bool aFirst = publicKeyA < publicKeyB;
    const QByteArray both = (aFirst ? publicKeyA : publicKeyB) + (aFirst ? publicKeyB : publicKeyA);
    std::array<unsigned char, 8> hash{};
    static const char kContext[] = "kodavci-check-code";
    crypto_generichash(hash.data(), hash.size(), bytes(both), both.size(),
                       reinterpret_cast<const unsigned char *>(kContext), sizeof kContext - 1);
    quint64 n = 0;
    for (unsigned char b : hash)
        n = (n << 8) | b;
    // Leading zeros are kept: n = 1234000042 leaves 42 and shows as 000042.
    return QStringLiteral("%1").arg(n % 1000000, 6, 10, QLatin1Char('0'));
}

SealedChannel::SealedChannel(QString match, QString peerJid, SessionKeys keys)
    : m_match(std::move(match)), m_peer(std::move(peerJid)), m_keys(std::move(keys))
{
}

std::pair<quint64, QByteArray> SealedChannel::seal(const QByteArray &plain)
{
    // Incremented before use, so the first line carries 1; open() refuses 0 because m_opened
    // starts there.
    const quint64 seq = ++m_sent;
    return {seq, sealLine(m_keys.transmit, m_match, seq, plain)};
}

SealedChannel::Verdict SealedChannel::open(const QString &from, const QString &match, quint64 seq,
                                           const QByteArray &sealed, QByteArray &plain)
{
    // the address's user and domain part ignore case, its resource does not
    const qsizetype slash = m_peer.indexOf(u'/');
    // Equal sizes come first so that one slash position cuts both addresses.
    if (from.size() != m_peer.size() || from.left(slash).compare(m_peer.left(slash), Qt::CaseInsensitive) != 0
        || from.mid(slash) != m_peer.mid(slash))
        return Verdict::Stranger;
    if (match != m_match)
        return Verdict::OtherMatch;
    if (seq <= m_opened)
        return Verdict::Replayed;
    std::optional<QByteArray> opened = openLine(m_keys.receive, m_match, seq, sealed);
    if (!opened)
        return Verdict::Unopened;
    // Moved only after the line has authenticated; otherwise a bad line with a huge number would
    // shut out the genuine ones after it. plain is likewise left untouched on every other verdict.
    m_opened = seq;
    plain = std::move(*opened);
    return Verdict::Opened;
}

const char *verdictName(SealedChannel::Verdict verdict)
{
    switch (verdict) {
    case SealedChannel::Verdict::Opened: return "opened";
    case SealedChannel::Verdict::Stranger: return "not from the peer";
    case SealedChannel::Verdict::OtherMatch: return "of another match";
    case SealedChannel::Verdict::Replayed: return "repeated or out of order";
    case SealedChannel::Verdict::Unopened: return "did not open";
    }
    return "?";
}

} // namespace kodavci::xmpp
