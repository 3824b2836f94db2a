// What a screen reader is to say at once, without the player moving. The toolkit has no
// call for it, so the text goes through the object that has the keyboard: its description
// changes, and a screen reader speaks a changed description of the focused object, or
// reads it with the object when the focus arrives there.
#pragma once

#include <QString>

class QWidget;

namespace kodavci {

// Gives the text to target as its description, until the keyboard really leaves it (a window
// that merely loses the activation keeps it): then the description it had before comes back.
// The same text twice is heard twice. Null target: nothing happens.
void announceThrough(QWidget *target, const QString &text);

// Tells a screen reader again where the keyboard is in window, as when it arrived there: after
// a box over the window has closed, the focus widget does not change and nothing would be said.
void reannounceFocus(QWidget *window);

} // namespace kodavci
