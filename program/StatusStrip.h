#pragma once

#include <QFrame>
#include <QRgb>

class QLabel;
class StatusCircle;

// The connection status strip along the bottom of the window (rectConnected),
// 25 high: the answer circle at the left, the link's status text across the
// strip, the program version and the logo at the right.
class StatusStrip : public QFrame {
    Q_OBJECT
public:
    static constexpr int stripHeight = 25;

    explicit StatusStrip(QWidget *parent);

    StatusCircle *circleConnected = nullptr;
    QLabel *lblConnected = nullptr;
    QLabel *LabelAppVersion = nullptr;
    QLabel *ImageLogo = nullptr;

    void showLinkStatus(const QString &text, QRgb colour);
    void setCircleColour(QRgb colour);

protected:
    void resizeEvent(QResizeEvent *event) override;
};
