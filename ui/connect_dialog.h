// Internet > Connect: the games found on this network above the address box. Picking a row
// fills the box with the game's address and port; Enter or a double click connects.
#pragma once

#include "match/prompts.h"

#include <QDialog>
#include <QPointer>
#include <QString>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace kodavci {

class ConnectDialog : public QDialog {
    Q_OBJECT
public:
    // games may be null: then there is only the address box.
    ConnectDialog(const QString &caption, const QString &prompt, const QString &initial,
                  FoundGames *games, QWidget *parent = nullptr);

    // The box's text, and the key of the picked game while the text is still its address.
    Prompts::ConnectAnswer answer() const;

    // The line above the list, as it reads now.
    QString statusText() const;

    // The text of one row.
    static QString rowText(const FoundGame &game);

private:
    void refresh();
    void pick(QListWidgetItem *item);

    QPointer<FoundGames> m_games;
    QLabel *m_status = nullptr;
    QListWidget *m_list = nullptr;
    QLineEdit *m_address = nullptr;
    QString m_pickedKey;
};

// Shows the dialog modally; nullopt when it was cancelled.
std::optional<Prompts::ConnectAnswer> runConnectDialog(QWidget *parent, const QString &caption,
                                                       const QString &prompt,
                                                       const QString &initial, FoundGames *games);

} // namespace kodavci
