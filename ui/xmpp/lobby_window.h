// The lobby: the players in the room with their state and rating, the room's chat beside
// them, "Find me an opponent", and a row that invites its player. It shows and collects;
// XmppScreens joins, leaves and invites.
#pragma once

#include "ui/xmpp/lobby_model.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

namespace kodavci {

class Announcer;

class LobbyWindow : public QWidget {
    Q_OBJECT
public:
    explicit LobbyWindow(LobbyModel &model, QWidget *parent = nullptr);

    // One line above the list: how to set the room, a room's refusal, who is invited...
    void showLine(const QString &line);
    QString lineText() const;
    void setNickname(const QString &nick);
    QString nickname() const;
    // joined: the list, the chat and the buttons are live; otherwise Join is
    void setJoined(bool joined);
    // false: Join waits for a room address or a log-in (the line says which)
    void setJoinable(bool joinable);
    void setFinding(bool finding);
    bool finding() const;
    void appendChatLine(const QString &nick, const QString &text);
    QStringList chatLines() const;

    LobbyModel &model() { return m_model; }
    QTableView *list() const { return m_list; }
    Announcer *announcer() const { return m_announcer; }

signals:
    void joinRequested(const QString &nick);
    void leaveRequested();
    void inviteRequested(const QString &nick);
    void findToggled(bool finding);
    void sayRequested(const QString &text);

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void retranslate();
    void inviteCurrent();
    void announceBatch(const QStringList &arrived, const QStringList &left);
    void updateButtons();

    LobbyModel &m_model;
    QSortFilterProxyModel *m_sorted;
    Announcer *m_announcer;
    QLabel *m_line;
    QLabel *m_nickLabel;
    QLineEdit *m_nick;
    QPushButton *m_join;
    QPushButton *m_leave;
    QLabel *m_listLabel;
    QTableView *m_list;
    QPushButton *m_invite;
    QPushButton *m_find;
    QLabel *m_chatLabel;
    QPlainTextEdit *m_chat;
    QLineEdit *m_say;
    QPushButton *m_sayButton;
    bool m_joined = false;
    bool m_joinable = false;
};

} // namespace kodavci
