// The review of the last match: for each board, what every guess told its player, what the
// best guess would have told, a chart of the codes left, and for a hand-scored match which
// answers could not all be right. It is opened only when no match is running.
#pragma once

#include "core/code.h"
#include "core/match_review.h"
#include "core/match_state.h"

#include <QWidget>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace kodavci {

// What the review is given of a finished match.
struct ReviewInput {
    TMatchRecord record;
    TGameMode mode = TGameMode::humanVsComputer;
    bool handScored = false;
    // The hidden codes where the match revealed them: the code board 1 searched for, and
    // the code board 2 searched for.
    std::optional<TCode> firstBoardTarget;
    std::optional<TCode> secondBoardTarget;
};

// Everything the window shows, computed away from the window thread.
struct ReviewResult {
    TMatchReview review;
    ReviewLines firstLines;
    ReviewLines secondLines;
};

ReviewResult computeReview(const ReviewInput &input);

class ReviewChart : public QWidget {
    Q_OBJECT
public:
    explicit ReviewChart(QWidget *parent = nullptr);
    void setLines(const ReviewLines &lines);
    QSize sizeHint() const override { return {360, 150}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ReviewLines m_lines;
};

class ReviewWindow : public QWidget {
    Q_OBJECT
public:
    explicit ReviewWindow(QWidget *parent = nullptr);
    ~ReviewWindow() override;

    // Starts the analysis; the window shows a progress bar until it is ready.
    void showReview(const ReviewInput &input);
    bool isReady() const { return m_ready; }
    // How wide the window must be for every column of the review shown last; 0 before one.
    int neededWidth() const { return m_neededWidth; }
    // The table of a board (1 or 2), for tests.
    QTableWidget *table(int board) const;

signals:
    void ready();

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct BoardPage;
    void applyTexts();
    void present(std::shared_ptr<const ReviewResult> result, int generation);
    void fillBoard(BoardPage &page, const TBoardReview &board, const ReviewLines &lines,
                   bool computerBoard);
    void fillConflict();
    void fitColumns();
    void checkHiddenCode();
    QString boardTitle(int board) const;

    QLabel *m_heading = nullptr;
    QProgressBar *m_progress = nullptr;
    QTabWidget *m_tabs = nullptr;
    std::unique_ptr<BoardPage> m_pages[2];
    QLabel *m_conflict = nullptr;
    QLabel *m_codePrompt = nullptr;
    QLineEdit *m_code = nullptr;
    QPushButton *m_check = nullptr;
    QLabel *m_corrections = nullptr;

    ReviewInput m_input;
    std::shared_ptr<const ReviewResult> m_result;
    int m_generation = 0;
    bool m_ready = false;
    int m_neededWidth = 0;
};

} // namespace kodavci
