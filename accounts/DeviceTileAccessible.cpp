/*
 * Presents a controller tile's Border widget to assistive technology as a checkable button whose
 * name, checked state and press action are read from the tile at each call. The tile is held
 * through a QPointer, so once it is deleted every override falls back to plain widget behaviour
 * and the press action is no longer offered. factory() creates the interface only for widgets
 * whose deviceTile property holds a TDevice.
 */
#include "accounts/DeviceTileAccessible.h"

#include "accounts/TDevice.h"

#include <QMetaObject>
#include <QVariant>
#include <QWidget>

DeviceTileAccessible::DeviceTileAccessible(QWidget *border, TDevice *tile)
    : QAccessibleWidget(border, QAccessible::Button), m_tile(tile)
{
}

QString DeviceTileAccessible::text(QAccessible::Text t) const
{
    if (!m_tile)
        return QAccessibleWidget::text(t);
    switch (t) {
    case QAccessible::Name:
        // An unnamed tile is announced by its ID instead.
        return m_tile->Name.isEmpty() ? m_tile->ID : m_tile->Name;
    case QAccessible::Description:
        return m_tile->Active ? QStringLiteral("Активен уред") : QString();
    default:
        return QAccessibleWidget::text(t);
    }
}

QAccessible::State DeviceTileAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.checkable = true;
    s.checked = m_tile && m_tile->Active;
    return s;
}

QStringList DeviceTileAccessible::actionNames() const
{
    QStringList names = QAccessibleWidget::actionNames();
    // Prepended so the press action comes first among the actions offered.
    if (m_tile)
        names.prepend(pressAction());
    return names;
}

void DeviceTileAccessible::doAction(const QString &actionName)
{
    if (actionName != pressAction() || !m_tile) {
        QAccessibleWidget::doAction(actionName);
        return;
    }
    // After the call returns, as a click is handled: what the click opens
    // (a confirmation) must not keep the caller waiting.
    QMetaObject::invokeMethod(
        m_tile.data(),
        [tile = m_tile] {
            if (tile)
                tile->click();
        },
        Qt::QueuedConnection);
}

QAccessibleInterface *DeviceTileAccessible::factory(const QString &className, QObject *object)
{
    Q_UNUSED(className);
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    // Any other widget gets null, which lets Qt's other factories or its default interface handle
    // it.
    auto *tile = qobject_cast<TDevice *>(widget->property("deviceTile").value<QObject *>());
    return tile ? new DeviceTileAccessible(widget, tile) : nullptr;
}
