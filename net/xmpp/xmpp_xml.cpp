/*
 * Turns XmlElement trees into XML text and back, and makes foreign text fit for a log line. Trees
 * are built with element, set and add; toXml walks one recursively, and escapeInto handles
 * attribute values, namespaces and text, while element and attribute names go out as given.
 * parseXml rebuilds a tree with a stack of open elements. An element's text is one string, so its
 * position between children is not kept.
 */
#include "net/xmpp/xmpp_xml.h"

#include <QXmlStreamReader>
#include <optional>

namespace kodavci::xmpp {

QString XmlElement::attribute(const QString &key) const
{
    for (const auto &a : attributes)
        if (a.first == key)
            return a.second;
    return {};
}

bool XmlElement::has(const QString &key) const
{
    for (const auto &a : attributes)
        if (a.first == key)
            return true;
    return false;
}

// The pointer leads into this element's own list, so it holds only while the element lives and its
// children stay unchanged.
const XmlElement *XmlElement::child(const QString &childName, const QString &childNs) const
{
    for (const XmlElement &c : children)
        if (c.name == childName && (childNs.isEmpty() || c.ns == childNs))
            return &c;
    return nullptr;
}

XmlElement &XmlElement::set(const QString &key, const QString &value)
{
    for (auto &a : attributes)
        if (a.first == key) {
            a.second = value;
            return *this;
        }
    attributes.append({key, value});
    return *this;
}

// Returns the parent, not the new child, so chained calls add siblings.
XmlElement &XmlElement::add(XmlElement e)
{
    children.append(std::move(e));
    return *this;
}

XmlElement element(const QString &name, const QString &ns)
{
    XmlElement e;
    e.name = name;
    e.ns = ns;
    return e;
}

namespace {
// XML 1.0 has no place for most control characters, not even escaped: they go.
void escapeInto(QString &out, const QString &text, bool attribute)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'&': out += u"&amp;"; break;
        case u'<': out += u"&lt;"; break;
        case u'>': out += u"&gt;"; break;
        case u'"': out += u"&quot;"; break;
        // Attribute values are written between apostrophes, so only there would a bare one end the
        // value early.
        case u'\'': out += attribute ? u"&apos;" : u"'"; break;
        default:
            if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFE || u == 0xFFFF)
                break;
            // A parser turns a raw tab or line break in an attribute into a space; as a character
            // reference, such as &#10; for a newline, it survives.
            if (attribute && (u == u'\t' || u == u'\n' || u == u'\r'))
                out += QStringLiteral("&#%1;").arg(int(u));
            else
                out += c;
        }
    }
}

void write(QString &out, const XmlElement &e, const QString &parentNs)
{
    out += u'<';
    out += e.name;
    if (!e.ns.isEmpty() && e.ns != parentNs) {
        out += u" xmlns='";
        escapeInto(out, e.ns, true);
        out += u'\'';
    }
    for (const auto &a : e.attributes) {
        out += u' ';
        out += a.first;
        out += u"='";
        escapeInto(out, a.second, true);
        out += u'\'';
    }
    if (e.text.isEmpty() && e.children.isEmpty()) {
        out += u"/>";
        return;
    }
    out += u'>';
    escapeInto(out, e.text, false);
    // A child without a namespace inherits the one in force here, so its own children are still
    // compared with the right one.
    const QString ns = e.ns.isEmpty() ? parentNs : e.ns;
    for (const XmlElement &c : e.children)
        write(out, c, ns);
    out += u"</";
    out += e.name;
    out += u'>';
}
} // namespace

QByteArray toXml(const XmlElement &e, const QString &parentNs)
{
    QString out;
    write(out, e, parentNs);
    return out.toUtf8();
}

// For <a>x<b/>y</a>, a is pushed and takes "x", b is pushed and popped into a's children, then a
// takes "y": its text ends as "xy". The last pop leaves the stack empty and yields the result.
std::optional<XmlElement> parseXml(const QByteArray &xml)
{
    QXmlStreamReader reader(xml);
    QList<XmlElement> stack;
    std::optional<XmlElement> done;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (done)
                return std::nullopt;
            XmlElement e;
            e.name = reader.name().toString();
            e.ns = reader.namespaceUri().toString();
            for (const QXmlStreamAttribute &a : reader.attributes())
                e.attributes.append({a.qualifiedName().toString(), a.value().toString()});
            stack.append(std::move(e));
            break;
        }
        case QXmlStreamReader::Characters:
            if (!stack.isEmpty())
                stack.last().text += reader.text();
            break;
        case QXmlStreamReader::EndElement: {
            XmlElement e = stack.takeLast();
            if (stack.isEmpty())
                done = std::move(e);
            else
                stack.last().children.append(std::move(e));
            break;
        }
        default:
            break;
        }
    }
    // Checked last because an error may follow a root that has already closed, such as stray text
    // after it.
    if (reader.hasError())
        return std::nullopt;
    return done;
}

QString escapedForLog(const QString &text, int maxLength)
{
    QString out;
    for (const QChar c : text.left(maxLength)) {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u < 0x7F && u != u'\\')
            out += c;
        else if (u == u'\\')
            out += u"\\\\";
        else
            out += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
    }
    if (text.size() > maxLength)
        out += QStringLiteral("... (%1 characters)").arg(text.size());
    return out;
}

} // namespace kodavci::xmpp
