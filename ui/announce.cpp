#include "ui/announce.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <algorithm>
#include <limits>

namespace kodavci {

namespace {

class AnnouncerAccessible : public QAccessibleWidget {
public:
    explicit AnnouncerAccessible(QWidget *w) : QAccessibleWidget(w, QAccessible::Notification) {}
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<Announcer *>(widget())->lastText();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *announcerFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("kodavci::Announcer") && object && object->isWidgetType())
        return new AnnouncerAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

Announcer::Announcer(QWidget *window) : QWidget(window), m_window(window)
{
    static const bool installed = [] {
        QAccessible::installFactory(announcerFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setObjectName(QStringLiteral("announcer"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 1, 1);
    hide();
    window->installEventFilter(this);
    m_elapsed.start();
    m_chatTimer.setSingleShot(true);
    connect(&m_chatTimer, &QTimer::timeout, this, &Announcer::sayChat);
}

void Announcer::announce(const QString &text)
{
    if (text.isEmpty())
        return;
    m_waiting << text;
    // a window left in the background for long says only its latest news when it is back
    constexpr qsizetype kMostWaiting = 4;
    if (m_waiting.size() > kMostWaiting)
        m_waiting.remove(0, m_waiting.size() - kMostWaiting);
    if (m_window->isActiveWindow())
        // after what the same turn of the event loop still changes, the focus included
        QMetaObject::invokeMethod(this, &Announcer::sayWaiting, Qt::QueuedConnection);
}

Announcer *Announcer::of(QWidget *window)
{
    return window ? window->findChild<Announcer *>(QStringLiteral("announcer"), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

void Announcer::announceChatLine(const QString &line, int count)
{
    if (line.isEmpty() || count <= 0)
        return;
    m_chatCount = int(std::min<qint64>(qint64(m_chatCount) + count, std::numeric_limits<int>::max()));
    m_chatNewest = line;
    scheduleChat();
}

void Announcer::scheduleChat()
{
    if (m_chatCount == 0 || m_chatTimer.isActive())
        return;
    const qint64 now = m_elapsed.elapsed();
    qint64 at = now;
    if (m_wordsSaidAt >= 0)
        at = std::max(at, m_wordsSaidAt + m_chatInterval);
    if (m_chatSaidAt >= 0)
        at = std::max(at, m_chatSaidAt + m_chatInterval);
    // queued even when due now: the lines of this turn of the event loop go together
    m_chatTimer.start(int(at - now));
}

void Announcer::sayChat()
{
    // a box over the window: the lines wait for the window's return, with its other news
    if (m_chatCount == 0 || !m_window->isActiveWindow())
        return;
    const qint64 now = m_elapsed.elapsed();
    if ((m_wordsSaidAt >= 0 && now < m_wordsSaidAt + m_chatInterval)
        || (m_chatSaidAt >= 0 && now < m_chatSaidAt + m_chatInterval)) {
        scheduleChat();
        return;
    }
    const QString text = m_chatCount == 1
        ? tr("The opponent wrote: %1").arg(m_chatNewest)
        : tr("%1 new lines, the newest: %2").arg(m_chatCount).arg(m_chatNewest);
    m_chatCount = 0;
    m_chatNewest.clear();
    m_chatSaidAt = now;
    say(text);
}

void Announcer::sayWaiting()
{
    // a box may have opened since this was asked for: then it waits for the window's return
    if (m_waiting.isEmpty() || !m_window->isActiveWindow())
        return;
    const QString text = m_waiting.join(QLatin1Char(' '));
    m_waiting.clear();
    m_wordsSaidAt = m_elapsed.elapsed();
    // chat lines due now would cut these words short: they come an interval later
    if (m_chatTimer.isActive()) {
        m_chatTimer.stop();
        scheduleChat();
    }
    say(text);
}

void Announcer::say(const QString &text)
{
    m_last = text;
    // appearing is what is read out: hidden first, so every text appears
    hide();
    setAccessibleName(m_last);
    show();
}

bool Announcer::eventFilter(QObject *watched, QEvent *event)
{
    // Back from a box or a dialog the keyboard is where it was, so nothing would be said of it:
    // its place is said again, then what waited, which is the last word.
    if (watched == m_window && event->type() == QEvent::ActivationChange && m_window->isActiveWindow()) {
        QMetaObject::invokeMethod(this, [this] {
            reannounceFocus(m_window);
            sayWaiting();
            scheduleChat();
        }, Qt::QueuedConnection);
    }
    return false;
}

void reannounceFocus(QWidget *window)
{
    if (!window || !QAccessible::isActive())
        return;
    QWidget *focus = window->focusWidget();
    if (!focus || !focus->isVisible() || !window->isActiveWindow())
        return;
    QAccessibleEvent event(focus, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

} // namespace kodavci
