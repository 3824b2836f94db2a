// The status bar's text: one line, fitted to the bar's width as it changes; the window keeps
// its size whatever the text. What does not fit is cut where it matters least: the last
// sentence often says whose turn it is or what to do next, so it stays whole and the text
// before it is cut instead. What is cut is not lost: the line turns over to it after a while,
// one line at a time, and back, so an address or a long remark is read without pointing at
// it. The whole text stays in the tooltip, in its own order, and for screen readers.
#pragma once

#include <QFontMetrics>
#include <QLabel>
#include <QStringList>
#include <QTimer>

namespace kodavci {

// The lines shown in turn for text in room pixels: line breaks become separators; the first is
// cut with an ellipsis where the text is too long, and what it leaves out follows, wrapped at
// spaces, each line starting with an ellipsis. One line when the text fits.
QStringList fitStatusPages(const QString &text, const QFontMetrics &metrics, int room);

class StatusLabel : public QLabel {
public:
    explicit StatusLabel(QWidget *parent = nullptr);
    void setStatus(const QString &text);
    QString status() const { return m_status; }
    // the lines shown in turn; one when the text fits
    QStringList pages() const { return m_pages; }
    // how long the first line stands and each line after it, in milliseconds
    void setPageTimes(int firstMs, int nextMs);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refit();
    void showPage(int page);
    QString m_status;
    QStringList m_pages;
    int m_page = 0;
    int m_firstMs = 6000;
    int m_nextMs = 4000;
    QTimer m_turn;
};

} // namespace kodavci
