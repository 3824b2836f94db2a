#include "ui/docked_pane.h"

#include "ui/log.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMainWindow>

namespace kodavci {

DockedPane::DockedPane(QWidget *pane, QMainWindow *window) : QDockWidget(window)
{
    setObjectName(pane->objectName() + QStringLiteral("_pane"));
    // closed by its button, never floating and never moved: the main window keeps one size
    setFeatures(QDockWidget::DockWidgetClosable);
    setAllowedAreas(Qt::RightDockWidgetArea);
    setWindowTitle(pane->windowTitle());
    const bool shown = !pane->isHidden();
    pane->setParent(this, Qt::Widget);
    setWidget(pane);
    pane->installEventFilter(this);
    // side by side with the panes already docked, not stacked over them: the window grows in
    // width only as far as it must
    window->addDockWidget(Qt::RightDockWidgetArea, this, Qt::Horizontal);
    setVisible(shown);
    pane->setVisible(shown);
    // put away (hidden, not merely inside a hidden window) while it had the keyboard
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *) {
        QWidget *inside = widget();
        if (old && inside && inside->isHidden() && inside->isAncestorOf(old))
            emit keyboardLeft();
    });
    qCDebug(lcUi) << "docked as a pane:" << pane->objectName();
}

bool DockedPane::event(QEvent *event)
{
    // hidden or shown from outside (the main window's own menu of panes), the pane follows;
    // a pane already in that state returns at once, so the two never call each other again
    if (QWidget *pane = widget()) {
        if (event->type() == QEvent::HideToParent)
            pane->hide();
        else if (event->type() == QEvent::ShowToParent)
            pane->show();
    }
    return QDockWidget::event(event);
}

bool DockedPane::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == widget()) {
        switch (event->type()) {
        case QEvent::ShowToParent:
            show();
            break;
        case QEvent::HideToParent:
            hide();
            break;
        case QEvent::WindowTitleChange:
            setWindowTitle(widget()->windowTitle());
            break;
        default:
            break;
        }
    }
    return QDockWidget::eventFilter(watched, event);
}

void DockedPane::closeEvent(QCloseEvent *event)
{
    // the title bar's close button closes the pane as its own window's did, and the pane
    // decides; closed, it hides and the dock with it
    event->ignore();
    if (QWidget *pane = widget())
        pane->close();
}

} // namespace kodavci
