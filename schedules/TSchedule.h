#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class ListBox;
class PictureList;
class QLabel;
class QToolButton;
class RoundedPanel;
class SchedulePage;
struct PageContext;

// One entry row of a schedule list: colour strip (on or off), clock symbol
// and time, thermometer and wanted temperature (only for an entry that
// switches on), and a delete button when deleting is allowed. The row keeps
// the whole answer it was made from; its field 2 is the entry number that
// deleting sends.
class TSchedule : public QWidget {
    Q_OBJECT
public:
    // Builds the row and appends it to AListBox, which owns it.
    TSchedule(PageContext &context, ListBox *AListBox, const QString &ATime, const QString &ATemp,
              const QString &ACallStr, int AState, const PictureList &AImageList, bool AAllowDelete);

    // Click handler of FBtnDelete: asks, then deletes this entry in the
    // controller and reloads the list after the feedback period. When the
    // list was replaced while the question was open and this entry's number
    // now lists another entry (or none), nothing is sent and the user is told.
    void Delete();

    // The page that lists the row; it tells whether an entry number still
    // names the entry the user confirmed.
    QPointer<SchedulePage> page;

    QToolButton *FBtnDelete = nullptr;
    QLabel *FImgTime = nullptr;
    QLabel *FImgTemperature = nullptr;
    QLabel *FLabelTime = nullptr;
    QLabel *FLabelTemp = nullptr;
    RoundedPanel *FPanelBorder = nullptr;
    RoundedPanel *FPanelState = nullptr;
    QString FCallStr;

private:
    PageContext &m_ctx;
};
