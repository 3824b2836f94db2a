// The start-up, in its order: the stored record and its language, the main window's face,
// the first New Game dialog over it, then the other windows. It asks the main window only
// for what is shown; every step in between is its own.
#pragma once

#include "ui/main_window.h"

#include <QObject>

namespace kodavci {

class MatchController;
class RandomSource;

// What the start-up has the rest of the program do at its turn.
class StartUpSteps {
public:
    virtual ~StartUpSteps() = default;
    // the record as the store holds it at start, handed to the match
    virtual void readStoredRecord() = 0;
    // the note pad, the chat and the statistics windows, built once
    virtual void buildOtherWindows() = 0;
};

class StartUp : public QObject {
    Q_OBJECT
public:
    StartUp(Tkodavciform &window, MatchController &controller, RandomSource &random, StartUpSteps &steps,
            QObject *parent = nullptr);

    // Runs the whole start-up; returns once the first New Game dialog has been answered.
    // Where a window appears with its first frame and the last one to appear is raised and
    // focused (Wayland), the main window's frame comes first and the dialog, its child, over
    // it. Elsewhere the dialog comes first and the main window is shown beneath it after the
    // dialog's first frame. Either way the main window's contents are built after that frame;
    // a window on the screen already has them, and paints only after that frame.
    void run();

signals:
    // The first New Game dialog is on the screen, or was closed before it was drawn: what
    // was put off until then (the store's notices, the icon, the network's services) runs now.
    void firstDialogDrawn();

private:
    void frameDrawn(Tkodavciform::Surface surface);
    void askFirstDialog();
    void firstDialogOnScreen();

    Tkodavciform &m_window;
    MatchController &m_controller;
    RandomSource &m_random;
    StartUpSteps &m_steps;
    bool m_showBeneathDialog = false;  // the main window comes after the dialog's frame
    bool m_waitingForWindowFrame = false;
    bool m_dialogDrawn = false;
    int m_portrait = 0;
};

} // namespace kodavci
