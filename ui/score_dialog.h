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

    // The last pair tamam stored; nullopt until it stored one.
    std::optional<TScore> storedScore() const { return m_stored; }
    TCode guess() const { return m_guess; }

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyTexts();
    void activate();
    void applyActivationText();
    void digitTyped(QLineEdit *box, QLineEdit *other, int digit);
    void tamamClick();

    TCode m_guess;
    std::optional<TScore> m_stored;
    bool m_activated = false;
    QLabel *m_label3 = nullptr;
    QLabel *m_tcapt = nullptr;
    QLabel *m_label1 = nullptr;
    QLabel *m_label2 = nullptr;
    QLineEdit *m_edit1 = nullptr;
    QLineEdit *m_edit2 = nullptr;
    QPushButton *m_tamam = nullptr;
};

// Shows a fresh dialog for this guess modally; the answer is the last pair its
// button stored, nullopt when it was closed before storing one (the caller then
// keeps 0 and 0).
std::optional<TScore> runScoreDialog(QWidget *parent, const TCode &guess);

} // namespace kodavci
