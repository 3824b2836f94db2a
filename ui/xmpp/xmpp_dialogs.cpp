/*
 * Builds the account dialog, the invite dialog, the invitation box and the check code box. What
 * the user types or clicks leaves as signals; what has happened since comes back through setters
 * such as showLine, setLinkState and withdraw. Each class has a retranslate() that fills in its
 * texts, called last in the constructor, when the widgets exist, and again on each LanguageChange
 * event. Texts that depend on state (link state, inviter, code) are rebuilt there from members, so
 * those members must be set before it runs.
 */
#include "ui/xmpp/xmpp_dialogs.h"

#include "ui/announce.h"
#include "ui/xmpp/plain_text.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kodavci {

namespace {

// Plain text is forced because a QLabel otherwise guesses the format and would render a text that
// looks like HTML. The text can be selected, so an error line or an address can be copied.
QLabel *plainLabel(const char *name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return label;
}

// Push buttons in a QDialog are auto-default unless told otherwise, so the focused one would take
// over the Enter key. With that off, Enter in a text field goes to the button marked with
// setDefault, if the dialog has one.
QPushButton *button(const char *name, QWidget *parent)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

// Checks the form only, not whether the server exists. A server name without a dot passes
// (user@localhost), one that starts or ends with a dot does not, nor does an address with a
// resource (user@server/phone). Surrounding spaces make it fail, so the callers trim first.
bool looksLikeAccountAddress(const QString &address)
{
    // One comparison chain covers four cases: -1 is no '@', 0 an empty user part, a different last
    // index a second '@', and size - 1 an empty server. For "a@b" the index is 1 and the size 3,
    // so it passes; "ab@" has index 2 = 3 - 1 and fails.
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    if (at <= 0 || at != address.lastIndexOf(QLatin1Char('@')) || at == address.size() - 1)
        return false;
    for (const QChar c : address) {
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return false;
    }
    const QString user = address.left(at);
    const QString server = address.mid(at + 1);
    return !user.contains(QLatin1Char('/')) && !server.startsWith(QLatin1Char('.'))
        && !server.endsWith(QLatin1Char('.')) && !server.contains(QLatin1Char('/'));
}

// --- the account ---------------------------------------------------------------------------

XmppAccountDialog::XmppAccountDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("xmppAccountDialog"));
    // what the XMPP road says while this has the keyboard
    new Announcer(this);
    auto *form = new QFormLayout;
    m_addressLabel = new QLabel(this);
    m_addressLabel->setObjectName(QStringLiteral("xmppAddressLabel"));
    m_address = new QLineEdit(this);
    m_address->setObjectName(QStringLiteral("xmppAddress"));
    m_address->setPlaceholderText(QStringLiteral("user@server"));
    m_addressLabel->setBuddy(m_address);
    m_passwordLabel = new QLabel(this);
    m_passwordLabel->setObjectName(QStringLiteral("xmppPasswordLabel"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("xmppPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_passwordLabel->setBuddy(m_password);
    // textEdited comes from the user's typing only, not from setText, so neither offerPassword nor
    // the clearing in done() sets the flag.
    connect(m_password, &QLineEdit::textEdited, this, [this] { m_passwordTyped = true; });
    m_remember = new QCheckBox(this);
    m_remember->setObjectName(QStringLiteral("xmppRemember"));
    m_keyringNote = plainLabel("xmppKeyringNote", this);
    m_keyringNote->hide();
    m_create = new QCheckBox(this);
    m_create->setObjectName(QStringLiteral("xmppCreateAccount"));
    m_roomLabel = new QLabel(this);
    m_roomLabel->setObjectName(QStringLiteral("xmppLobbyRoomLabel"));
    m_room = new QLineEdit(this);
    m_room->setObjectName(QStringLiteral("xmppLobbyRoom"));
    m_room->setPlaceholderText(QStringLiteral("kodavci-lobby-v1@conference.example.org"));
    m_roomLabel->setBuddy(m_room);
    // Comes with Enter or when the field loses the focus, whether or not the text changed; the
    // receiver compares it with the stored room.
    connect(m_room, &QLineEdit::editingFinished, this,
            [this] { emit lobbyRoomChanged(m_room->text().trimmed()); });
    form->addRow(m_addressLabel, m_address);
    form->addRow(m_passwordLabel, m_password);
    form->addRow(QString(), m_remember);
    form->addRow(QString(), m_keyringNote);
    form->addRow(QString(), m_create);
    form->addRow(m_roomLabel, m_room);

    m_status = plainLabel("xmppStatus", this);
    m_logIn = button("xmppLogIn", this);
    m_logIn->setDefault(true);
    m_logOut = button("xmppLogOut", this);
    m_close = button("xmppClose", this);
    auto *buttons = new QDialogButtonBox(this);
    buttons->setObjectName(QStringLiteral("xmppAccountButtons"));
    buttons->addButton(m_logIn, QDialogButtonBox::AcceptRole);
    buttons->addButton(m_logOut, QDialogButtonBox::ActionRole);
    buttons->addButton(m_close, QDialogButtonBox::RejectRole);
    // the buttons act; none of them closes the dialog by its role
    disconnect(buttons, nullptr, this, nullptr);
    connect(m_logIn, &QPushButton::clicked, this, &XmppAccountDialog::logInClicked);
    // The old line is dropped before the signal goes out: setLinkState keeps a remembered line on
    // loggedOut, and a past failure would then hide "Not logged in." after a wanted log-out.
    connect(m_logOut, &QPushButton::clicked, this, [this] {
        m_lastLine.clear();
        emit logOutRequested();
    });
    // reject() ends in done(), so closing with this button clears the password as Escape does.
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_status);
    layout->addWidget(buttons);
    m_address->setMinimumWidth(300);
    retranslate();
    setLinkState(XmppLinkState::loggedOut, QString());
}

void XmppAccountDialog::retranslate()
{
    setWindowTitle(tr("XMPP account"));
    m_addressLabel->setText(tr("&Address:"));
    m_address->setAccessibleName(tr("XMPP address (user@server)"));
    m_passwordLabel->setText(tr("&Password:"));
    m_password->setAccessibleName(tr("password"));
    m_remember->setText(tr("&remember the password"));
    m_create->setText(tr("&Create this account on the server"));
    m_roomLabel->setText(tr("Lobby &room:"));
    m_room->setAccessibleName(tr("address of the lobby room"));
    m_logIn->setText(tr("&Log in"));
    m_logOut->setText(tr("Log &out"));
    m_close->setText(tr("Close"));
    // Copied first, because setLinkState empties m_lastLine in every state but loggedOut. showLine
    // then puts back both the label and the remembered line; the line itself stays in the language
    // it was written in.
    const QString line = m_lastLine;
    setLinkState(m_state, m_jid);
    if (!line.isEmpty())
        showLine(line);
}

void XmppAccountDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void XmppAccountDialog::done(int result)
{
    // the password stays no longer than the dialog is open
    m_password->clear();
    // With the flag down again, a password from the keyring can fill the field the next time the
    // dialog opens.
    m_passwordTyped = false;
    QDialog::done(result);
}

// Together with setKeyringNote this keeps a disabled "remember" box unticked, whichever of the two
// is called first.
void XmppAccountDialog::setAccount(const QString &jid, bool remember)
{
    m_address->setText(jid);
    m_remember->setChecked(remember && m_remember->isEnabled());
}

void XmppAccountDialog::setLobbyRoom(const QString &roomJid)
{
    m_room->setText(roomJid);
}

// The keyring answers late, so the user may have been faster. Both tests are needed: someone who
// typed a letter and deleted it has an empty field, but the flag still keeps the stored password
// out.
void XmppAccountDialog::offerPassword(const QString &password)
{
    if (!m_passwordTyped && m_password->text().isEmpty())
        m_password->setText(password);
}

// A reason shows the note, disables "remember" and unticks it; an empty one hides the note and
// enables the box, but does not tick it again. The reason is also the box's accessible
// description, so a screen reader can tell why it is disabled.
void XmppAccountDialog::setKeyringNote(const QString &why)
{
    m_keyringNote->setText(why);
    m_keyringNote->setVisible(!why.isEmpty());
    m_remember->setEnabled(why.isEmpty());
    if (!why.isEmpty())
        m_remember->setChecked(false);
    m_remember->setAccessibleDescription(why);
    adjustSize();
}

// Remembers state and address so that retranslate() can build the line again. A failure may come
// before or after the loggedOut it causes: before, the early return keeps its line; after,
// showLine replaces "Not logged in." Any other state overwrites the line and forgets it.
void XmppAccountDialog::setLinkState(XmppLinkState state, const QString &jid)
{
    m_state = state;
    m_jid = jid;
    QString line;
    switch (state) {
    case XmppLinkState::loggedOut:
        line = tr("Not logged in.");
        break;
    case XmppLinkState::loggingIn:
        line = tr("Logging in…");
        break;
    case XmppLinkState::loggedIn:
        line = tr("Logged in as %1.").arg(isolatedText(jid));
        break;
    case XmppLinkState::reconnecting:
        line = tr("The connection to the server was lost; connecting again…");
        break;
    }
    // Set before the early return below, so the button is right even when a failure line stays. It
    // is also enabled while logging in or reconnecting, so an attempt can be given up.
    m_logOut->setEnabled(state != XmppLinkState::loggedOut);
    // a failure ends the log-in: its line stays, not "Not logged in."
    if (state == XmppLinkState::loggedOut && !m_lastLine.isEmpty())
        return;
    m_lastLine.clear();
    m_status->setText(line);
}

// Unlike the state lines, this one is kept in m_lastLine, and so outlives a change to loggedOut
// and a change of language, until another state or a new log-in attempt clears it.
void XmppAccountDialog::showLine(const QString &line)
{
    m_lastLine = line;
    m_status->setText(line);
    adjustSize();
}

QString XmppAccountDialog::statusText() const
{
    return m_status->text();
}

QString XmppAccountDialog::keyringNote() const
{
    return m_keyringNote->text();
}

// Mistakes that can be seen here are answered here, with the focus put in the field to correct,
// and nothing is emitted. The address is trimmed, the password is not: spaces may belong to it.
void XmppAccountDialog::logInClicked()
{
    const QString jid = m_address->text().trimmed();
    if (!looksLikeAccountAddress(jid)) {
        showLine(tr("Enter the address as user@server."));
        m_address->setFocus();
        return;
    }
    if (m_password->text().isEmpty()) {
        showLine(tr("Enter the password."));
        m_password->setFocus();
        return;
    }
    m_lastLine.clear();
    // The room field may still have the focus, its editingFinished not yet sent, so the room is
    // reported here too, and before the log-in, so that it is stored by the time the link state
    // changes.
    emit lobbyRoomChanged(m_room->text().trimmed());
    emit logInRequested(jid, m_password->text(), m_remember->isChecked(), m_create->isChecked());
}

// --- inviting --------------------------------------------------------------------------------

XmppInviteDialog::XmppInviteDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("xmppInviteDialog"));
    // what the XMPP road says while this has the keyboard
    new Announcer(this);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("xmppInviteLabel"));
    m_address = new QLineEdit(this);
    m_address->setObjectName(QStringLiteral("xmppInviteAddress"));
    m_address->setPlaceholderText(QStringLiteral("friend@server"));
    m_address->setMinimumWidth(300);
    m_label->setBuddy(m_address);
    m_status = plainLabel("xmppInviteStatus", this);
    m_invite = button("xmppInviteSend", this);
    // Enter in the address field sends the invitation.
    m_invite->setDefault(true);
    m_close = button("xmppInviteClose", this);
    connect(m_invite, &QPushButton::clicked, this, &XmppInviteDialog::inviteClicked);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QDialogButtonBox(this);
    buttons->setObjectName(QStringLiteral("xmppInviteButtons"));
    buttons->addButton(m_invite, QDialogButtonBox::ActionRole);
    buttons->addButton(m_close, QDialogButtonBox::RejectRole);
    disconnect(buttons, nullptr, this, nullptr);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_address);
    layout->addWidget(m_status);
    layout->addWidget(buttons);
    retranslate();
}

void XmppInviteDialog::retranslate()
{
    setWindowTitle(tr("Invite"));
    m_label->setText(tr("Your friend's XMPP &address:"));
    m_address->setAccessibleName(tr("friend's XMPP address"));
    m_invite->setText(tr("&Invite"));
    m_close->setText(tr("Close"));
}

void XmppInviteDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

// Nothing is remembered here, unlike in the account dialog: each line replaces the last, and an
// empty one clears the label.
void XmppInviteDialog::showLine(const QString &line)
{
    m_status->setText(line);
}

QString XmppInviteDialog::statusText() const
{
    return m_status->text();
}

// Only the form of the address is checked. Whether the account is logged in is decided in
// XmppScreens::invite, whose line comes back through showLine; the dialog stays open for that and
// for the friend's answer.
void XmppInviteDialog::inviteClicked()
{
    const QString address = m_address->text().trimmed();
    if (!looksLikeAccountAddress(address)) {
        showLine(tr("Enter your friend's address as user@server."));
        m_address->setFocus();
        return;
    }
    emit inviteRequested(address);
}

// --- an invitation -----------------------------------------------------------------------------

InvitationBox::InvitationBox(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("xmppInvitationBox"));
    // what the XMPP road says while this has the keyboard
    new Announcer(this);
    m_text = plainLabel("xmppInvitationText", this);
    m_accept = button("xmppAccept", this);
    m_decline = button("xmppDecline", this);
    connect(m_accept, &QPushButton::clicked, this, [this] { answer(true); });
    connect(m_decline, &QPushButton::clicked, this, [this] { answer(false); });
    auto *buttons = new QDialogButtonBox(this);
    buttons->setObjectName(QStringLiteral("xmppInvitationButtons"));
    // Both buttons have the action role, so neither becomes the default by itself:
    // QDialogButtonBox makes its first accept-role button the default when shown if the dialog has
    // none.
    buttons->addButton(m_accept, QDialogButtonBox::ActionRole);
    buttons->addButton(m_decline, QDialogButtonBox::ActionRole);
    disconnect(buttons, nullptr, this, nullptr);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(buttons);
    m_text->setMinimumWidth(280);
    retranslate();
}

// Each case is a whole sentence of its own, so a translation can place the name where its grammar
// wants it.
QString InvitationBox::text() const
{
    return m_fromLobby ? tr("%1 in the lobby invites you to a match.").arg(isolatedText(m_shown))
                       : tr("%1 invites you to a match.").arg(isolatedText(m_shown));
}

void InvitationBox::retranslate()
{
    setWindowTitle(tr("Invitation"));
    m_accept->setText(tr("&Accept"));
    m_decline->setText(tr("&Decline"));
    m_text->setText(text());
    // The same sentence without the isolate characters, which serve the screen only.
    // XmppScreens::invitationReceived reads it back to announce it, so it has to be up to date
    // once showInvitation returns.
    setAccessibleDescription(m_fromLobby ? tr("%1 in the lobby invites you to a match.").arg(visibleText(m_shown, kShownNameLength))
                                         : tr("%1 invites you to a match.").arg(visibleText(m_shown, kShownNameLength)));
}

void InvitationBox::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

// A non-empty m_from means that an invitation waits for its answer; answer() and reject() go by
// it. The members are set before retranslate(), which builds the sentence from them.
void InvitationBox::showInvitation(const QString &from, const QString &shown, bool fromLobby)
{
    m_from = from;
    m_shown = shown;
    m_fromLobby = fromLobby;
    retranslate();
    show();
    raise();
    activateWindow();
    m_accept->setFocus();
}

// hide() does not pass through reject(), and with m_from empty a later click or Escape finds
// nothing to decline, so no answer goes out for an invitation that is gone.
void InvitationBox::withdraw()
{
    m_from.clear();
    hide();
}

void InvitationBox::reject()
{
    // Escape or the title bar's close button: a no
    if (!m_from.isEmpty())
        answer(false);
    else
        QDialog::reject();
}

// Emits at most one answer for each invitation. m_from is emptied before the box hides, so a
// second click or a reject() coming in between ends at the test above. The signal goes last: a
// slot that shows the next invitation at once does not have it wiped afterwards.
void InvitationBox::answer(bool accept)
{
    if (m_from.isEmpty())
        return;
    m_from.clear();
    hide();
    emit answered(accept);
}

// --- the check code ----------------------------------------------------------------------------

CheckCodeBox::CheckCodeBox(QWidget *parent) : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("xmppCheckCodeBox"));
    // the keyboard stays in the chat, where the players are
    setAttribute(Qt::WA_ShowWithoutActivating);
    new Announcer(this);
    m_explain = plainLabel("xmppCheckCodeExplain", this);
    m_digits = plainLabel("xmppCheckCode", this);
    QFont big = m_digits->font();
    big.setPointSizeF(big.pointSizeF() * 2);
    big.setBold(true);
    m_digits->setFont(big);
    m_digits->setAlignment(Qt::AlignCenter);
    // Keyboard-selectable text gives a label click focus only; strong focus lets the Tab key reach
    // the digits too.
    m_digits->setFocusPolicy(Qt::StrongFocus);
    m_close = button("xmppCheckCodeClose", this);
    connect(m_close, &QPushButton::clicked, this, &QDialog::hide);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_explain);
    layout->addWidget(m_digits);
    layout->addWidget(m_close, 0, Qt::AlignRight);
    m_explain->setMinimumWidth(240);
    retranslate();
}

// "123456" becomes "123 456". Text of another length is not split but goes through visibleText,
// cut at 12 characters.
QString CheckCodeBox::grouped(const QString &digits)
{
    return digits.size() == 6 ? digits.left(3) + QLatin1Char(' ') + digits.mid(3) : visibleText(digits, 12);
}

void CheckCodeBox::retranslate()
{
    setWindowTitle(tr("Check code"));
    m_explain->setText(tr("Your opponent sees the same six digits. Read them to each other: "
                          "other digits mean someone sits between you."));
    m_digits->setAccessibleName(tr("check code %1").arg(grouped(m_code)));
    m_close->setText(tr("Close"));
}

void CheckCodeBox::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void CheckCodeBox::showCode(const QString &digits)
{
    // Stored before retranslate(), which puts the code into the accessible name of the digits.
    m_code = digits;
    m_digits->setText(grouped(digits));
    retranslate();
    show();
}

} // namespace kodavci
