/*
 * Builds one controller tile as a row widget handed to a ListBox, and keeps the tile's active
 * flag, current fill colour and picture number. A clickable tile gets an event filter on its
 * Border frame. The filter turns mouse hover and keyboard focus into the hover fill, and turns a
 * left release inside the frame, Space or Enter into click(), which calls onClick. SetActive swaps
 * picture and fill and writes the name into the optional active label. The tile owns its row
 * widget through a guarded pointer and deletes it when destroyed; Free detaches the widget at once
 * and defers deleting the tile.
 */
#include "accounts/TDevice.h"

#include "accounts/DeviceTileAccessible.h"
#include "ui/FormControls.h"
#include "ui/ListBox.h"
#include "ui/PictureList.h"

#include <QAccessible>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

TDevice::TDevice(const QString &Name_, const QString &ID_, ListBox *Parent, bool CanClick, int ImageDevice,
                 int ImgDeleteButton, QLabel *activeLabel)
    : Name(Name_), ID(ID_), m_activeLabel(activeLabel), m_canClick(CanClick)
{
    // The row has no parent yet. Parent->addItem at the end gives it to the list; with no list it
    // stays parentless and is never shown.
    ListBoxItemDevice = new QWidget;
    // m_item watches the same widget, so if the list destroys the widget first, the destructor
    // finds null and does not delete it a second time.
    m_item = ListBoxItemDevice;
    ListBoxItemDevice->setObjectName(QStringLiteral("ListBoxItemDevice"));
    ListBoxItemDevice->setFixedHeight(50);
    auto *outer = new QHBoxLayout(ListBoxItemDevice);
    outer->setContentsMargins(1, 0, 1, 3);
    outer->setSpacing(0);

    Border = new QFrame(ListBoxItemDevice);
    Border->setObjectName(QStringLiteral("Border"));
    auto *inner = new QHBoxLayout;
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(Border);
    outer->addLayout(inner);
    auto *row = new QHBoxLayout(Border);
    row->setContentsMargins(5, 1, 5, 1);
    row->setSpacing(0);

    DeviceImage = new QLabel(Border);
    DeviceImage->setObjectName(QStringLiteral("DeviceImage"));
    // The width is 36: the 24 px picture plus the left margin 5 and right margin 7.
    DeviceImage->setFixedWidth(24 + 5 + 7);
    DeviceImage->setContentsMargins(5, 2, 7, 2);
    row->addWidget(DeviceImage);

    DeviceText = new QLabel(Border);
    DeviceText->setObjectName(QStringLiteral("DeviceText"));
    DeviceText->setTextFormat(Qt::PlainText);
    DeviceText->setText(Name);
    DeviceText->setContentsMargins(3, 0, 0, 0);
    QFont f(QStringLiteral("Segoe UI Light"));
    f.setPointSize(18);
    DeviceText->setFont(f);
    row->addWidget(DeviceText, 1);

    // With -1, ButtonRemove stays null.
    if (ImgDeleteButton != -1) {
        ButtonRemove = new QToolButton(Border);
        ButtonRemove->setObjectName(QStringLiteral("ButtonRemove"));
        ButtonRemove->setFixedWidth(50);
        ButtonRemove->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        ButtonRemove->setIcon(PictureList::buttons().icon(ImgDeleteButton));
        ButtonRemove->setIconSize(QSize(24, 24));
        ButtonRemove->setAutoRaise(true);
        ButtonRemove->setAccessibleName(QStringLiteral("Отстрани ") + Name);
        markDestructive(ButtonRemove);
        // onRemove is read when the click happens; Free clears it, so the button of a tile being
        // freed does nothing.
        connect(ButtonRemove, &QToolButton::clicked, this, [this] {
            if (onRemove)
                onRemove(this);
        });
        row->addWidget(ButtonRemove);
    }

    // setFill styles Border, so it must come after the frame is built.
    setPicture(ImageDevice);
    setFill(FillNormal);
    if (CanClick) {
        Border->setCursor(Qt::PointingHandCursor);
        Border->setAttribute(Qt::WA_Hover);
        // The keyboard reaches the tile with Tab; Space or Enter is its click.
        Border->setFocusPolicy(Qt::TabFocus);
        Border->installEventFilter(this);
        // A focus stop read as a button named after the controller, with a
        // press action (and Space or Enter) that does what a click does.
        static const bool factoryInstalled = [] {
            QAccessible::installFactory(&DeviceTileAccessible::factory);
            return true;
        }();
        Q_UNUSED(factoryInstalled);
        // The frame carries a pointer back to this tile under the property deviceTile.
        Border->setProperty("deviceTile", QVariant::fromValue<QObject *>(this));
    }
    ListBoxItemDevice->setAccessibleName(Name);
    if (Parent)
        Parent->addItem(ListBoxItemDevice);
}

TDevice *TDevice::CreateMain(const QString &Name, const QString &ID, ListBox *Parent, bool CanClick,
                             int ImageDevice, int ImgDeleteButton, QLabel *activeLabel)
{
    return new TDevice(Name, ID, Parent, CanClick, ImageDevice, ImgDeleteButton, activeLabel);
}

TDevice::~TDevice()
{
    // data() is null once the list has deleted the widget, and deleting null does nothing.
    delete m_item.data();
}

void TDevice::Free()
{
    // The handlers are cleared first, so nothing calls into the tile between now and its deferred
    // deletion.
    onClick = nullptr;
    onRemove = nullptr;
    if (m_item) {
        m_item->hide();
        // Without a parent the widget is out of the list at once; the widget itself is deleted by
        // the destructor when deleteLater runs.
        m_item->setParent(nullptr); // leaves the list's layout now
    }
    deleteLater();
}

void TDevice::click()
{
    // A tile built with CanClick false ignores click() even when onClick is set.
    if (m_canClick && onClick)
        onClick(this); // BorderClick
}

void TDevice::SetActive(bool IsActive, int ImageActive_, int ImageNotActive)
{
    // The accessibility state event is sent only when Active really changes, and only for tiles
    // that can be chosen.
    const bool changed = Active != IsActive;
    Active = IsActive;
    if (changed && m_canClick) {
        QAccessible::State checked;
        checked.checked = true;
        QAccessibleStateChangeEvent event(Border, checked);
        QAccessible::updateAccessibility(&event);
    }
    if (IsActive) {
        setPicture(ImageActive_);
        setFill(FillActive);
        // The label is written only on activation; deactivating a tile leaves it as it was.
        if (m_activeLabel)
            m_activeLabel->setText(Name);
    } else {
        setFill(FillNormal);
        setPicture(ImageNotActive);
    }
}

bool TDevice::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Border && m_canClick) {
        switch (event->type()) {
        case QEvent::Enter: // BorgerHighlightMouseEnter
            // The active tile keeps FillActive; hover and focus only tint tiles that are not
            // active.
            if (!Active)
                setFill(FillHover);
            break;
        case QEvent::Leave: // BorgerHighlightMouseLeave
            // Leave keeps the hover fill while the frame has focus, and FocusOut keeps it while
            // the mouse is over the frame. The normal fill comes back only when both are gone.
            if (!Active && !Border->hasFocus())
                setFill(FillNormal);
            break;
        case QEvent::FocusIn: // the focus shows as the hover does
            if (!Active)
                setFill(FillHover);
            break;
        case QEvent::FocusOut:
            if (!Active && !Border->underMouse())
                setFill(FillNormal);
            break;
        case QEvent::MouseButtonRelease: {
            auto *me = static_cast<QMouseEvent *>(event);
            // Checking the release point means a press dragged off the frame does not click. With
            // no onClick set, the event passes on unhandled.
            if (me->button() == Qt::LeftButton && Border->rect().contains(me->position().toPoint()) &&
                onClick) {
                click();
                return true;
            }
            break;
        }
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Space, Return and keypad Enter all click. The key is consumed even when click()
            // finds no handler.
            if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
                click();
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TDevice::setFill(QRgb argb)
{
    m_fill = argb;
    // For example, FillNormal 0x88FFFFFF gives rgba(255, 255, 255, 136).
    const QColor c = QColor::fromRgba(argb);
    // The whole style sheet is rebuilt on every call. Its focus rule adds the 2 px border that
    // shows keyboard focus.
    Border->setStyleSheet(
        QStringLiteral("#Border { background: rgba(%1, %2, %3, %4); border: none; border-radius: 3px; }"
                       "#Border:focus { border: 2px solid #1E90FF; }")
            .arg(c.red())
            .arg(c.green())
            .arg(c.blue())
            .arg(c.alpha()));
}

void TDevice::setPicture(int number)
{
    m_picture = number;
    // The picture number is kept for picture(), and the pixmap is always taken at 24x24.
    DeviceImage->setPixmap(PictureList::buttons().pixmap(number, QSize(24, 24)));
}
