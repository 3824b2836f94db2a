// Build-time helper: renders an SVG into a square (or W x H) PNG, so the
// desktop icon sizes come from the one vector emblem without extra packages.
//   kodavci_svg2png input.svg output.png width [height]
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4 || args.size() > 5) {
        std::fprintf(stderr, "usage: kodavci_svg2png input.svg output.png width [height]\n");
        return 2;
    }
    bool okW = false;
    bool okH = true;
    const int width = args.at(3).toInt(&okW);
    const int height = args.size() == 5 ? args.at(4).toInt(&okH) : width;
    if (!okW || !okH || width <= 0 || height <= 0 || width > 4096 || height > 4096) {
        std::fprintf(stderr, "kodavci_svg2png: bad size\n");
        return 2;
    }
    QSvgRenderer renderer(args.at(1));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "kodavci_svg2png: cannot read %s\n", qPrintable(args.at(1)));
        return 1;
    }
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        renderer.render(&painter);
    }
    if (!image.save(args.at(2), "PNG")) {
        std::fprintf(stderr, "kodavci_svg2png: cannot write %s\n", qPrintable(args.at(2)));
        return 1;
    }
    return 0;
}
