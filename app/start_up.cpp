#include "app/start_up.h"

#include "match/language.h"
#include "match/match_controller.h"

#include <QGuiApplication>
#include <QTimer>

namespace kodavci {

namespace {

// Whether the start-up shows the main window before its first dialog (Wayland) or after it.
bool windowFirst()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace

StartUp::StartUp(Tkodavciform &window, MatchController &controller, RandomSource &random,
                 StartUpSteps &steps, QObject *parent)
    : QObject(parent), m_window(window), m_controller(controller), m_random(random), m_steps(steps)
{
    connect(&m_window, &Tkodavciform::frameDrawn, this, &StartUp::frameDrawn);
}

void StartUp::run()
{
    const bool shownAlready = m_window.isVisible();
    if (shownAlready && !windowFirst())
        m_window.holdFace(true);
    m_showBeneathDialog = !shownAlready && !windowFirst();

    m_steps.readStoredRecord();
    m_controller.captureStartClock();
    m_controller.adoptStoredLanguage();
    installLanguage(m_controller.state().language);
    m_portrait = m_controller.statistics().portrait;
    if (m_window.hasContents())
        m_window.showStoredRecord(m_portrait);

    if (windowFirst() && !shownAlready) {
        // the dialog once the main window's first frame is on the screen, or after a while
        // without one (a window that is never drawn, such as a minimised one)
        m_waitingForWindowFrame = true;
        m_window.noticeNextFrame(Tkodavciform::Surface::window);
        m_window.showFace(Tkodavciform::FaceShow::activated);
        QTimer::singleShot(2000, this, [this] { frameDrawn(Tkodavciform::Surface::window); });
        return;
    }
    askFirstDialog();
}

void StartUp::frameDrawn(Tkodavciform::Surface surface)
{
    if (surface == Tkodavciform::Surface::newGameDialog) {
        firstDialogOnScreen();
        return;
    }
    if (!m_waitingForWindowFrame)
        return;
    m_waitingForWindowFrame = false;
    askFirstDialog();
}

void StartUp::askFirstDialog()
{
    m_window.noticeNextFrame(Tkodavciform::Surface::newGameDialog);
    // the match takes the dialog's value as it is handed on (the composition's wiring)
    m_window.putUpNewGameDialog();
    m_random.reseedFromClock();
    m_controller.newGameReset();
    m_steps.buildOtherWindows();
}

void StartUp::firstDialogOnScreen()
{
    if (m_dialogDrawn)
        return;
    m_dialogDrawn = true;
    if (!m_window.hasContents())
        m_window.showStoredRecord(m_portrait);
    if (m_showBeneathDialog) {
        m_showBeneathDialog = false;
        m_window.showFace(Tkodavciform::FaceShow::beneathDialog);
    } else {
        m_window.holdFace(false);
    }
    // the start-up's save of the portrait, which touches the disk and may wait for the lock
    // of another running copy
    m_controller.setPortrait(m_portrait);
    m_window.showIcon();
    emit firstDialogDrawn();
}

} // namespace kodavci
