/*
 * Shows a block of address lines as selectable plain text, with a button that puts one string on
 * the clipboard. The constructor cleans up the text and fixes m_copy once; copy() later uses just
 * that string, while text() reads back what the label shows.
 */
#include "ui/my_address_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kodavci {

MyAddressDialog::MyAddressDialog(const QString &text, const QString &passOn, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("MyAddressDialog"));
    setWindowTitle(tr("My IP Address"));
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Runs after the CR LF replacement, since a CR left at the end would stop the loop:
    // "a\r\nb\r\n" becomes "a\nb\n" and then "a\nb".
    while (plain.endsWith(QLatin1Char('\n')))
        plain.chop(1);
    // With no address to pass on, the clipboard gets the trimmed text with LF line ends, not the
    // argument as it came.
    m_copy = passOn.isEmpty() ? plain : passOn;

    auto *layout = new QVBoxLayout(this);
    m_text = new QLabel(plain, this);
    m_text->setObjectName(QStringLiteral("addressText"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_text->setFocusPolicy(Qt::StrongFocus);
    m_text->setAccessibleName(tr("Your addresses"));
    m_text->setAccessibleDescription(plain);
    layout->addWidget(m_text);

    auto *buttons = new QDialogButtonBox(this);
    m_copyButton = buttons->addButton(passOn.isEmpty() ? tr("&Copy") : tr("&Copy %1").arg(passOn),
                                      QDialogButtonBox::ActionRole);
    m_copyButton->setObjectName(QStringLiteral("copyButton"));
    m_copyButton->setAccessibleDescription(tr("Puts %1 on the clipboard").arg(m_copy));
    QPushButton *ok = buttons->addButton(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    layout->addWidget(buttons);
    connect(m_copyButton, &QPushButton::clicked, this, &MyAddressDialog::copy);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
}

QString MyAddressDialog::text() const
{
    return m_text->text();
}

void MyAddressDialog::copy()
{
    QApplication::clipboard()->setText(m_copy);
    // The caption stays "Copied" from then on; a further click copies again.
    m_copyButton->setText(tr("Copied"));
}

} // namespace kodavci
