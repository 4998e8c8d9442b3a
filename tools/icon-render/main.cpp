// Renders an SVG picture into square PNG files, one per size, for the icon
// theme folders of an installation.
// usage: icon-render SVG OUTDIR NAME SIZE...  ->  OUTDIR/SIZExSIZE/apps/NAME.png
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char **argv)
{
    // Needs at least the SVG, the output folder, the name and one size.
    if (argc < 5) {
        std::fprintf(stderr, "usage: icon-render SVG OUTDIR NAME SIZE...\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "icon-render: cannot read %s\n", argv[1]);
        return 1;
    }
    const QString outDir = QString::fromLocal8Bit(argv[2]);
    const QString name = QString::fromLocal8Bit(argv[3]);
    for (int i = 4; i < argc; ++i) {
        bool ok = false;
        const int size = QString::fromLocal8Bit(argv[i]).toInt(&ok);
        // Sizes must be 1 to 1024; the first bad size ends the program with 2, and the sizes
        // before it are already written.
        if (!ok || size <= 0 || size > 1024) {
            std::fprintf(stderr, "icon-render: bad size %s\n", argv[i]);
            return 2;
        }
        // Premultiplied ARGB filled with transparency, so any area the SVG leaves unpainted stays
        // see-through in the PNG.
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        svg.render(&p, QRectF(0, 0, size, size));
        // Painting is ended before the image is saved.
        p.end();
        // %2 is filled twice with the same size, e.g. out "icons" and 48 give "icons/48x48/apps";
        // mkpath also creates missing parent folders.
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(outDir).arg(size);
        if (!QDir().mkpath(dir) || !image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"))) {
            std::fprintf(stderr, "icon-render: cannot write into %s\n", qPrintable(dir));
            return 1;
        }
    }
    return 0;
}
