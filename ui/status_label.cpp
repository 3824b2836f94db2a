#include "ui/status_label.h"

#include <QRegularExpression>
#include <algorithm>

namespace kodavci {

namespace {

const QChar kEllipsis(0x2026);

// the last ". " or "; " that ends a sentence ("2. guess" is a number, not an end); -1: none
int lastSentenceEnd(const QString &line)
{
    for (int i = int(line.size()) - 2; i > 0; --i) {
        const QChar c = line.at(i);
        if ((c == QLatin1Char('.') || c == QLatin1Char(';')) && line.at(i + 1) == QLatin1Char(' ')
            && !line.at(i - 1).isDigit())
            return i;
    }
    return -1;
}

// a text's line breaks become separators
QString oneLine(const QString &text)
{
    QStringList lines = text.split(QRegularExpression(QStringLiteral("[\\r\\n]+")), Qt::SkipEmptyParts);
    for (QString &line : lines)
        line = line.trimmed();
    lines.removeAll(QString());
    return lines.join(QStringLiteral("  \u00b7  "));
}

// How much of part stays before an ellipsis in room: whole words where one fits, else as many
// letters as fit; 0 when not even one does.
int keptLength(const QString &part, const QFontMetrics &metrics, int room)
{
    int kept = 0;
    for (int i = 1; i <= part.size(); ++i) {
        if (i < part.size() && part.at(i) != QLatin1Char(' '))
            continue;
        const QString words = part.left(i).trimmed();
        if (metrics.horizontalAdvance(words + kEllipsis) > room)
            break;
        kept = int(words.size());
    }
    if (kept > 0)
        return kept;
    const QString letters = metrics.elidedText(part, Qt::ElideRight, room);
    return letters.endsWith(kEllipsis) ? int(letters.size()) - 1 : int(letters.size());
}

// where what is left out begins: at the start of the word the cut fell in, so it reads whole
int restStart(const QString &part, int kept)
{
    if (kept <= 0 || kept >= part.size() || part.at(kept) == QLatin1Char(' '))
        return kept;
    const int space = int(part.lastIndexOf(QLatin1Char(' '), kept - 1));
    return space < 0 ? 0 : space + 1;
}

// text wrapped at spaces into lines of room, each starting with an ellipsis
QStringList wrapped(const QString &text, const QFontMetrics &metrics, int room)
{
    const int width = room - metrics.horizontalAdvance(kEllipsis);
    QStringList lines;
    QString line;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
            lines << line;
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.isEmpty())
        lines << line;
    // a word wider than the whole line is cut at its end
    for (QString &l : lines)
        l = kEllipsis + metrics.elidedText(l, Qt::ElideRight, width);
    return lines;
}

} // namespace

QStringList fitStatusPages(const QString &text, const QFontMetrics &metrics, int room)
{
    const QString line = oneLine(text);
    if (metrics.horizontalAdvance(line) <= room)
        return {line};
    QString first;
    QString left;
    const int end = lastSentenceEnd(line);
    const QString tail = end > 0 ? line.mid(end + 1) : QString();
    // the start keeps what room is left, its first letters at least, so the line still says
    // what it is about
    const int head = metrics.horizontalAdvance(line.left(4) + kEllipsis);
    const int tailWidth = metrics.horizontalAdvance(tail);
    if (end > 0 && tailWidth + head <= room) {
        const QString before = line.left(end + 1);
        const int kept = keptLength(before, metrics, room - tailWidth);
        first = before.left(kept) + kEllipsis + tail;
        left = before.mid(restStart(before, kept));
    } else {
        const int kept = keptLength(line, metrics, room);
        first = line.left(kept) + kEllipsis;
        left = line.mid(restStart(line, kept));
    }
    return QStringList{first} + wrapped(left, metrics, room);
}

StatusLabel::StatusLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setFrameShape(QFrame::NoFrame);
    // a long status text is cut at the window's edge; it never widens the window
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setMinimumWidth(1);
    m_turn.setSingleShot(true);
    connect(&m_turn, &QTimer::timeout, this, [this] { showPage((m_page + 1) % int(m_pages.size())); });
}

void StatusLabel::setStatus(const QString &text)
{
    m_status = text;
    m_page = 0;
    refit();
}

void StatusLabel::setPageTimes(int firstMs, int nextMs)
{
    m_firstMs = firstMs;
    m_nextMs = nextMs;
    refit();
}

void StatusLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    refit();
}

void StatusLabel::refit()
{
    m_pages = fitStatusPages(m_status, fontMetrics(), std::max(1, contentsRect().width()));
    setToolTip(m_pages.size() == 1 && m_pages.constFirst() == oneLine(m_status) ? QString() : m_status);
    setAccessibleDescription(m_status);
    showPage(m_page < m_pages.size() ? m_page : 0);
}

void StatusLabel::showPage(int page)
{
    m_page = page;
    setText(m_pages.at(page));
    if (m_pages.size() > 1)
        m_turn.start(page == 0 ? m_firstMs : m_nextMs);
    else
        m_turn.stop();
}

} // namespace kodavci
