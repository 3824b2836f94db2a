#include "match/win1254.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace kodavci {

namespace {
// Opening a converter costs far more than converting a short message. Stateless:
// each text stands alone, no half of a surrogate pair waits for the next one.
QStringEncoder &encoder()
{
    thread_local QStringEncoder e("windows-1254", QStringConverter::Flag::Stateless);
    return e;
}
QStringDecoder &decoder()
{
    thread_local QStringDecoder d("windows-1254", QStringConverter::Flag::Stateless);
    return d;
}

// Half a surrogate pair is no character; the converter would drop it silently.
QString withoutLoneSurrogates(const QString &text)
{
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        if (c.isHighSurrogate() && i + 1 < out.size() && out.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            out[i] = QLatin1Char('?');
    }
    return out;
}
} // namespace

QByteArray encodeText(const QString &input)
{
    const QString text = withoutLoneSurrogates(input);
    QStringEncoder &e = encoder();
    // a Qt built without the code page still writes ASCII right, and "?" for the rest
    if (!e.isValid()) {
        QByteArray ascii;
        ascii.reserve(text.size());
        for (const QChar c : text)
            ascii += c.unicode() < 0x80 ? char(c.unicode()) : '?';
        return ascii;
    }
    QByteArray bytes = e.encode(text);
    // The converter writes SUB (0x1a) for a character the code page lacks; its
    // error flag cannot be trusted once set, so the bytes tell.
    if (!bytes.contains('\x1a'))
        return bytes;
    bytes.clear();
    const QStringView view(text);
    for (qsizetype i = 0; i < view.size();) {
        const qsizetype n = (view.at(i).isHighSurrogate() && i + 1 < view.size()) ? 2 : 1;
        const QStringView one = view.sliced(i, n);
        const QByteArray encoded = e.encode(one);
        bytes += decodeText(encoded) == one ? encoded : QByteArray("?");
        i += n;
    }
    return bytes;
}

QString decodeText(QByteArrayView bytes)
{
    QStringDecoder &d = decoder();
    // a Qt built without the code page still reads ASCII right
    if (!d.isValid())
        return QString::fromLatin1(bytes);
    return d.decode(bytes);
}

QString decodeText(const std::string &bytes)
{
    return decodeText(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

} // namespace kodavci
