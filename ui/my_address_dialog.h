// My IP Address: the address to pass on and the home-network addresses, as selectable text with
// a button that copies the address (a message box's text cannot be copied on every desktop).
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace kodavci {

class MyAddressDialog : public QDialog {
    Q_OBJECT
public:
    // text: the whole message, lines separated by CR LF; passOn: the address a friend connects
    // to, which Copy puts on the clipboard (the whole text when empty).
    MyAddressDialog(const QString &text, const QString &passOn, QWidget *parent = nullptr);

    QString text() const;
    // What Copy puts on the clipboard.
    QString copyText() const { return m_copy; }

private:
    void copy();

    QLabel *m_text = nullptr;
    QPushButton *m_copyButton = nullptr;
    QString m_copy;
};

} // namespace kodavci
