// The program's 8-bit character set, Windows-1254, at the edges where it lives: the wire and
// the talk file. The one converter of the program, both ways.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <string>

namespace kodavci {

// Characters the code page lacks become "?"; half a surrogate pair is no character either.
QByteArray encodeText(const QString &text);
QString decodeText(QByteArrayView bytes);
QString decodeText(const std::string &bytes);

} // namespace kodavci
