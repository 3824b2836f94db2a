/*
 * Puts the text from visibleText() between U+2068 and U+2069, so that a right-to-left name cannot
 * reorder the words around it.
 */
#include "ui/xmpp/plain_text.h"

namespace kodavci {

QString isolatedText(const QString &text, int maxLength)
{
    return QChar(0x2068) + visibleText(text, maxLength) + QChar(0x2069);
}

} // namespace kodavci
