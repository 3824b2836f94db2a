/*
 * Shows a finished match guess by guess, on a page for each of the two boards with a summary line,
 * a table and a chart of the codes left. A request stores its input, disables the pages and starts
 * the analysis on a worker thread; the result is queued back to the main thread, where it is
 * dropped if a newer request has been made and otherwise fills both pages. The stored input and
 * result serve again when the language changes, as the cells hold translated text. On a
 * hand-scored board against the computer, the player can also type the code they were hiding and
 * have their own answers checked against it. The window is then widened to fit whatever the tables
 * hold.
 */
#include "ui/review_window.h"

#include "core/candidate_pool.h"
#include "match/peer_message.h"
#include "ui/code_entry.h"
#include "ui/pictures.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace kodavci {

namespace {

// The order is shared by the header texts, the tool tips and the cells of a row, which are plain
// lists matched by position: a column added here needs an entry at the same place in all three.
// columnCount stays last, as it gives their length.
enum Column { colNumber, colGuess, colAnswer, colBefore, colAfter, colBest, colBestSplit,
              colPlayedSplit, colVerdict, colConsidered, columnCount };

// A score of plus 2 and minus 1 gives "2+ 1-".
QString scoreText(const TScore &score)
{
    return QStringLiteral("%1+ %2-").arg(score.plus).arg(score.minus);
}

// The worst case is a whole number, the average has one decimal: 12 and 3.46 give "12 / 3.5".
QString splitText(const TPartition &p)
{
    return QStringLiteral("%1 / %2").arg(p.worstCase).arg(p.expected, 0, 'f', 1);
}

// A header of more than one word on two lines, broken at the blank nearest its middle: the
// columns are as wide as their headers, and some languages' are long.
QString onTwoLines(QString text)
{
    // Distances are compared doubled, 2 * i against the length, so that an odd length needs no
    // rounding. In "a bb ccc", 8 long, the blanks at 1 and 4 are 6 and 0 away, so the one at 4 is
    // broken. On a tie the earlier blank stays, as the test is a strict less-than.
    int best = -1;
    for (int i = 0; i < int(text.size()); ++i)
        if (text.at(i) == QLatin1Char(' ')
            && (best < 0 || std::abs(2 * i - int(text.size())) < std::abs(2 * best - int(text.size()))))
            best = i;
    // A single word has no blank and keeps its one line.
    if (best >= 0)
        text[best] = QLatin1Char('\n');
    return text;
}

// "2 and 5", "2, 5 and 7" in the current language
QString numberList(const std::vector<int> &numbers)
{
    QString text;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        // The last number is joined by the translated word, the earlier ones by a comma; a list of
        // one gets neither and an empty list gives an empty text. The word is looked up through
        // ReviewWindow because a free function has no tr of its own.
        if (i > 0)
            text += i + 1 == numbers.size() ? ReviewWindow::tr(" and ") : QStringLiteral(", ");
        text += QString::number(numbers[i]);
    }
    return text;
}

} // namespace

// Runs on the worker thread, so it must go on working from its argument alone and touch no widget.
// The first board's lines come from the human side of the review and the second's from the
// computer side, whatever the mode of the match.
ReviewResult computeReview(const ReviewInput &input)
{
    ReviewResult result;
    result.review = reviewMatch(input.record);
    result.firstLines = reviewLines(result.review.human, input.firstBoardTarget);
    result.secondLines = reviewLines(result.review.computer, input.secondBoardTarget);
    return result;
}

// ---- the chart

ReviewChart::ReviewChart(QWidget *parent) : QWidget(parent)
{
    setMinimumSize(280, 120);
    setAccessibleName(tr("codes left after each guess"));
}

void ReviewChart::setLines(const ReviewLines &lines)
{
    // The lines are kept, since each repaint draws the whole chart anew from them.
    m_lines = lines;
    QStringList values;
    for (int v : lines.played)
        values << QString::number(v);
    // A painted chart says nothing to a screen reader, so the played line is also given as a list
    // of numbers. The line of best guesses is not in it.
    setAccessibleDescription(values.join(QStringLiteral(", ")));
    update();
}

namespace {

// a colour between two, share parts of b
QColor blend(const QColor &a, const QColor &b, double share)
{
    // A share of 0 gives a and 1 gives b: white blended with black at 0.3 has each channel at 1 +
    // (0 - 1) * 0.3 = 0.7, a light grey. Alpha is not carried over.
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * share),
                            float(a.greenF() + (b.greenF() - a.greenF()) * share),
                            float(a.blueF() + (b.blueF() - a.blueF()) * share));
}

// The lines' colours, darker on a light base and lighter on a dark one, so they stand out of
// either.
QColor lineColour(const QColor &onLight, const QColor &base)
{
    // lighter(190) makes the colour 1.9 times as bright, which suits a base whose lightness is
    // under one half.
    return base.lightnessF() < 0.5 ? onLight.lighter(190) : onLight;
}

} // namespace

void ReviewChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor base = palette().color(QPalette::Base);
    const QColor text = palette().color(QPalette::Text);
    p.fillRect(rect(), base);
    const QFontMetrics fm(font());
    // The left margin is measured on the largest figure of the scale, so the labels fit in any
    // font.
    const int left = fm.horizontalAdvance(QStringLiteral("4536")) + 8;
    const QRect plot = rect().adjusted(left, fm.height(), -10, -fm.height() - 6);
    // The longer line sets the number of steps, one fewer than its values. The 2 keeps steps at 1
    // or more even when both lines are empty, as xOf divides by it.
    const int steps = int(std::max({m_lines.played.size(), m_lines.ideal.size(), std::size_t(2)})) - 1;
    // Codes left on a log scale, 4536 at the top; 0 (no code fits the answers) a decade below
    // 1 at the bottom, so that it is not taken for the 1 of a found code.
    const double decades = std::log10(double(kAdmissibleCodes)) + 1.0;
    // The logarithm is moved up by one to make room for 0 below it. With 4536 codes the scale is
    // about 4.66 high, so 0 stands at the bottom, 1 at 1 / 4.66 or 21% of the height, 10 at 43%,
    // and 4536 at the top. Values of 0 or less never reach log10.
    auto yOf = [&](int value) {
        const double v = value <= 0 ? 0.0 : std::log10(double(value)) + 1.0;
        return plot.bottom() - int(std::lround(v / decades * plot.height()));
    };
    auto xOf = [&](int step) { return plot.left() + int(std::lround(double(step) / steps * plot.width())); };

    // the grid faint, the figures in the text's own colour
    const QColor grid = blend(base, text, 0.3);
    for (int value : {0, 1, 10, 100, 1000, kAdmissibleCodes}) {
        const int y = yOf(value);
        p.setPen(grid);
        p.drawLine(plot.left(), y, plot.right(), y);
        p.setPen(text);
        // The box is centred on its grid line and ends 4 pixels short of the plot. The top label
        // rises above the plot by half its height, into the margin left there.
        p.drawText(QRect(0, y - fm.height() / 2, left - 4, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(value));
    }
    p.setPen(text);
    for (int step = 0; step <= steps; ++step)
        p.drawText(QRect(xOf(step) - 12, plot.bottom() + 2, 24, fm.height()), Qt::AlignHCenter,
                   QString::number(step));

    // Captures the painter and both scales by reference, so it is only good within this paint.
    auto drawLine = [&](const std::vector<int> &values, const QColor &colour, Qt::PenStyle style) {
        if (values.empty())
            return;
        QPainterPath path;
        for (std::size_t i = 0; i < values.size(); ++i) {
            const QPointF point(xOf(int(i)), yOf(values[i]));
            if (i == 0)
                path.moveTo(point);
            else
                path.lineTo(point);
        }
        p.setPen(QPen(colour, 2, style));
        p.drawPath(path);
    };
    const QColor idealColour = lineColour(QColor(0x2e, 0x8b, 0x57), base);
    const QColor playedColour = lineColour(QColor(0x1f, 0x4e, 0xb4), base);
    // The played line goes on last, so where the two coincide the solid line covers the dashed
    // one.
    drawLine(m_lines.ideal, idealColour, Qt::DashLine);
    drawLine(m_lines.played, playedColour, Qt::SolidLine);

    // the legend, top right
    int x = plot.right();
    // The legend is built from right to left: each call moves x past its label, a 24 pixel place
    // for an 18 pixel line sample, and a gap of 12. The first entry drawn therefore stands
    // furthest right, and the next one needs no knowledge of its width.
    auto legend = [&](const QString &label, const QColor &colour, Qt::PenStyle style) {
        const int width = fm.horizontalAdvance(label);
        x -= width;
        p.setPen(text);
        p.drawText(x, fm.ascent(), label);
        x -= 24;
        p.setPen(QPen(colour, 2, style));
        p.drawLine(x, fm.ascent() - fm.height() / 3, x + 18, fm.ascent() - fm.height() / 3);
        x -= 12;
    };
    // Without a line of best guesses its entry is left out, and "played" moves into the corner.
    if (!m_lines.ideal.empty())
        legend(tr("best guesses"), idealColour, Qt::DashLine);
    legend(tr("played"), playedColour, Qt::SolidLine);
}

// ---- the window

struct ReviewWindow::BoardPage {
    // These are plain pointers that own nothing: the page belongs to the tab widget and the other
    // three are children of the page, so Qt deletes them.
    QWidget *page = nullptr;
    QLabel *summary = nullptr;
    QTableWidget *table = nullptr;
    ReviewChart *chart = nullptr;
};

// Builds the widgets without their texts, which applyTexts sets at the end, once every widget it
// writes to exists. The same call then serves for a change of language.
ReviewWindow::ReviewWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("reviewform"));
    // a window to read and put away, as the game's dialogs are
    auto *close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
    auto *layout = new QVBoxLayout(this);
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("reviewheading"));
    m_heading->setWordWrap(true);
    layout->addWidget(m_heading);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("reviewprogress"));
    m_progress->setRange(0, 0);  // busy: the analysis reports no steps
    m_progress->hide();
    layout->addWidget(m_progress);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("reviewtabs"));
    layout->addWidget(m_tabs, 1);
    for (int i = 0; i < 2; ++i) {
        auto page = std::make_unique<BoardPage>();
        page->page = new QWidget(m_tabs);
        auto *pageLayout = new QVBoxLayout(page->page);
        page->summary = new QLabel(page->page);
        page->summary->setWordWrap(true);
        pageLayout->addWidget(page->summary);
        page->table = new QTableWidget(0, columnCount, page->page);
        page->table->setObjectName(QStringLiteral("reviewtable%1").arg(i + 1));
        page->table->verticalHeader()->hide();
        page->table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // the arrow keys move between the cells; Tab goes on to the next control
        page->table->setTabKeyNavigation(false);
        page->table->setSelectionBehavior(QAbstractItemView::SelectRows);
        page->table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        page->table->verticalHeader()->setDefaultSectionSize(page->table->fontMetrics().height() + 6);
        pageLayout->addWidget(page->table, 1);
        page->chart = new ReviewChart(page->page);
        page->chart->setObjectName(QStringLiteral("reviewchart%1").arg(i + 1));
        pageLayout->addWidget(page->chart);
        // The conflict note and the check of the hidden code go on the second page only, as it is
        // the second board's answers that they concern. fillConflict decides whether they are
        // seen.
        if (i == 1) {
            m_conflict = new QLabel(page->page);
            m_conflict->setObjectName(QStringLiteral("reviewconflict"));
            m_conflict->setWordWrap(true);
            pageLayout->addWidget(m_conflict);
            auto *row = new QHBoxLayout;
            m_codePrompt = new QLabel(page->page);
            m_code = new QLineEdit(page->page);
            m_code->setObjectName(QStringLiteral("reviewcode"));
            makeCodeBox(m_code);
            // typed as every code box of the game is
            m_code->installEventFilter(this);
            m_code->setFixedWidth(64);
            m_codePrompt->setBuddy(m_code);
            m_check = new QPushButton(page->page);
            m_check->setObjectName(QStringLiteral("reviewcheck"));
            row->addWidget(m_codePrompt);
            row->addWidget(m_code);
            row->addWidget(m_check);
            row->addStretch(1);
            pageLayout->addLayout(row);
            m_corrections = new QLabel(page->page);
            m_corrections->setObjectName(QStringLiteral("reviewcorrections"));
            m_corrections->setWordWrap(true);
            m_corrections->setTextFormat(Qt::PlainText);
            pageLayout->addWidget(m_corrections);
            // The button and Enter in the code box lead to the same check.
            connect(m_check, &QPushButton::clicked, this, &ReviewWindow::checkHiddenCode);
            connect(m_code, &QLineEdit::returnPressed, this, &ReviewWindow::checkHiddenCode);
        }
        m_tabs->addTab(page->page, QString());
        m_pages[i] = std::move(page);
    }
    resize(760, 600);
    applyTexts();
}

// Defined here and not in the header because the pages are held by unique_ptr, whose deleter needs
// the complete BoardPage, and that is defined only in this file.
ReviewWindow::~ReviewWindow() = default;

// Boards are counted from 1, pages from 0; any number but 1 gives the second table.
QTableWidget *ReviewWindow::table(int board) const
{
    return m_pages[board == 1 ? 0 : 1]->table;
}

// Depends on the mode in m_input, so showReview stores the new input before it sets the texts.
// With no default case, a compiler can warn when a mode is added but not handled.
QString ReviewWindow::boardTitle(int board) const
{
    switch (m_input.mode) {
    case TGameMode::humanVsComputer: return board == 1 ? tr("Your guesses") : tr("Kodavci's guesses");
    case TGameMode::humanVsHuman:
        return board == 1 ? tr("First player's guesses") : tr("Second player's guesses");
    case TGameMode::internet: return board == 1 ? tr("Our guesses") : tr("Our opponent's guesses");
    }
    return QString();
}

// Sets every text that does not depend on a result, then, if a result is in, presents it again so
// that verdicts, summaries and notes are translated too.
void ReviewWindow::applyTexts()
{
    setWindowTitle(tr("Review") + QStringLiteral(" - ") + applicationTitle());
    m_heading->setText(tr("What each guess of the last match told its player, beside the best "
                          "guess at that point: the codes still possible after it, and how many "
                          "a guess leaves at worst and on average."));
    m_tabs->setTabText(0, boardTitle(1));
    m_tabs->setTabText(1, boardTitle(2));
    m_tabs->setAccessibleName(tr("boards of the last match"));
    m_tabs->tabBar()->setAccessibleName(tr("boards of the last match"));
    QStringList headers{tr("#"), tr("guess"), tr("answer"), tr("before"), tr("after"),
                        tr("best guess"), tr("best leaves"), tr("played leaves"),
                        tr("verdict"), tr("Kodavci weighed")};
    // Broken after translation, since the place of the blanks differs from language to language.
    for (QString &header : headers)
        header = onTwoLines(header);
    const QStringList tips{QString(), QString(), QString(),
                           tr("codes still possible before the guess"),
                           tr("codes still possible after its answer"),
                           tr("the guess that leaves the fewest codes at worst"),
                           tr("codes the best guess leaves at worst / on average"),
                           tr("codes the played guess leaves at worst / on average"),
                           tr("best, good, weak or wasted"),
                           tr("codes the computer's level still weighed when it chose the guess")};
    for (const auto &page : m_pages) {
        // This creates the header items, so it must come before the tool tips, which are set on
        // those items.
        page->table->setHorizontalHeaderLabels(headers);
        for (int c = 0; c < columnCount; ++c)
            page->table->horizontalHeaderItem(c)->setToolTip(tips[c]);
        page->table->setAccessibleName(tr("review table"));
    }
    m_codePrompt->setText(tr("The code you were &hiding:"));
    m_check->setText(tr("&Check my answers"));
    m_code->setAccessibleName(tr("the code you were hiding"));
    if (m_ready) {
        // the same review in the other language: the tab shown and a check made stay
        const int shown = m_tabs->currentIndex();
        // A check always leaves some text in this label and a new review clears it, so a filled
        // label means that a check was made.
        const bool checked = !m_corrections->text().isEmpty();
        // Passing the current generation makes present accept the result, and as m_ready is
        // already set, ready is not emitted a second time. The refill wipes the corrections from
        // the table, and the check below puts them back.
        present(m_result, m_generation);
        if (checked)
            checkHiddenCode();
        // Comes last because a conflict makes present bring the second tab to the front.
        m_tabs->setCurrentIndex(shown);
    }
}

bool ReviewWindow::eventFilter(QObject *watched, QEvent *event)
{
    // True swallows the key, so a refused one never reaches the line edit. Everything else goes on
    // as usual.
    if (watched == m_code && event->type() == QEvent::KeyPress)
        return filterCodeKeyEvent(m_code, static_cast<QKeyEvent *>(event)) == CodeKey::refused;
    return QWidget::eventFilter(watched, event);
}

void ReviewWindow::changeEvent(QEvent *event)
{
    // Qt sends this event when a translator is installed or removed.
    if (event->type() == QEvent::LanguageChange)
        applyTexts();
    QWidget::changeEvent(event);
}

void ReviewWindow::showReview(const ReviewInput &input)
{
    m_input = input;
    // Must be cleared before applyTexts is called below, or that call would present the previous
    // result under the new match's titles.
    m_ready = false;
    // Each request gets its own number. If a second is made while the first still runs, the first
    // comes back with 1 while m_generation is 2, and present drops it; the earlier worker is not
    // stopped, only ignored.
    const int generation = ++m_generation;
    m_progress->show();
    m_tabs->setEnabled(false);
    m_corrections->clear();
    m_code->clear();
    applyTexts();

    // a long analysis must not freeze the window: it runs on a thread of its own
    QPointer<ReviewWindow> self(this);
    // The worker has its own copy of the input, and the window is reached only in the inner
    // function, which the event loop of qApp runs on the main thread. The window may have been
    // deleted by then, so the pointer is tested there, on the thread where widgets live and die.
    QThread *worker = QThread::create([self, input, generation] {
        // Shared so that the queued call and later the window can hold the one result without
        // copying it.
        auto result = std::make_shared<const ReviewResult>(computeReview(input));
        QMetaObject::invokeMethod(qApp, [self, result, generation] {
            if (self)
                self->present(result, generation);
        }, Qt::QueuedConnection);
    });
    // Connected before the start, so that even a very short run is cleaned up. The thread object
    // has no parent and would otherwise remain.
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

void ReviewWindow::present(std::shared_ptr<const ReviewResult> result, int generation)
{
    if (!result || generation != m_generation)
        return;  // a newer review was asked for meanwhile
    // Taken before m_ready is set: ready goes out once for each review asked for, not when a
    // change of language presents it again.
    const bool first = !m_ready;
    m_result = std::move(result);
    m_ready = true;
    m_progress->hide();
    m_tabs->setEnabled(true);
    fillBoard(*m_pages[0], m_result->review.human, m_result->firstLines, false);
    fillBoard(*m_pages[1], m_result->review.computer, m_result->secondLines,
              m_input.mode == TGameMode::humanVsComputer);
    fillConflict();
    // Follows both fills, as the window is fitted to the wider of the two tables.
    fitColumns();
    if (first)
        emit ready();
}

// Fills one page from its half of the review. It also runs over a table already filled: setItem
// deletes the item it replaces, so the texts and colours of an earlier check go with it.
void ReviewWindow::fillBoard(BoardPage &page, const TBoardReview &board, const ReviewLines &lines,
                             bool computerBoard)
{
    QTableWidget *t = page.table;
    t->setColumnHidden(colConsidered, !computerBoard);
    t->setRowCount(int(board.rows.size()));
    auto verdictText = [](TGuessVerdict v) {
        switch (v) {
        case TGuessVerdict::best: return tr("best");
        case TGuessVerdict::good: return tr("good");
        case TGuessVerdict::weak: return tr("weak");
        case TGuessVerdict::wasted: return tr("wasted");
        case TGuessVerdict::unrated: break;
        }
        return QStringLiteral("-");
    };
    // Indexed by the value of the verdict, while the summary reads places 0 to 3 as best, good,
    // weak and wasted. The order of TGuessVerdict therefore matters here, and unrated has to be
    // kept out.
    int counts[4] = {0, 0, 0, 0};
    for (int r = 0; r < int(board.rows.size()); ++r) {
        const TReviewRow &row = board.rows[std::size_t(r)];
        if (row.verdict != TGuessVerdict::unrated)
            ++counts[int(row.verdict)];
        // When no code was possible before the guess there is nothing to compare it with, so the
        // best guess and both splits show a dash.
        const bool known = row.remainingBefore > 0;
        // In the order of Column. A negative computerConsidered means there is no figure, while 0
        // is a real one and is shown.
        const QString cells[columnCount] = {
            QString::number(row.number),
            codeText(row.guess),
            scoreText(row.score),
            QString::number(row.remainingBefore),
            QString::number(row.remainingAfter),
            known ? codeText(row.best.code) : QStringLiteral("-"),
            known ? splitText(row.best.partition) : QStringLiteral("-"),
            known ? splitText(row.played) : QStringLiteral("-"),
            verdictText(row.verdict),
            row.computerConsidered >= 0 ? QString::number(row.computerConsidered) : QStringLiteral("-"),
        };
        for (int c = 0; c < columnCount; ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(c == colVerdict ? Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter)
                                                   : Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
            t->setItem(r, c, item);
        }
    }
    // The first case that holds gives the summary: a contradiction takes the place of the counts,
    // and a single guess has a sentence of its own because its wording differs from the plural.
    if (board.rows.empty())
        page.summary->setText(tr("No guesses on this board."));
    else if (board.firstContradiction != 0)
        page.summary->setText(tr("After the answer to guess %1 no code fits every answer.")
                                  .arg(board.firstContradiction));
    else if (board.rows.size() == 1)
        page.summary->setText(tr("1 guess: %1 best, %2 good, %3 weak, %4 wasted.")
                                  .arg(counts[0]).arg(counts[1]).arg(counts[2]).arg(counts[3]));
    else
        page.summary->setText(tr("%1 guesses: %2 best, %3 good, %4 weak, %5 wasted.")
                                  .arg(board.rows.size())
                                  .arg(counts[0]).arg(counts[1]).arg(counts[2]).arg(counts[3]));
    if (computerBoard && !board.rows.empty())
        page.summary->setText(page.summary->text() + QLatin1Char(' ')
                              + tr("\"Kodavci weighed\" is how many codes its level still "
                                   "weighed when it chose the guess; the stronger the level, the "
                                   "closer it stays to the codes its answers allow."));
    page.chart->setLines(lines);
}

void ReviewWindow::fitColumns()
{
    // Every column in view: the window is made as wide as the widest table needs (the
    // texts of some languages are much longer), room for a vertical scroll bar included,
    // as far as the screen allows. It is never made narrower: the player may have widened it.
    int needed = 0;
    for (const auto &page : m_pages) {
        QTableWidget *t = page->table;
        // The new widths are needed at once, for the header's length is read on the next line.
        t->horizontalHeader()->resizeSections(QHeaderView::ResizeToContents);
        needed = std::max(needed, t->horizontalHeader()->length() + 2 * t->frameWidth()
                                      + t->verticalScrollBar()->sizeHint().width());
    }
    // What lies around a table, from the margins and the tab's frame: a window that is being
    // resized by the window manager may not have its new width yet.
    const QMargins outer = layout()->contentsMargins();
    const QMargins inner = m_pages[0]->page->layout()->contentsMargins();
    const int tabFrame = m_tabs->width() - m_tabs->currentWidget()->width();
    // With margins of 9 on every side, a tab frame of 4 and a table needing 820, this is 18 + 4 +
    // 18 + 820 = 860. The member keeps this full figure; only the local copy is cut to the screen,
    // less the window's own frame.
    m_neededWidth = outer.left() + outer.right() + tabFrame + inner.left() + inner.right() + needed;
    int wanted = m_neededWidth;
    if (QScreen *s = screen())
        wanted = std::min(wanted, s->availableGeometry().width() - (frameGeometry().width() - width()));
    if (width() < wanted)
        resize(wanted, height());
}

// A result can arrive before the window is shown, when its widgets may not have been laid out yet,
// so the fit is measured again.
void ReviewWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_ready)
        fitColumns();
}

void ReviewWindow::fillConflict()
{
    // Only answers the player gave by hand to the computer's guesses can be the player's mistakes;
    // in other matches the note and the whole check are hidden.
    const bool handScored = m_input.handScored && m_input.mode == TGameMode::humanVsComputer;
    const std::vector<int> &conflict = m_result->review.computer.conflict;
    m_conflict->setVisible(handScored && !conflict.empty());
    for (QWidget *w : {static_cast<QWidget *>(m_codePrompt), static_cast<QWidget *>(m_code),
                       static_cast<QWidget *>(m_check), static_cast<QWidget *>(m_corrections)})
        w->setVisible(handScored);
    if (!handScored)
        return;
    // The conflict concerns the second board, so its page is brought forward.
    if (!conflict.empty())
        m_tabs->setCurrentIndex(1);
    // One, two and more numbers need different sentences: {2, 5} cannot "both" be right, {2, 5, 7}
    // cannot "all" be. With an empty list the old text stays, but the label is hidden.
    if (conflict.size() == 1)
        m_conflict->setText(tr("Your answer to guess %1 cannot be right.").arg(conflict.front()));
    else if (conflict.size() == 2)
        m_conflict->setText(tr("Your answers to guesses %1 cannot both be right.").arg(numberList(conflict)));
    else if (!conflict.empty())
        m_conflict->setText(tr("Your answers to guesses %1 cannot all be right.").arg(numberList(conflict)));
}

// Compares each answer given on the computer's board with the one the typed code calls for, and
// marks the differences in the table and in a list below it. It can be repeated with another code.
void ReviewWindow::checkHiddenCode()
{
    // Needs the rows that present fills, and a code typed in full; otherwise nothing changes.
    if (!m_ready || m_code->text().size() != 4)
        return;
    const TCode hidden = codeFromText(m_code->text().toStdString());
    const TAnswerCorrection check = correctAnswers(m_input.record.computerBoard, hidden);
    QStringList lines;
    QTableWidget *t = m_pages[1]->table;
    for (const TAnswerCheck &answer : check.answers) {
        // Guesses are numbered from 1 and rows from 0, so guess 3 is in row 2. A number with no
        // row is passed over.
        const int row = answer.number - 1;
        if (row < 0 || row >= t->rowCount())
            continue;
        QTableWidgetItem *item = t->item(row, colAnswer);
        if (answer.wrong) {
            // A wrong cell shows both scores, such as "2+ 1- → 1+ 2-".
            item->setText(scoreText(answer.given) + QStringLiteral(" \u2192 ") + scoreText(answer.correct));
            // red that reads on the table's base, light or dark
            const bool darkBase = t->palette().color(QPalette::Base).lightnessF() < 0.5;
            item->setForeground(darkBase ? QColor(0xff, 0x80, 0x80) : QColor(0xc0, 0x00, 0x00));
            lines << tr("Guess %1: you answered %2, it should have been %3.")
                         .arg(answer.number).arg(scoreText(answer.given), scoreText(answer.correct));
        } else {
            // Right answers are written too, since an earlier check with another code may have
            // left this cell red and corrected.
            item->setText(scoreText(answer.given));
            item->setForeground(palette().color(QPalette::Text));
        }
    }
    if (lines.isEmpty())
        lines << tr("Every answer was right for %1.").arg(m_code->text());
    m_corrections->setText(lines.join(QLatin1Char('\n')));
    // a corrected answer is longer than the answer was: the window widens with its column
    fitColumns();
}

} // namespace kodavci
