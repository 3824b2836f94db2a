#include "net/peer_connection.h"

#include "net/log.h"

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
            if (m_life != Life::discarded)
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
    return m_life != Life::discarded && m_socket->state() == QAbstractSocket::ConnectedState;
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
    if (m_socket->socketOption(QAbstractSocket::LowDelayOption).toInt() == 0)
        m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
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
    if (m_life != Life::open)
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
    m_sendStallTimer->stop();
    // What waits is thrown away with the connection.
    end(Ending::stoppedReading);
}

void PeerConnection::end(Ending why)
{
    if (m_life != Life::open)
        return;
    m_life = Life::ending;
    m_ending = why;
    m_socket->abort();
    scheduleDrain();
}

namespace {
// Both copies send their code as the first thing on a new connection: "!" and four different digits.
// Anything else (a web probe's "GET / HTTP/1.1" would parse as a guess) does not earn the place.
bool opensAMatch(const QString &message, const std::optional<PeerMessage> &parsed)
{
    const auto *code = parsed ? std::get_if<PeerCode>(&*parsed) : nullptr;
    // the one code rule, and written as a copy of the game writes it ("!12ab" reads as 1200)
    return code && hasFourDifferentDigits(code->code) && formatPeerMessage(*code) == message;
}
} // namespace

void PeerConnection::setFirstMessageTimeout(std::chrono::milliseconds timeout)
{
    if (hasSpoken())
        return;
    m_opening = Opening::awaitingCode;
    if (!m_firstMessageTimer) {
        m_firstMessageTimer = new QTimer(this);
        m_firstMessageTimer->setSingleShot(true);
        connect(m_firstMessageTimer, &QTimer::timeout, this, &PeerConnection::firstMessageDeadline);
    }
    m_firstMessageTimer->start(timeout);
}

void PeerConnection::requireCodeFirst()
{
    if (m_opening == Opening::any)
        m_opening = Opening::codeFirst;
}

void PeerConnection::firstMessageDeadline()
{
    if (m_opening != Opening::awaitingCode || m_life != Life::open)
        return;
    // What has come by now still counts.
    if (m_gate != Gate::held) {
        QPointer<PeerConnection> self(this);
        drain();
        if (!self || m_opening != Opening::awaitingCode || m_life != Life::open)
            return;
    }
    end(Ending::silent);
}

void PeerConnection::setHeld(bool held)
{
    if (!held) {
        m_gate = Gate::open;
        scheduleDrain();
    } else if (m_gate == Gate::open) {
        m_gate = Gate::held;
    }
}

void PeerConnection::setScreening(bool screening)
{
    if (screening && m_gate == Gate::held) {
        m_gate = Gate::screening;
        scheduleDrain();
    } else if (!screening && m_gate == Gate::screening) {
        m_gate = Gate::held;
    }
}

void PeerConnection::discard()
{
    if (m_life == Life::discarded)
        return;
    m_life = Life::discarded;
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
    if (m_life == Life::open) {
        m_life = Life::ending;
        m_ending = Ending::peerLeft;
    }
    // What the peer sent before leaving still counts.
    while (fill()) {
    }
    scheduleDrain();
}

void PeerConnection::scheduleDrain()
{
    if (m_drainQueued || m_life == Life::discarded)
        return;
    m_drainQueued = true;
    QMetaObject::invokeMethod(this, &PeerConnection::drain, Qt::QueuedConnection);
}

void PeerConnection::drain()
{
    m_drainQueued = false;
    if (m_life == Life::discarded)
        return;
    QPointer<PeerConnection> self(this);
    const auto stop = [&] { return !self || m_life == Life::discarded || m_gate != Gate::open; };
    // nothing of a connection that was not a game is handed on, only its end
    if (m_ending != Ending::notAGame) {
        // A held connection waits, unless it is screened for its code and that has not come.
        const bool screen = m_gate == Gate::screening && m_opening == Opening::awaitingCode;
        if (m_gate != Gate::open && !screen)
            return;
        if (m_opening == Opening::codeWaiting) {
            m_opening = Opening::spoken;
            emit messageReceived(m_code);
            if (stop())
                return;
        }
        QString text;
        for (;;) {
            std::optional<PeerMessage> message;
            if (m_decoder.nextMessage(text, message)) {
                if (m_opening == Opening::awaitingCode || m_opening == Opening::codeFirst) {
                    if (!opensAMatch(text, message)) {
                        // an accepted stranger's words before its code are not the match's;
                        // the one we called is no copy of the game at all
                        if (m_opening == Opening::awaitingCode)
                            continue;
                        qCInfo(lcNet) << "the peer's first message is not a code:" << text.left(40);
                        end(Ending::notAGame);
                        break;
                    }
                    if (m_firstMessageTimer)
                        m_firstMessageTimer->stop();
                    m_code = *message;
                    m_opening = Opening::codeWaiting;
                    // screened: the code waits for the connection to be let through
                    emit spoke();
                    if (stop())
                        return;
                    m_opening = Opening::spoken;
                }
                if (!message)
                    continue;
                emit messageReceived(*message);
                if (stop())
                    return;
                continue;
            }
            if (!fill())
                break;
        }
    }
    if (m_life == Life::ending) {
        m_life = Life::closed;
        emit closed();
    }
}

bool PeerConnection::fill()
{
    if (m_decoder.overflowed() || m_life == Life::discarded || m_ending == Ending::notAGame)
        return false;
    const qint64 available = m_socket->bytesAvailable();
    if (available <= 0)
        return false;
    const QByteArray chunk = m_socket->read(qMin(available, kReadChunk));
    m_decoder.feed(chunk, m_socket->bytesAvailable() == 0);
    if (m_decoder.overflowed()) {
        // A peer that sends more than a message without ending it is dropped; its
        // leaving is reported like any other.
        end(Ending::overflowed);
        return false;
    }
    return true;
}

} // namespace kodavci
