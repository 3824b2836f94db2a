// Stanzas as plain values: what the connection's thread reads out of the client library's trees
// and what it writes. Written by hand, escaped here only, so the rest of the road never builds
// markup from text.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace kodavci::xmpp {

struct XmlElement {
    QString name;
    QString ns;                                 // empty: the parent's
    QList<QPair<QString, QString>> attributes;  // xmlns not among them
    QString text;                               // the element's own character data
    QList<XmlElement> children;

    QString attribute(const QString &key) const;
    bool has(const QString &key) const;
    // The first child of that name (and namespace, unless empty); null when none.
    const XmlElement *child(const QString &childName, const QString &childNs = {}) const;

    XmlElement &set(const QString &key, const QString &value);
    XmlElement &add(XmlElement element);
};

XmlElement element(const QString &name, const QString &ns = {});

// The element as XML: attributes and text escaped, the namespace written where it differs from
// the parent's.
QByteArray toXml(const XmlElement &element, const QString &parentNs = {});

// One element from XML text (tests, and anything that arrives as text); nothing for anything
// that is not one well-formed element.
std::optional<XmlElement> parseXml(const QByteArray &xml);

// Text for a log line: controls, bidi marks and anything outside printable ASCII escaped, long
// texts cut, so a peer's words never forge or reorder a log line.
QString escapedForLog(const QString &text, int maxLength = 200);

} // namespace kodavci::xmpp
