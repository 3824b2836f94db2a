// The status bar's text: one line, fitted to the bar's width as it changes. What does not fit
// is cut where it matters least: the last sentence often says whose turn it is or what to do
// next, so it stays whole and the text before it is cut instead. The whole text stays in the
// tooltip and for screen readers.
#pragma once

#include <QFontMetrics>
#include <QLabel>

namespace kodavci {

// The line shown for text in room pixels: line breaks become separators; cut with an ellipsis
// where it is too long.
QString fitStatusLine(const QString &text, const QFontMetrics &metrics, int room);

class StatusLabel : public QLabel {
public:
    explicit StatusLabel(QWidget *parent = nullptr);
    void setStatus(const QString &text);
    QString status() const { return m_status; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refit();
    QString m_status;
};

} // namespace kodavci
