#pragma once

#include "ui/Page.h"

#include <functional>

class BackTitle;
class QLabel;
class QPushButton;
class QScrollArea;

// "TabUserVersion": the running version next to the latest release of the
// Versions table, a verdict and the release notes.
class VersionPage : public Page {
    Q_OBJECT
public:
    // runningVersion gives the version text the window shows in its status strip.
    VersionPage(PageContext &context, std::function<QString()> runningVersion, QWidget *parent = nullptr);

    // The profile's "Верзија на софтвер": check, then show this page (also
    // after a failed check).
    void SpeedButtonUserCheckVersionClick();
    // "Провери последна верзија": a 2000 ms cover, then the check.
    void SpeedButtonUserVersionCheckClick();
    // Fills the page from the latest release; database errors (SqlError)
    // reach the caller after the labels were laid out.
    void CheckLatestVersion();

    bool goBack() override;

    BackTitle *title = nullptr;
    QLabel *LabelUserVersionCurrent = nullptr;
    QLabel *LabelUserVersionLatest = nullptr;
    QPushButton *SpeedButtonUserVersionCheck = nullptr;
    QScrollArea *ScrollBoxUserVersionDescription = nullptr;
    QLabel *LabelUserVersionInfo = nullptr;
    QLabel *LabelUserVersionDescriptionTitle = nullptr;
    QLabel *LabelUserVersionDescriptionBody = nullptr;

    static constexpr QRgb latestColour = 0xFF008000; // green
    static constexpr QRgb newerColour = 0xFF1E90FF;  // blue

private:
    void setVerdict(const QString &text, QRgb colour);
    void layOutDescription();
    std::function<QString()> m_runningVersion;
};
