// Internet > Connect: the games found on this network above the address box. Picking a row
// fills the box with the game's address and port; Enter or a double click connects.
#pragma once

#include "match/prompts.h"

#include <QAbstractListModel>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>

class QLabel;
class QLineEdit;
class QListView;

namespace kodavci {

// The found games as the dialog shows them. Rows keep their places while the dialog is open:
// a game that comes is appended, one that goes is taken out, one that moves is changed where
// it is; nothing else moves under the pointer.
class FoundGamesModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { KeyRole = Qt::UserRole, ConnectTextRole };
    using QAbstractListModel::QAbstractListModel;

    void update(const QList<FoundGame> &games);
    int rowOf(const QString &key) const;
    const FoundGame &game(int row) const { return m_rows.at(row); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<FoundGame> m_rows;
};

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
    // The word under the box when OK found nothing to connect to; empty otherwise.
    QString refusalText() const;

    // The text of one row: the name as plain text that cannot reorder the address after it.
    static QString rowText(const FoundGame &game);

    // Closes with an answer only when there is something to connect to.
    void accept() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void pick(const QModelIndex &index);

    QPointer<FoundGames> m_games;
    FoundGamesModel *m_model = nullptr;
    QLabel *m_status = nullptr;
    QListView *m_list = nullptr;
    QLineEdit *m_address = nullptr;
    QLabel *m_refusal = nullptr;
    QString m_pickedKey;
    // the game under the last press on the list, and when it was
    QString m_pressedKey;
    QElapsedTimer m_pressed;
    bool m_listChanged = false;  // since that press
    bool m_ignoreRelease = false;
};

// Shows the dialog modally; nullopt when it was cancelled.
std::optional<Prompts::ConnectAnswer> runConnectDialog(QWidget *parent, const QString &caption,
                                                       const QString &prompt,
                                                       const QString &initial, FoundGames *games);

} // namespace kodavci
