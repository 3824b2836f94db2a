/*
 * Shows the guesses of one side as lines of text and presents them to screen readers as a list.
 * Each line is kept twice, as a string in m_lines and as a text block of the document, and both
 * use the same index; appendLine and clearLines keep the two in step. The accessible classes read
 * the board through that index whenever they are asked. Moving the current line, by a key or by a
 * new guess, scrolls it into view and, while the board has the keyboard, sends a focus event for
 * it.
 */
#include "ui/board_view.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>

namespace kodavci {

namespace {

// the frame's width on each side, as the style's sunken frame
constexpr int kFrame = 2;

// One line of a board. It holds no text of its own: it reads the board each time, so it stays
// right however the board changes, and is invalid once its line is gone.
class BoardLineAccessible : public QAccessibleInterface {
public:
    BoardLineAccessible(BoardView *board, int index) : m_board(board), m_index(index) {}

    // The pointer turns null when the board is destroyed. As the index is fixed, a line gone after
    // clearLines becomes valid again once the board has grown back to that index, and then reads
    // the new text there.
    bool isValid() const override { return m_board && m_index < m_board->lineCount(); }
    // A line has no QObject behind it, so its window and parent are found through the board.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override
    {
        QAccessibleInterface *p = parent();
        return p ? p->window() : nullptr;
    }
    QAccessibleInterface *parent() const override
    {
        return m_board ? QAccessible::queryAccessibleInterface(m_board.data()) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && isValid())
            return m_board->spokenLine(m_index);
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.readOnly = true;
        s.selectable = true;
        s.focusable = true;
        if (isValid() && m_board->currentLine() == m_index) {
            s.selected = true;
            s.focused = m_board->hasFocus();
        }
        if (!m_board || !m_board->isVisible())
            s.invisible = true;
        return s;
    }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        // Block number and line index are the same, as appendLine writes one block for each line.
        const QTextBlock block = m_board->document()->findBlockByNumber(m_index);
        QRect r = m_board->document()->documentLayout()->blockBoundingRect(block).toRect();
        // The layout gives document coordinates; taking off the scroll position gives those of the
        // viewport, which are then mapped to the screen. A line at 120 with the bar at 100 lies 20
        // below the viewport's top.
        r.translate(0, -m_board->verticalScrollBar()->value());
        r.moveTopLeft(m_board->viewport()->mapToGlobal(r.topLeft()));
        return r;
    }

private:
    QPointer<BoardView> m_board;
    int m_index;
};

// The board as a list of its lines.
class BoardAccessible : public QAccessibleWidget {
public:
    explicit BoardAccessible(BoardView *board) : QAccessibleWidget(board, QAccessible::List) {}
    ~BoardAccessible() override
    {
        // The lines were registered in child(), so they are removed here, along with the list that
        // handed them out.
        for (QAccessible::Id id : std::as_const(m_lines))
            QAccessible::deleteAccessibleInterface(id);
    }

    BoardView *board() const { return static_cast<BoardView *>(widget()); }

    int childCount() const override { return board()->lineCount(); }
    // Line interfaces are made on first request and kept by index, so asking twice gives the same
    // object. They are not dropped when the board is cleared; the range check hides those beyond
    // the current count.
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        auto it = m_lines.constFind(index);
        if (it != m_lines.constEnd())
            return QAccessible::accessibleInterface(*it);
        auto *line = new BoardLineAccessible(board(), index);
        m_lines.insert(index, QAccessible::registerAccessibleInterface(line));
        return line;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Searches the interfaces handed out so far. One whose line has since been cleared gives
        // -1, though it is still in the table.
        for (auto it = m_lines.constBegin(); it != m_lines.constEnd(); ++it) {
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key() < childCount() ? it.key() : -1;
        }
        return -1;
    }
    QAccessibleInterface *focusChild() const override
    {
        // On an empty board the current line is -1, for which child() returns null.
        return board()->hasFocus() ? child(board()->currentLine()) : nullptr;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        for (int i = 0; i < childCount(); ++i) {
            QAccessibleInterface *line = child(i);
            if (line && line->rect().contains(x, y))
                return line;
        }
        return nullptr;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        return s;
    }

private:
    // Line index to registered id; mutable because the const child() fills it.
    mutable QHash<int, QAccessible::Id> m_lines;
};

// Returns null for other classes, which leaves them to the other factories. The class name check
// is what makes the cast to BoardView valid.
QAccessibleInterface *boardFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("kodavci::BoardView") && object && object->isWidgetType())
        return new BoardAccessible(static_cast<BoardView *>(object));
    return nullptr;
}

} // namespace

void BoardView::installAccessibility()
{
    // Each board's constructor comes through here, but the initialiser of the static runs once, so
    // the factory is installed a single time.
    static const bool installed = [] {
        QAccessible::installFactory(boardFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

BoardView::BoardView(QWidget *parent) : QTextEdit(parent)
{
    installAccessibility();
    setReadOnly(true);
    setTextInteractionFlags(Qt::NoTextInteraction);
    // reached by Tab, never by a click: a click on a board goes to the guess box
    setFocusPolicy(Qt::TabFocus);
    setTabChangesFocus(true);
    // the frame is painted here, in the margins the style's frame took
    setFrameShape(QFrame::NoFrame);
    // Keeps the viewport, which would cover the frame, off the outer two pixels.
    setViewportMargins(kFrame, kFrame, kFrame, kFrame);
}

bool BoardView::event(QEvent *event)
{
    // Caught here and not in paintEvent, which in a scroll area paints the viewport; the frame
    // lies outside that, on the board itself. The base class goes first so that the frame ends up
    // on top.
    const bool handled = QTextEdit::event(event);
    if (event->type() == QEvent::Paint)
        paintFrame();
    return handled;
}

void BoardView::paintFrame()
{
    // Whole logical pixels filled, not lines stroked: a stroke centred on the edge falls half
    // outside the board and, at a fractional scale, a whole device pixel of it is cut off.
    QPainter p(this);
    const QRect r = rect();
    QColor outerTopLeft = palette().color(QPalette::Mid);
    QColor innerTopLeft = palette().color(QPalette::Dark);
    QColor outerBottomRight = palette().color(QPalette::Light);
    QColor innerBottomRight = palette().color(QPalette::Midlight);
    if (hasFocus())
        outerTopLeft = innerTopLeft = outerBottomRight = innerBottomRight = palette().color(QPalette::Highlight);
    // Each pass draws a ring one pixel thick, the second one pixel further in: on a board 100 wide
    // the top rows are 100 and then 98 long.
    for (int i = 0; i < kFrame; ++i) {
        const QColor &topLeft = i == 0 ? outerTopLeft : innerTopLeft;
        const QColor &bottomRight = i == 0 ? outerBottomRight : innerBottomRight;
        p.fillRect(QRect(r.left() + i, r.top() + i, r.width() - 2 * i, 1), topLeft);
        p.fillRect(QRect(r.left() + i, r.top() + i, 1, r.height() - 2 * i), topLeft);
        p.fillRect(QRect(r.left() + i, r.bottom() - i, r.width() - 2 * i, 1), bottomRight);
        // Starts a pixel lower, so the top right corner keeps the top colour. The bottom left
        // corner takes the bottom colour, as that row is filled after the left side.
        p.fillRect(QRect(r.right() - i, r.top() + i + 1, 1, r.height() - 2 * i - 1), bottomRight);
    }
}

QString BoardView::spokenLine(int index) const
{
    if (index < 0 || index >= m_lines.size())
        return {};
    // Four parts are number, code, plus and minus; the written number is passed over for the
    // index. At index 10, "1 5678 0 2" reads "guess 11: 5678, 0 plus, 2 minus". A line with
    // another count of parts is read as it stands, with its spaces collapsed.
    const QStringList parts = m_lines[index].split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return m_lines[index].simplified();
    return tr("guess %1: %2, %3 plus, %4 minus").arg(index + 1).arg(parts[1], parts[2], parts[3]);
}

void BoardView::appendLine(const QString &line)
{
    // Stored before the events below are sent, so that a screen reader asking for the new child
    // finds it within the line count.
    m_lines.append(line);
    // written at the end through a cursor of its own: the board's cursor, which a screen reader
    // would be told about, stays where it is
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    // An empty document already has one block, which the first line fills. A break before that
    // line would shift every block number by one against m_lines.
    if (m_lines.size() > 1)
        end.insertBlock();
    end.insertText(line);
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    const int index = int(m_lines.size()) - 1;
    if (QAccessible::isActive()) {
        QAccessibleEvent added(this, QAccessible::ObjectCreated);
        added.setChild(index);
        QAccessible::updateAccessibility(&added);
    }
    // the newest line is the one to hear
    setCurrent(index);
}

void BoardView::clearLines()
{
    // Noted before the list is emptied, so clearing an empty board sends no event.
    const bool hadLines = !m_lines.isEmpty();
    m_lines.clear();
    m_current = -1;
    clear();
    if (hadLines && QAccessible::isActive()) {
        QAccessibleEvent emptied(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&emptied);
    }
}

void BoardView::setCurrent(int index)
{
    if (index < 0 || index >= m_lines.size())
        return;
    m_current = index;
    // the line shown, as far as the board can show it
    const QTextBlock block = document()->findBlockByNumber(index);
    const QRectF r = document()->documentLayout()->blockBoundingRect(block);
    QScrollBar *bar = verticalScrollBar();
    // Scrolls no further than needed: a line above the view goes to its top, one below to its
    // bottom. With a view 100 high and the bar at 0, a line from 110 to 125 moves the bar to 25.
    if (r.top() < bar->value())
        bar->setValue(int(r.top()));
    else if (r.bottom() > bar->value() + viewport()->height())
        bar->setValue(int(r.bottom()) - viewport()->height());
    announceCurrent();
}

void BoardView::announceCurrent()
{
    // Without the keyboard on the board nothing is sent, so a guess arriving while the player
    // types elsewhere does not pull the reader's focus here.
    if (!hasFocus() || m_current < 0 || !QAccessible::isActive())
        return;
    QAccessibleEvent focus(this, QAccessible::Focus);
    // Points the event at the line; without a child it would speak of the board as a whole.
    focus.setChild(m_current);
    QAccessible::updateAccessibility(&focus);
}

void BoardView::keyPressEvent(QKeyEvent *event)
{
    const int last = int(m_lines.size()) - 1;
    int to = m_current;
    switch (event->key()) {
    case Qt::Key_Up: to = m_current - 1; break;
    case Qt::Key_Down: to = m_current + 1; break;
    case Qt::Key_Home: to = 0; break;
    case Qt::Key_End: to = last; break;
    case Qt::Key_PageUp: to = m_current - 5; break;
    case Qt::Key_PageDown: to = m_current + 5; break;
    default: QTextEdit::keyPressEvent(event); return;
    }
    // Accepted even on an empty board, so these keys do not go on to the parent widget.
    event->accept();
    if (last < 0)
        return;
    // Steps past an end stop there: with 8 lines and the current one at 5, Page Down asks for 10
    // and gets 7. The return above is needed, as clamp must not be given an upper bound below the
    // lower. At an end the same line is announced again.
    setCurrent(std::clamp(to, 0, last));
}

void BoardView::focusOutEvent(QFocusEvent *event)
{
    QTextEdit::focusOutEvent(event);
    // Repaints the board, as the frame's colour depends on the focus.
    update();
}

void BoardView::focusInEvent(QFocusEvent *event)
{
    QTextEdit::focusInEvent(event);
    update();
    // Tab arrives on the newest line, or on the line left last
    if (m_current < 0 && !m_lines.isEmpty())
        m_current = int(m_lines.size()) - 1;
    // Queued, so the line is announced after the focus change itself has been dealt with.
    // announceCurrent tests the focus again when it runs, and stays silent if the keyboard has
    // moved on by then.
    if (m_current >= 0)
        QMetaObject::invokeMethod(this, &BoardView::announceCurrent, Qt::QueuedConnection);
}

void BoardView::changeEvent(QEvent *event)
{
    // the lines are read in the language of the moment
    if (event->type() == QEvent::LanguageChange && QAccessible::isActive()) {
        // No text needs rebuilding: spokenLine translates at each request, so it is enough to tell
        // the reader that names have changed.
        QAccessibleEvent names(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&names);
    }
    QTextEdit::changeEvent(event);
}

} // namespace kodavci
