/*
 * Turns a topic or a context number into the address of an anchor in one of two built-in pages,
 * and shows it in a single shared window. The static open functions fetch that window, creating it
 * on first use, load the address, fit the window to the screen and bring it to the front. Closing
 * only hides it, so its page and position are still there next time.
 */
#include "ui/help_window.h"

#include "core/version.h"
#include "ui/pictures.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QDesktopServices>
#include <QKeySequence>
#include <QPointer>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace kodavci {

QString helpTopicForLanguage(TLanguage language)
{
    return language == TLanguage::turkish ? QStringLiteral("Contents011")
                                          : QStringLiteral("Contents001");
}

QString helpUrlForTopic(const QString &topic)
{
    // Any topic but "Contents011" falls to the English page; that one gives
    // "qrc:/help/help_tr.html#Contents011".
    const bool turkish = topic == QLatin1String("Contents011");
    return QStringLiteral("qrc:/help/help_%1.html#%2")
        .arg(turkish ? QStringLiteral("tr") : QStringLiteral("en"), topic);
}

QString helpUrlForContext(TLanguage language, int context)
{
    return QStringLiteral("qrc:/help/help_%1.html#context%2")
        .arg(language == TLanguage::turkish ? QStringLiteral("tr") : QStringLiteral("en"))
        .arg(context);
}

// The window flag keeps it a separate window even when a parent is given.
HelpWindow::HelpWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("helpwindow"));
    setWindowTitle(applicationTitle());
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("helpbrowser"));
    m_browser->setAccessibleName(tr("Help"));
    m_browser->setOpenLinks(true);
    m_browser->setOpenExternalLinks(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(560, 600);
    auto *close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
}

void HelpWindow::showUrl(const QString &url)
{
    const QUrl u(url);
    QUrl page = u;
    page.setFragment(QString());
    // The source may carry a fragment from a link followed earlier, so pages are compared without
    // it. Going from context4 to context5 of one page only scrolls and loads nothing again.
    if (m_browser->source().adjusted(QUrl::RemoveFragment) != page)
        m_browser->setSource(page);
    if (!u.fragment().isEmpty())
        m_browser->scrollToAnchor(u.fragment());
    else
        m_browser->scrollToAnchor(QString());
    // Records what was asked for here; links followed inside the browser leave it unchanged.
    m_shownUrl = url;
}

QString HelpWindow::currentUrl() const
{
    return m_shownUrl;
}

namespace {
// The guarded pointer becomes null if the window is ever deleted, so instance() then makes a new
// one instead of returning a dangling pointer.
QPointer<HelpWindow> &theHelpWindow()
{
    static QPointer<HelpWindow> window;
    return window;
}
} // namespace

HelpWindow *HelpWindow::instance()
{
    QPointer<HelpWindow> &window = theHelpWindow();
    if (!window)
        window = new HelpWindow;
    return window;
}

bool HelpWindow::instanceVisible()
{
    return theHelpWindow() && theHelpWindow()->isVisible();
}

void HelpWindow::showFitted()
{
    // A window already on the screen keeps the size and place the player gave it.
    if (!isVisible()) {
        QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (screen) {
            // the frame is not known before the first show: a title bar and borders are
            // allowed for
            const QRect room = screen->availableGeometry();
            const QSize frame = frameGeometry().size() - size() == QSize(0, 0)
                                    ? QSize(8, 32)
                                    : frameGeometry().size() - size();
            // With 1024 by 600 available and the assumed 8 by 32 frame, a window of 560 by 600
            // shrinks to 560 by 568.
            const QSize fitted = size().boundedTo(room.size() - frame);
            resize(fitted);
            QRect outer(frameGeometry().topLeft(), fitted + frame);
            // The test includes the frame, so a title bar off the screen counts too; a window that
            // fits where it stands is not moved.
            if (!room.contains(outer)) {
                outer.moveCenter(room.center());
                move(outer.topLeft());
            }
        }
    }
    show();
}

void HelpWindow::openTopic(const QString &topic)
{
    HelpWindow *w = instance();
    w->showUrl(helpUrlForTopic(topic));
    w->showFitted();
    // Showing does nothing for a window already open behind others, so it is raised and given the
    // keyboard as well.
    w->raise();
    w->activateWindow();
}

void HelpWindow::openContext(TLanguage language, int context)
{
    HelpWindow *w = instance();
    w->showUrl(helpUrlForContext(language, context));
    w->showFitted();
    w->raise();
    w->activateWindow();
}

} // namespace kodavci
