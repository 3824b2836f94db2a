// Every modal question the game asks goes through this one service: the program
// shows real dialogs, tests answer from a script and record what was asked.
#pragma once

#include "game/code.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

namespace kodavci {

class Prompts {
public:
    virtual ~Prompts() = default;

    // A box with one OK button; the text is shown as plain text.
    virtual void message(const QString &text) = 0;
    // The same, with the error icon.
    virtual void error(const QString &text) = 0;
    // Yes / No; true only for Yes.
    virtual bool confirm(const QString &text) = 0;
    // A one-line input dialog; nullopt when cancelled.
    virtual std::optional<QString> askText(const QString &caption, const QString &prompt,
                                           const QString &initial) = 0;
    // A file save dialog without filter or default name; empty when cancelled.
    virtual QString askSaveFileName() = 0;
    // The score dialog for one guess of the computer: the last pair its button
    // stored, or nullopt when it was closed before storing one.
    virtual std::optional<TScore> askScore(const TCode &guess) = 0;
};

// Real Qt dialogs, modal over the given window (or over the active window).
class DialogPrompts : public Prompts {
public:
    explicit DialogPrompts(QWidget *parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget *parent) { m_parent = parent; }

    void message(const QString &text) override;
    void error(const QString &text) override;
    bool confirm(const QString &text) override;
    std::optional<QString> askText(const QString &caption, const QString &prompt,
                                   const QString &initial) override;
    QString askSaveFileName() override;
    std::optional<TScore> askScore(const TCode &guess) override;

private:
    QWidget *parentWidget() const;
    QPointer<QWidget> m_parent;
};

// The title every message box of the game carries.
QString applicationTitle();

} // namespace kodavci
