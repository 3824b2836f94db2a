// The statistics window: wins and losses per computer level, the rating and its bands.
// English in both languages.
#pragma once

#include "store/statistics_store.h"

#include <QDialog>
#include <array>

class QLabel;
class QPushButton;

namespace kodavci {

class ColourSquare;
class Prompts;

class Ttarihform : public QDialog {
    Q_OBJECT
public:
    // "clear" asks its question through prompts.
    Ttarihform(TStatistics &stats, StatisticsStore &store, Prompts &prompts, QWidget *parent = nullptr);

public slots:
    // Each time the window becomes active: rating, counters limited to 0..999999, labels.
    void FormActivate();
    // "okay"
    void Button1Click();
    // "clear": once the player has said Yes, zeroes the counters and saves.
    void Button2Click();

signals:
    // The rating computed on an activation, for the main window's square.
    void ratingComputed(int rating);
    // After "clear": the main window shows "1000" and light blue until its next computation.
    void statisticsCleared();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool confirmClear();
    void showCounters();
    void showRating(int rating, std::uint32_t colour);

    TStatistics &m_stats;
    StatisticsStore &m_store;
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
