#include "net/peer_connection.h"

#include "match/peer_message.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>

namespace kodavci {

namespace {
constexpr qint64 kReadChunk = 4096;
}

PeerConnection::PeerConnection(QTcpSocket *socket, QObject *parent)
    : QObject(parent), m_socket(socket)
{
    m_socket->setParent(this);
    m_socket->setReadBufferSize(kSocketBufferBytes);
    m_sendStallTimer = new QTimer(this);
    m_sendStallTimer->setSingleShot(true);
    m_sendStallTimer->setInterval(kSendStallTimeout);
    connect(m_sendStallTimer, &QTimer::timeout, this, &PeerConnection::dropForNotReading);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &PeerConnection::onBytesWritten);
    connect(m_socket, &QTcpSocket::readyRead, this, &PeerConnection::onReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, &PeerConnection::onDisconnected);
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        // A peer that closes its end is a disconnect, not an error.
        if (error == QAbstractSocket::RemoteHostClosedError)
            return;
        const QString detail = m_socket->errorString();
        QMetaObject::invokeMethod(this, [this, detail] {
            if (!m_discarded)
                emit errorOccurred(detail);
        }, Qt::QueuedConnection);
    });
}

PeerConnection::~PeerConnection()
{
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

bool PeerConnection::isConnected() const
{
    return !m_discarded && m_socket->state() == QAbstractSocket::ConnectedState;
}

void PeerConnection::send(const QString &text)
{
    if (!isConnected())
        return;
    // Until the peer has said anything the line feed goes out: the first message is
    // our code, of which a peer that does not frame reads the four digits after
    // "!" only, while a peer that frames learns from it that we do.
    if (!m_decoder.peerSendsBare()) {
        m_socket->write(encodeMessage(text, Framing::lineFeed));
        checkSendBuffer();
        return;
    }
    // Such a peer takes one read as one message: each goes out in a write of its
    // own and at once, not gathered with the next one.
    if (!m_lowDelay) {
        m_lowDelay = true;
        m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    }
    m_socket->write(encodeMessage(text, Framing::bare));
    m_socket->flush();
    checkSendBuffer();
}

void PeerConnection::setSendLimits(qint64 maxUnsentBytes, std::chrono::milliseconds stallTimeout)
{
    m_maxUnsentBytes = maxUnsentBytes;
    m_sendStallTimer->setInterval(stallTimeout);
}

void PeerConnection::checkSendBuffer()
{
    if (m_gone || m_discarded)
        return;
    // What the system would not take yet waits here, in memory: a peer that does not read
    // would make it grow without end.
    if (m_socket->bytesToWrite() > m_maxUnsentBytes) {
        dropForNotReading();
        return;
    }
    if (m_socket->bytesToWrite() > 0 && !m_sendStallTimer->isActive())
        m_sendStallTimer->start();
}

void PeerConnection::onBytesWritten()
{
    // Some of it went: the time runs again for the rest.
    if (m_socket->bytesToWrite() > 0)
        m_sendStallTimer->start();
    else
        m_sendStallTimer->stop();
}

void PeerConnection::dropForNotReading()
{
    if (m_gone || m_discarded)
        return;
    m_sendStallTimer->stop();
    m_stoppedReading = true;
    m_gone = true;
    // What waits is thrown away with the connection.
    m_socket->abort();
    scheduleDrain();
}

namespace {
// Both copies send their code as the first thing on a new connection: "!" and four different digits.
// Anything else (a web probe's "GET / HTTP/1.1" would parse as a guess) does not earn the place.
bool opensAMatch(const QString &message)
{
    const std::optional<PeerMessage> parsed = parsePeerMessage(message);
    const auto *code = parsed ? std::get_if<PeerCode>(&*parsed) : nullptr;
    // the one code rule, and written as a copy of the game writes it ("!12ab" reads as 1200)
    return code && hasFourDifferentDigits(code->code) && formatPeerMessage(*code) == message;
}
} // namespace

void PeerConnection::setFirstMessageTimeout(std::chrono::milliseconds timeout)
{
    if (m_spoken)
        return;
    if (!m_firstMessageTimer) {
        m_firstMessageTimer = new QTimer(this);
        m_firstMessageTimer->setSingleShot(true);
        connect(m_firstMessageTimer, &QTimer::timeout, this, &PeerConnection::firstMessageDeadline);
    }
    m_firstMessageTimer->start(timeout);
}

void PeerConnection::firstMessageDeadline()
{
    if (m_spoken || m_discarded || m_gone)
        return;
    // What has come by now still counts.
    if (!m_held || m_screening) {
        QPointer<PeerConnection> self(this);
        drain();
        if (!self || m_spoken || m_discarded || m_gone)
            return;
    }
    m_gone = true;
    m_socket->abort();
    scheduleDrain();
}

void PeerConnection::setHeld(bool held)
{
    m_held = held;
    if (!held)
        scheduleDrain();
}

void PeerConnection::setScreening(bool screening)
{
    m_screening = screening;
    if (screening)
        scheduleDrain();
}

void PeerConnection::discard()
{
    if (m_discarded)
        return;
    m_discarded = true;
    m_socket->disconnect(this);
    m_socket->flush();
    m_socket->abort();
    deleteLater();
}

void PeerConnection::onReadyRead()
{
    // Read what has come as one read, unless whole messages still wait: then
    // the bytes stay in the socket, whose buffer is bounded.
    while (!m_decoder.hasCompleteLine() && fill()) {
    }
    scheduleDrain();
}

void PeerConnection::onDisconnected()
{
    m_gone = true;
    // What the peer sent before leaving still counts.
    while (fill()) {
    }
    scheduleDrain();
}

void PeerConnection::scheduleDrain()
{
    if (m_drainQueued || m_discarded)
        return;
    m_drainQueued = true;
    QMetaObject::invokeMethod(this, &PeerConnection::drain, Qt::QueuedConnection);
}

void PeerConnection::drain()
{
    m_drainQueued = false;
    if (m_discarded)
        return;
    // A held connection waits, unless it is screened for its code and that has not come.
    const bool screen = m_held && m_screening && !m_spoken && m_firstMessageTimer;
    if (m_held && !screen)
        return;
    QPointer<PeerConnection> self(this);
    if (m_codeWaiting) {
        m_codeWaiting = false;
        emit messageReceived(m_code);
        if (!self || m_discarded || m_held)
            return;
    }
    QString message;
    for (;;) {
        if (m_decoder.next(message)) {
            if (!m_spoken && m_firstMessageTimer) {
                // an accepted stranger's words before its code are not the match's
                if (!opensAMatch(message))
                    continue;
                m_spoken = true;
                m_firstMessageTimer->stop();
                if (m_held) {
                    // screened: the code waits for the connection to be let through
                    m_code = message;
                    m_codeWaiting = true;
                    emit spoke();
                    return;
                }
                emit spoke();
                if (!self || m_discarded)
                    return;
                if (m_held) {
                    m_code = message;
                    m_codeWaiting = true;
                    return;
                }
            }
            emit messageReceived(message);
            if (!self || m_discarded || m_held)
                return;
            continue;
        }
        if (!fill())
            break;
    }
    if (m_gone && !m_closedEmitted) {
        m_closedEmitted = true;
        emit closed();
    }
}

bool PeerConnection::fill()
{
    if (m_decoder.overflowed() || m_discarded)
        return false;
    const qint64 available = m_socket->bytesAvailable();
    if (available <= 0)
        return false;
    const QByteArray chunk = m_socket->read(qMin(available, kReadChunk));
    m_decoder.feed(chunk, m_socket->bytesAvailable() == 0);
    if (m_decoder.overflowed()) {
        // A peer that sends more than a message without ending it is dropped; its
        // leaving is reported like any other.
        m_gone = true;
        m_socket->abort();
        scheduleDrain();
        return false;
    }
    return true;
}

} // namespace kodavci
