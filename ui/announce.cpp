#include "ui/announce.h"

#include <QAccessible>
#include <QEvent>
#include <QFocusEvent>
#include <QPointer>
#include <QWidget>

namespace kodavci {

namespace {

const char kOwnDescription[] = "kodavci_ownDescription";

// Puts the widget's own description back once the keyboard has moved elsewhere.
class DescriptionKeeper : public QObject {
public:
    explicit DescriptionKeeper(QWidget *widget) : QObject(widget), m_widget(widget)
    {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget && event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            // a box or a menu opening over the window takes the activation, not the place
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
                m_widget->setAccessibleDescription(m_widget->property(kOwnDescription).toString());
                m_widget->setProperty(kOwnDescription, QVariant());
                m_widget->removeEventFilter(this);
                deleteLater();
            }
        }
        return false;
    }

private:
    QWidget *m_widget;
};

} // namespace

void announceThrough(QWidget *target, const QString &text)
{
    if (!target || text.isEmpty())
        return;
    if (!target->property(kOwnDescription).isValid()) {
        target->setProperty(kOwnDescription, target->accessibleDescription());
        new DescriptionKeeper(target);
    }
    // through empty, so that an answer equal to the one before is a change as well
    if (target->accessibleDescription() == text)
        target->setAccessibleDescription(QString());
    target->setAccessibleDescription(text);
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
