#include "ui/announce.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>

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

void Announcer::sayWaiting()
{
    // a box may have opened since this was asked for: then it waits for the window's return
    if (m_waiting.isEmpty() || !m_window->isActiveWindow())
        return;
    m_last = m_waiting.join(QLatin1Char(' '));
    m_waiting.clear();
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
