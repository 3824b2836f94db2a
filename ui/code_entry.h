// The typing rule of the code boxes (guess boxes and secret boxes) applied to a
// key press of a line edit.
#pragma once

class QKeyEvent;
class QLineEdit;

namespace kodavci {

enum class CodeKey {
    other,     // not a character key (arrows, Tab, F-keys...): the box handles it as usual
    refused,   // swallowed silently
    accepted,  // reaches the box
};

// Empties the box first when the rule says so. Paste is refused: it would bring
// in text the rule never saw.
CodeKey filterCodeKeyEvent(QLineEdit *box, const QKeyEvent *event);

// Code boxes take no drops and have no context menu, for the same reason.
void makeCodeBox(QLineEdit *box);

} // namespace kodavci
