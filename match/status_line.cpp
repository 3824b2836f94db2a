/*
 * Passes both speakers' texts through show(), which remembers whose text stands; reviseListening()
 * uses that, and the kind of the connection's last line, to decide whether new facts reach the
 * screen.
 */
#include "match/status_line.h"

namespace kodavci {

StatusLine::StatusLine(MatchView &screen) : m_screen(screen) {}

void StatusLine::show(Speaker who, const QString &text)
{
    // the same words again stay whose they were
    if (m_standing == Speaker::nobody || text != m_shown)
        m_standing = who;
    m_shown = text;
    m_screen.setStatusText(text);
}

void StatusLine::matchSays(const QString &text)
{
    show(Speaker::match, text);
}

void StatusLine::connectionSays(const QString &text)
{
    m_connectionLine = text;
    m_connectionKind = ConnectionLine::word;
    show(Speaker::connection, text);
}

void StatusLine::connectionListens(const QString &text)
{
    m_connectionLine = text;
    m_connectionKind = ConnectionLine::listening;
    show(Speaker::connection, text);
}

void StatusLine::reviseListening(const QString &text)
{
    // After connectionSays() the kind is word, so a late revision is dropped.
    if (m_connectionKind != ConnectionLine::listening)
        return;
    m_connectionLine = text;
    // When the match spoke last, its text stays on the screen.
    if (m_standing == Speaker::connection)
        show(Speaker::connection, text);
}

} // namespace kodavci
