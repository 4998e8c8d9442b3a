#pragma once

#include <QObject>
#include <QPointer>
#include <QRgb>
#include <QString>
#include <functional>

class ListBox;
class QFrame;
class QLabel;
class QToolButton;
class QWidget;

// One controller tile: picture, name and, on the profile's list, a remove
// button. A tile made without a list (an empty slot) is never shown.
class TDevice : public QObject {
    Q_OBJECT
public:
    static constexpr QRgb FillNormal = 0x88FFFFFF;
    static constexpr QRgb FillActive = 0xAAFFE51E;
    static constexpr QRgb FillHover = 0x44FFE51E;
    static constexpr int ImageInactive = 76;
    static constexpr int ImageActive = 44;
    static constexpr int ImageRemove = 14;

    // ImgDeleteButton -1: no remove button. activeLabel shows the name of the
    // tile made active (LabelDevicesCurrentlyActive); may be null.
    TDevice(const QString &Name, const QString &ID, ListBox *Parent, bool CanClick, int ImageDevice,
            int ImgDeleteButton, QLabel *activeLabel = nullptr);
    // The main controller's tile (made with ImgDeleteButton -1: the main
    // controller is never removed).
    static TDevice *CreateMain(const QString &Name, const QString &ID, ListBox *Parent, bool CanClick,
                               int ImageDevice, int ImgDeleteButton, QLabel *activeLabel = nullptr);
    ~TDevice() override;

    QString Name;
    QString ID;
    bool Active = false;

    void SetActive(bool IsActive, int ImageActive, int ImageNotActive);

    bool isEmpty() const { return Name.isEmpty() && ID.isEmpty(); }
    QRgb fill() const { return m_fill; }
    int picture() const { return m_picture; }

    QWidget *ListBoxItemDevice = nullptr;
    QFrame *Border = nullptr;
    QLabel *DeviceImage = nullptr;
    QLabel *DeviceText = nullptr;
    QToolButton *ButtonRemove = nullptr;

    // BorderClick and DeviceRemove: what they do is the controllers page's.
    std::function<void(TDevice *)> onClick;
    std::function<void(TDevice *)> onRemove;

    // What a click on the tile does (nothing on a tile that cannot be chosen).
    void click();

    // Takes the tile out of its list at once and frees it when control
    // returns to the event loop, so a tile may be freed from its own handler.
    void Free();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setFill(QRgb argb);
    void setPicture(int number);
    QPointer<QWidget> m_item; // ListBoxItemDevice, unless its list went first
    QPointer<QLabel> m_activeLabel;
    QRgb m_fill = FillNormal;
    int m_picture = -1;
    bool m_canClick = false;
};
