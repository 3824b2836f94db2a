/*
 * Judges a key press by passing its character and the box's present text to filterCodeKey, and
 * closes the ways into the box that send no key.
 */
#include "ui/code_entry.h"

#include "core/code.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace kodavci {

CodeKey filterCodeKeyEvent(QLineEdit *box, const QKeyEvent *event)
{
    if (event->matches(QKeySequence::Paste))
        return CodeKey::refused;
    const QString typed = event->text();
    const bool backspace = event->key() == Qt::Key_Backspace;
    // Ctrl+C arrives as 0x03 and Delete as 0x7f, so both stay with the box; Backspace carries 0x08
    // and needs the exemption.
    if (!backspace && (typed.isEmpty() || typed.at(0).unicode() < 0x20 || typed.at(0) == QChar(0x7f)))
        return CodeKey::other;
    const char16_t key = backspace ? kBackspace : char16_t(typed.at(0).unicode());
    const KeyFilterResult r = filterCodeKey(box->text().toStdU16String(), key);
    if (r.clearBox)
        box->clear();
    return r.accepted ? CodeKey::accepted : CodeKey::refused;
}

void makeCodeBox(QLineEdit *box)
{
    box->setMaxLength(4);
    box->setContextMenuPolicy(Qt::NoContextMenu);
    box->setDragEnabled(false);
    box->setAcceptDrops(false);
}

} // namespace kodavci
