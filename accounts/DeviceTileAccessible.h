#pragma once

#include <QAccessibleWidget>
#include <QPointer>

class TDevice;

// What assistive technology sees of a controller tile that can be chosen
// (its Border frame): a button named after the controller, checked while
// it is the active one, whose press action does what a click on the tile
// does. Installed for every tile by TDevice through factory().
class DeviceTileAccessible : public QAccessibleWidget {
public:
    DeviceTileAccessible(QWidget *border, TDevice *tile);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;

    // The accessibility factory: a tile's Border carries its TDevice in the
    // property "deviceTile".
    static QAccessibleInterface *factory(const QString &className, QObject *object);

private:
    QPointer<TDevice> m_tile;
};
