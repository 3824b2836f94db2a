// A board of the main window: the guesses of one side, one line each, as the match writes
// them. For a screen reader it is a list: each line an item read as a sentence, the newest
// one current; Tab reaches it, the arrow keys move from line to line, and it never takes
// text input. It draws its own sunken frame, whole at any scale (the style's loses its left
// edge at 1.5), in the highlight colour while it has the keyboard.
#pragma once

#include <QStringList>
#include <QTextEdit>

namespace kodavci {

class BoardView : public QTextEdit {
    Q_OBJECT
public:
    explicit BoardView(QWidget *parent = nullptr);

    // One line as the match writes it: number, code, plus, minus.
    void appendLine(const QString &line);
    void clearLines();

    int lineCount() const { return int(m_lines.size()); }
    // The line a screen reader is on, -1 on an empty board.
    int currentLine() const { return m_current; }
    // A line read aloud: "guess 3: 1234, 1 plus, 1 minus"; the number is the line's place, as
    // the written number keeps only its last digit from guess 10 on.
    QString spokenLine(int index) const;

    // Puts the Qt accessibility factory for boards in place; called once by the first board.
    static void installAccessibility();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void paintFrame();
    void setCurrent(int index);
    void announceCurrent();

    QStringList m_lines;
    int m_current = -1;
};

} // namespace kodavci
