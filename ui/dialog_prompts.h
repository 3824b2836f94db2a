// The program's answer to the match's modal questions: real Qt dialogs.
#pragma once

#include "match/prompts.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

class QMessageBox;

namespace kodavci {

// Widens box to show its whole title. A box is sized to its text and buttons only, so a short
// text gives a title bar too narrow for the caption, and the window manager cuts it
// ("Koda… v1.10"). Called last, after the box's texts, buttons and icon are set.
void fitTitle(QMessageBox &box);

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
    std::optional<ConnectAnswer> askConnect(const QString &caption, const QString &prompt,
                                            const QString &initial, FoundGames *games) override;

private:
    QWidget *parentWidget() const;
    QPointer<QWidget> m_parent;
};

} // namespace kodavci
