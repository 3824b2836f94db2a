// A window of the game taken into the main window as a pane, for window systems that place
// windows themselves and keep none above another (Wayland): there a separate note pad or chat
// falls behind the main window at its first click. The pane keeps its own controls, names and
// keys; the title bar with its close button is the dock's.
#pragma once

#include <QDockWidget>

class QMainWindow;

namespace kodavci {

class DockedPane : public QDockWidget {
    Q_OBJECT
public:
    // Takes `pane` in (it stops being a window) at the right of the main window's client
    // area, after the panes already there; shown and hidden with it from then on.
    DockedPane(QWidget *pane, QMainWindow *window);

signals:
    // The pane was put away with the keyboard in it; the keyboard is somewhere in the main
    // window now, wherever the Tab order took it.
    void keyboardLeft();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
};

} // namespace kodavci
