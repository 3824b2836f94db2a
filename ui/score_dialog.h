// The score dialog: the human answers one guess of the computer with the plus and
// minus counts against the secret kept in mind.
#pragma once

#include "core/code.h"

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kodavci {

class Tinsanasorform : public QDialog {
    Q_OBJECT

public:
    explicit Tinsanasorform(const TCode &guess, QWidget *parent = nullptr);

    // The last pair tamam stored, a refused one too; nullopt until it stored one.
    std::optional<TScore> storedScore() const { return m_stored; }
    // The pair the dialog was closed with; nullopt until then.
    std::optional<TScore> answer() const { return m_answer; }
    TCode guess() const { return m_guess; }


protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void applyTexts();
    void activate();
    void applyActivationText();
    void digitTyped(QLineEdit *box, QLineEdit *other, int digit);
    void tamamClick();
    void showRefusal();

    TCode m_guess;
    std::optional<TScore> m_stored;
    std::optional<TScore> m_answer;
    bool m_activated = false;
    QLabel *m_label3 = nullptr;
    QLabel *m_label4 = nullptr;  // why the pair in the boxes cannot be
    QLabel *m_tcapt = nullptr;
    QLabel *m_label1 = nullptr;
    QLabel *m_label2 = nullptr;
    QLineEdit *m_edit1 = nullptr;
    QLineEdit *m_edit2 = nullptr;
    QPushButton *m_tamam = nullptr;
};

// Shows a fresh dialog for this guess and returns the pair it was answered with, once it
// closes. Escape, its close box, Ctrl+Q and the main window's close box close it unanswered:
// nullopt, no answer, not 0 and 0 (the match ends unscored). While it is up, no other window
// of the game takes the player's keys and clicks.
std::optional<TScore> runScoreDialog(QWidget *parent, const TCode &guess);

} // namespace kodavci
