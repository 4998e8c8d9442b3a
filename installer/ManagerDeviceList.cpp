#include "installer/ManagerDeviceList.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>

void FillListBoxManagerDevices(const TManagerDevices &ADevices, QListWidget *AListBox)
{
    AListBox->setUpdatesEnabled(false);
    // Redrawing comes back also when a row could not be made.
    struct Resume {
        QListWidget *list;
        ~Resume() { list->setUpdatesEnabled(true); }
    } resume{AListBox};
    AListBox->clear();
    for (const TManagerDevice &device : ADevices) {
        auto *item = new QListWidgetItem;
        item->setSizeHint(QSize(0, 40));
        // The row widget draws the texts; the item carries them for
        // assistive technology, which reads rows from the model.
        item->setData(Qt::AccessibleTextRole, device.SerialNum + QStringLiteral(" ") + device.Name);
        auto *row = new QWidget;
        row->setAttribute(Qt::WA_TransparentForMouseEvents); // the list selects the row
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(5, 0, 0, 0);
        layout->setSpacing(0);
        auto *serial = new QLabel(device.SerialNum, row);
        serial->setObjectName(QStringLiteral("SerialNum"));
        serial->setTextFormat(Qt::PlainText);
        serial->setFixedWidth(120);
        auto *name = new QLabel(device.Name, row);
        name->setObjectName(QStringLiteral("Name"));
        name->setTextFormat(Qt::PlainText);
        layout->addWidget(serial);
        layout->addWidget(name, 1);
        AListBox->addItem(item);
        AListBox->setItemWidget(item, row);
    }
}
