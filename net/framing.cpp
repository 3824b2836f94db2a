#include "net/framing.h"

#include <cstring>

namespace kodavci {

QByteArray encodeMessage(const QString &text, Framing framing)
{
    QByteArray bytes = encodeText(text);
    bytes.replace('\r', ' ');
    bytes.replace('\n', ' ');
    if (framing == Framing::lineFeed)
        bytes.append('\n');
    return bytes;
}

void MessageDecoder::feed(QByteArrayView chunk, bool endOfRead)
{
    if (m_overflow) {
        // Nothing more is kept; what was taken goes, so a connection that lingers
        // until its owner drops it holds nothing.
        compact();
        return;
    }
    if (chunk.isEmpty())
        return;

    // Track the length of the current line across the chunk so an over-long
    // message is caught before its bytes are kept.
    const char *const begin = chunk.data();
    const char *const end = begin + chunk.size();
    const char *p = begin;
    const char *keepEnd = end;   // bytes kept: all, or those before an over-long line
    qsizetype line = m_lineLength;
    bool sawLineFeed = false;
    while (p < end) {
        const void *lf = std::memchr(p, '\n', size_t(end - p));
        const char *stop = lf ? static_cast<const char *>(lf) : end;
        line += stop - p;
        if (line > kMaxMessageBytes) {
            // The messages ended before it still count; nothing after it does.
            m_overflow = true;
            keepEnd = p;
            break;
        }
        if (!lf)
            break;
        sawLineFeed = true;
        line = 0;
        p = stop + 1;
    }

    compact();
    if (m_overflow) {
        // The over-long line may have begun in an earlier chunk: drop that part.
        if (!sawLineFeed)
            m_buffer.truncate(m_buffer.size() - m_lineLength);
        m_buffer.append(begin, keepEnd - begin);
        m_lineLength = 0;
        return;
    }
    m_buffer.append(begin, chunk.size());
    m_lineLength = line;
    if (sawLineFeed)
        m_framed = true;
    if (!m_framed && endOfRead && m_lineLength > 0) {
        // An unframed peer's read is one message: end it here. Its bytes hold no
        // line feed, so the one added cannot merge or split anything.
        m_buffer.append('\n');
        m_lineLength = 0;
        m_endedByRead = true;
    }
}

bool MessageDecoder::nextMessage(QString &text, std::optional<PeerMessage> &message)
{
    if (!next(text))
        return false;
    message = parsePeerMessage(text);
    return true;
}

bool MessageDecoder::next(QString &message)
{
    for (;;) {
        const qsizetype lf = m_buffer.indexOf('\n', m_readPos);
        if (lf < 0)
            return false;
        const qsizetype start = m_readPos;
        qsizetype length = lf - start;
        m_readPos = lf + 1;
        if (length > 0 && m_buffer.at(start + length - 1) == '\r')
            --length;
        if (length == 0)
            continue;
        message = decodeText(QByteArrayView(m_buffer.constData() + start, length));
        return true;
    }
}

bool MessageDecoder::hasCompleteLine() const
{
    return m_buffer.indexOf('\n', m_readPos) >= 0;
}

void MessageDecoder::compact()
{
    // Dropping taken bytes only once they are half the buffer keeps the cost of
    // moving the rest proportional to what was taken.
    if (m_readPos == 0)
        return;
    if (m_readPos == m_buffer.size()) {
        m_buffer.truncate(0);
        m_readPos = 0;
    } else if (m_readPos * 2 >= m_buffer.size()) {
        m_buffer.remove(0, m_readPos);
        m_readPos = 0;
    }
}

} // namespace kodavci
