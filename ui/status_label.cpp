#include "ui/status_label.h"

#include <QRegularExpression>
#include <algorithm>

namespace kodavci {

namespace {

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

} // namespace

QString fitStatusLine(const QString &text, const QFontMetrics &metrics, int room)
{
    const QString line = oneLine(text);
    if (metrics.horizontalAdvance(line) <= room)
        return line;
    const int end = lastSentenceEnd(line);
    if (end > 0) {
        const QString tail = line.mid(end + 1);
        // the start keeps what room is left, its first letters at least, so the line still
        // says what it is about
        const int head = metrics.horizontalAdvance(line.left(4) + QChar(0x2026));
        const int tailWidth = metrics.horizontalAdvance(tail);
        if (tailWidth + head <= room)
            return metrics.elidedText(line.left(end + 1), Qt::ElideRight, room - tailWidth) + tail;
    }
    return metrics.elidedText(line, Qt::ElideRight, room);
}

StatusLabel::StatusLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setFrameShape(QFrame::NoFrame);
    // a long status text is cut at the window's edge; it never widens the window
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setMinimumWidth(1);
}

void StatusLabel::setStatus(const QString &text)
{
    m_status = text;
    refit();
}

void StatusLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    refit();
}

void StatusLabel::refit()
{
    const QString shown = fitStatusLine(m_status, fontMetrics(), std::max(1, contentsRect().width()));
    setText(shown);
    setToolTip(shown == oneLine(m_status) ? QString() : m_status);
    setAccessibleDescription(m_status);
}

} // namespace kodavci
