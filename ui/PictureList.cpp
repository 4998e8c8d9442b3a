/*
 * Finds SVG resources by number under a list's prefix, or by name, and renders them into pixmaps
 * at the screen's device pixel ratio. renderPicture looks in a process-wide bounded QCache first,
 * and otherwise calls drawPicture and stores the result; drawNamed calls drawPicture directly and
 * keeps nothing. The four fixed lists are function-local statics built on their first call. A
 * missing file, an empty size or no GUI application gives a null pixmap.
 */
#include "ui/PictureList.h"

#include <QCache>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>

#include <utility>

namespace {

// Requests above this many device pixels give a null pixmap.
constexpr qint64 kMaxDevicePixels = 4096 * 4096;
// Costs are in KB, so the cache holds about 64 MB of pixels.
constexpr int kCacheLimitKb = 64 * 1024;

// Rendered pixmaps by "path|width|height|ratio"; the cost of an entry is its size in KB.
// Bounded, so that a picture redrawn at every size of a resized window does not pile up.
QCache<QString, QPixmap> &renderedPictures()
{
    static QCache<QString, QPixmap> cache(kCacheLimitKb);
    return cache;
}

// Only a to z, 0 to 9 and '-' pass, so a name can hold no '/' or '.'.
bool isPictureName(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name) {
        const bool allowed = (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-';
        if (!allowed)
            return false;
    }
    return true;
}

// Draws the picture at path into a new pixmap of size (device pixels at the
// screen's ratio); null when there is nothing to draw.
QPixmap drawPicture(const QString &path, QSize size)
{
    // A QPixmap needs the GUI application; without one there is nothing to draw on.
    if (path.isEmpty() || size.isEmpty() || !qGuiApp)
        return {};
    const qreal ratio = qGuiApp->devicePixelRatio();
    // Example: 100 x 50 at ratio 1.5 gives 150 x 75 device pixels.
    const QSize deviceSize = (QSizeF(size) * ratio).toSize();
    // At ratio 2 the cap allows at most 2048 x 2048 logical pixels.
    if (deviceSize.isEmpty() || qint64(deviceSize.width()) * deviceSize.height() > kMaxDevicePixels)
        return {};

    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return {};
    renderer.setAspectRatioMode(Qt::KeepAspectRatio);

    QPixmap pixmap(deviceSize);
    pixmap.setDevicePixelRatio(ratio);
    // Filled transparent so that areas the picture does not cover stay clear.
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The target rect is in logical size, because the painter works in the pixmap's
        // device-independent coordinates.
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    return pixmap;
}

QPixmap renderPicture(const QString &path, QSize size)
{
    if (path.isEmpty() || size.isEmpty() || !qGuiApp)
        return {};
    const qreal ratio = qGuiApp->devicePixelRatio();
    // The ratio is part of the key, so the same size on screens of different ratio is cached
    // separately.
    const QString key =
        QStringLiteral("%1|%2|%3|%4").arg(path).arg(size.width()).arg(size.height()).arg(ratio);
    if (const QPixmap *cached = renderedPictures().object(key))
        return *cached;

    const QPixmap pixmap = drawPicture(path, size);
    if (pixmap.isNull())
        return {};
    // 4 bytes per pixel, plus 1 so that every entry costs at least 1 KB. Example: 150 x 75 is
    // 45000 bytes, which is 43 KB, plus 1 gives 44.
    const qint64 costKb = qint64(pixmap.width()) * pixmap.height() * 4 / 1024 + 1;
    // The cache owns the heap copy and may evict older entries to stay within its limit.
    renderedPictures().insert(key, new QPixmap(pixmap), costKb);
    return pixmap;
}

} // namespace

PictureList::PictureList(QString prefix) : m_prefix(std::move(prefix)) {}

const PictureList &PictureList::buttons()
{
    static const PictureList list(QStringLiteral(":/pictures/buttons/"));
    return list;
}

const PictureList &PictureList::schematics()
{
    static const PictureList list(QStringLiteral(":/pictures/schematics/"));
    return list;
}

const PictureList &PictureList::messages()
{
    static const PictureList list(QStringLiteral(":/pictures/messages/"));
    return list;
}

const PictureList &PictureList::rowSymbols()
{
    static const PictureList list(QStringLiteral(":/pictures/rows/"));
    return list;
}

QString PictureList::resourcePath(int number) const
{
    // Negative numbers return empty without a resource lookup.
    if (number < 0)
        return {};
    const QString path = m_prefix + QString::number(number) + QStringLiteral(".svg");
    // A missing file gives an empty path, so has() is false, pixmap() is null and icon() is empty.
    return QFile::exists(path) ? path : QString();
}

bool PictureList::has(int number) const
{
    return !resourcePath(number).isEmpty();
}

QPixmap PictureList::pixmap(int number, QSize size) const
{
    return renderPicture(resourcePath(number), size);
}

QIcon PictureList::icon(int number) const
{
    const QString path = resourcePath(number);
    return path.isEmpty() ? QIcon() : QIcon(path);
}

QString PictureList::namedResourcePath(const QString &name)
{
    if (!isPictureName(name))
        return {};
    const QString path = QStringLiteral(":/pictures/named/") + name + QStringLiteral(".svg");
    return QFile::exists(path) ? path : QString();
}

QPixmap PictureList::named(const QString &name, QSize size)
{
    return renderPicture(namedResourcePath(name), size);
}

QPixmap PictureList::drawNamed(const QString &name, QSize size)
{
    return drawPicture(namedResourcePath(name), size);
}

QIcon PictureList::namedIcon(const QString &name)
{
    const QString path = namedResourcePath(name);
    return path.isEmpty() ? QIcon() : QIcon(path);
}
