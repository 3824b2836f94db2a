// The statistics window: wins and losses per computer level, the rating and its bands.
// English in both languages. It shows the match's record and rating and writes neither:
// what it asks for goes out as a request (activated, clearRequested), and whoever builds
// it wires those to the match.
#pragma once

#include "core/statistics_record.h"

#include <QDialog>
#include <array>

class QLabel;
class QPushButton;

namespace kodavci {

class ColourSquare;
class MatchController;
class Prompts;

class Ttarihform : public QDialog {
    Q_OBJECT
public:
    // match: whose record and rating are shown; "clear" asks its question through prompts.
    Ttarihform(const MatchController &match, Prompts &prompts, QWidget *parent = nullptr);

public slots:
    // Each time the window becomes active: asks for the rating and the limited counters
    // (activated), then shows them.
    void FormActivate();
    // "okay"
    void Button1Click();
    // "clear": once the player has said Yes, asks for the counters to be cleared and shows them.
    void Button2Click();

signals:
    // The window became active: the rating is to be computed and the counters limited.
    void activated();
    // The player confirmed "clear".
    void clearRequested();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool confirmClear();
    void showCounters();
    void showRating();

    const MatchController &m_match;
    Prompts &m_prompts;
    std::array<QLabel *, 4> m_winLabels{};
    std::array<QLabel *, 4> m_lossLabels{};
    QLabel *m_ratingLabel = nullptr;
    ColourSquare *m_ratingSquare = nullptr;
    // The activation run by showing the window is not repeated when the window system
    // then reports it active.
    bool m_activatedByShow = false;
};

} // namespace kodavci
