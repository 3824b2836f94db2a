// The RinTinTin note pad: a small always-on-top tool window of digit cells beside the
// main window, or a pane docked into it where windows cannot be kept above it. It knows nothing of the match; the main window decides whether a
// composed code may go into its guess box.
#pragma once

#include "core/notepad_model.h"

#include <QPushButton>
#include <QWidget>

class QShortcut;

#include <array>
#include <functional>

namespace kodavci {

// One digit cell. It reacts to the mouse button going down, as the pad's marks
// depend on which button it was, and offers the same marks from the keyboard.
class NotePadCellButton : public QPushButton {
    Q_OBJECT
public:
    // Both a struck cell and one a choice ruled out have no caption; a struck one keeps its
    // button face with a pen stroke across it, a ruled-out one lies flat.
    enum class Look { plain, chosen, struck, ruledOut };

    NotePadCellButton(int column, int digit, QWidget *parent);
    int column() const { return m_column; }
    int digit() const { return m_digit; }
    Look look() const { return m_look; }
    void setLook(Look look);

signals:
    void mouseDown(NotePadCellButton *cell, Qt::MouseButton button);
    // Space strikes like the left button; Enter, Return and Shift+Space choose like the right one.
    void keyMark(NotePadCellButton *cell, Qt::MouseButton equivalent);
    void stepRequested(NotePadCellButton *cell, int columnStep, int digitStep);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int m_column;
    int m_digit;
    Look m_look = Look::plain;
};

class Tcetvelform : public QWidget {
    Q_OBJECT
public:
    explicit Tcetvelform(QWidget *parent = nullptr);

    // Left edge 110 px left of the main window's, tops level; a pad widened for its title
    // stands that much further left, so it never covers the main window.
    void placeBeside(const QRect &mainWindowFrame);
    // The main menu's `rintintin` item. Shown, the pad leaves the keyboard where it was.
    void toggleVisible();
    // The keyboard into the pad's grid, where it was left (F6 in the main window).
    void takeKeyboard();
    // Asked at the moment four digits are chosen; codeComposed is emitted only when it
    // answers true. Without a policy every composed code is emitted.
    void setTargetPolicy(std::function<bool()> mayWrite);

    const NotePadModel &model() const { return m_model; }
    NotePadCellButton *cellButton(int c, int d) const { return m_cells[c - 1][d]; }

signals:
    void codeComposed(const QString &code);

public slots:
    void clearNotePad();

protected:
    void changeEvent(QEvent *event) override;

private slots:
    void kirmizihavuc(NotePadCellButton *cell, Qt::MouseButton button);
    void markFromKeyboard(NotePadCellButton *cell, Qt::MouseButton equivalent);
    void stepFocus(NotePadCellButton *cell, int columnStep, int digitStep);
    void Button1Click();
    void Button2Click();

private:
    void mark(int c, int d, Qt::MouseButton button);
    void applyLayout(const NotePadLayout &layout, bool startPlaces);
    void fitToFrame();
    void refreshCells();
    void refreshCell(int c, int d);
    void makeTabStop(NotePadCellButton *cell);

    NotePadModel m_model;
    // The cells and buttons in their drawn places, centred in a window that may be wider
    // so that a desktop's title bar has room for the caption beside its buttons.
    QWidget *m_pad = nullptr;
    std::array<std::array<NotePadCellButton *, NotePadModel::digitCount>, NotePadModel::columnCount> m_cells{};
    QPushButton *m_xxx = nullptr;
    QPushButton *m_button1 = nullptr;
    QPushButton *m_button2 = nullptr;
    // The grid is one stop in the Tab order; the arrow keys move inside it.
    NotePadCellButton *m_tabStop = nullptr;
    std::function<bool()> m_mayWrite;
    int m_fontPoints = 7;
    QShortcut *m_putAway = nullptr;  // Escape
    const NotePadLayout *m_layout = nullptr;  // the one applied
};

} // namespace kodavci
