#include "program/Backdrop.h"

#include "ui/PictureList.h"

#include <QLabel>
#include <QPainter>
#include <QTabBar>
#include <QTabWidget>

QLabel *backdropPicture(QWidget *parent)
{
    auto *image = new QLabel(parent);
    image->setObjectName(QStringLiteral("imageBackground"));
    image->setAlignment(Qt::AlignCenter);
    // One faded picture, made once: the full-strength drawing it is made
    // from is let go at once (not kept in the picture cache).
    QPixmap faint;
    {
        const QPixmap picture = PictureList::drawNamed(QStringLiteral("background"), QSize(600, 600));
        faint = QPixmap(picture.size());
        faint.setDevicePixelRatio(picture.devicePixelRatio());
        faint.fill(Qt::transparent);
        QPainter p(&faint);
        p.setOpacity(0.5);
        p.drawPixmap(0, 0, picture);
    }
    image->setPixmap(faint);
    return image;
}

QWidget *backdropCover(QWidget *parent)
{
    auto *cover = new QWidget(parent);
    cover->setObjectName(QStringLiteral("RectangleBackgroundCover"));
    cover->setAutoFillBackground(true);
    QPalette palette = cover->palette();
    palette.setColor(QPalette::Window, QColor(255, 255, 255, 204));
    cover->setPalette(palette);
    cover->setAttribute(Qt::WA_TransparentForMouseEvents);
    return cover;
}

QTabWidget *mainTabControl(QWidget *parent)
{
    auto *tabs = new QTabWidget(parent);
    tabs->setObjectName(QStringLiteral("TabControlMain"));
    tabs->setDocumentMode(true);
    tabs->setIconSize(QSize(36, 36));
    tabs->tabBar()->setExpanding(false);
    // The style sheet goes on the tab bar only: on the tab control it would
    // restyle every widget of every page, which costs start-up time.
    tabs->tabBar()->setStyleSheet(QStringLiteral(
        "QTabBar::tab { width: 125px; height: 49px; padding: 0; margin: 0; border: none;"
        "  background: rgba(24,24,24,20); }"
        "QTabBar::tab:selected { background: rgba(43,108,176,60); border-bottom: 3px solid #2b6cb0; }"
        "QTabBar::tab:hover { background: rgba(43,108,176,35); }"));
    return tabs;
}
