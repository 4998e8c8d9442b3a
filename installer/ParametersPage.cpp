/*
 * Builds the parameter list panel, handed out through listPanel, and this editor page, and keeps
 * Registers in step with the list's items. CreateHREGSSQL fills both from the catalogue query.
 * Values arrive later through updateFromHoldingRegs for the first 50 rows, or through the dispatch
 * hooks, which address rows by index. Opening the editor copies a row's register number into the
 * number box's tag property and its limits into the box and the two labels. The change button
 * reads those back, clamps the typed text and writes one holding register, and the reset writes
 * every row's catalogue value except register 30.
 */
#include "installer/ParametersPage.h"

#include "database/SqlConnection.h"
#include "foundation/SharedState.h"
#include "installer/InstallerQueries.h"
#include "installer/ParameterEntry.h"
#include "installer/RegisterRowDelegate.h"
#include "link/DeviceLink.h"
#include "panels/NumberBox.h"
#include "ui/FormControls.h"
#include "ui/PictureButton.h"
#include "ui/WindowServices.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString retryText = QStringLiteral("Се појави грешка. Обидете се повторно!");

} // namespace

// The list panel is built first and the hooks are installed last, so the dispatch reaches the page
// only once both parts exist.
ParametersPage::ParametersPage(PageContext &context, QWidget *parent) : Page(context, parent)
{
    setObjectName(QStringLiteral("TabManagerParameters"));
    buildList();
    buildEditor();
    installDispatchHooks();
}

ParametersPage::~ParametersPage()
{
    // The hooks capture this, so they are emptied before anything else is torn down.
    DispatchHooks &hooks = m_ctx.link.hooks();
    hooks.installerRowCount = nullptr;
    hooks.installerRowNum = nullptr;
    hooks.installerUpdateVal = nullptr;
    // Rows are deleted while the list still exists, so each TRegister deletes its own item. The
    // panel, parentless and held by a QPointer, is deleted after; if it is already gone, the
    // pointer reads null and the delete does nothing.
    ClearREGS(Registers);
    delete PanelManagerRegs.data(); // made here; gone already when the page it was placed on went first
}

void ParametersPage::buildList()
{
    // Made without a parent, since it is placed on another page through listPanel rather than in
    // this page's layout.
    PanelManagerRegs = new QWidget;
    PanelManagerRegs->setObjectName(QStringLiteral("PanelManagerRegs"));
    auto *col = new QVBoxLayout(PanelManagerRegs);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    auto *header = new QHBoxLayout;
    header->addWidget(plainLabel(QStringLiteral("LabelManagerRegsTitle"),
                                 QStringLiteral("Подесливи параметри"), PanelManagerRegs, 14, true),
                      1);
    SpeedButtonManagerParametersEdit =
        pictureButton(QStringLiteral("SpeedButtonManagerParametersEdit"), QStringLiteral("tab-settings"),
                      QStringLiteral("Промени параметар"), PanelManagerRegs, 28);
    header->addWidget(SpeedButtonManagerParametersEdit);
    col->addLayout(header);
    ListBoxManagerRegs = new QListWidget(PanelManagerRegs);
    ListBoxManagerRegs->setObjectName(QStringLiteral("ListBoxManagerRegs"));
    ListBoxManagerRegs->setAccessibleName(QStringLiteral("Подесливи параметри"));
    ListBoxManagerRegs->setAlternatingRowColors(true);
    ListBoxManagerRegs->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBoxManagerRegs->setUniformItemSizes(true);
    // Each row's value sits in TRegister::ValueRole and is painted by this delegate, not as part
    // of the item's text.
    ListBoxManagerRegs->setItemDelegate(new RegisterRowDelegate(ListBoxManagerRegs));
    col->addWidget(ListBoxManagerRegs, 1);

    connect(SpeedButtonManagerParametersEdit, &QToolButton::clicked, this,
            [this] { SpeedButtonManagerParametersEditClick(); });
    connect(ListBoxManagerRegs, &QListWidget::itemDoubleClicked, this, [this] { ManagerRegSelectedClick(); });
    // By keyboard: the arrows choose a row, Enter opens it as a double click does.
    ListBoxManagerRegs->installEventFilter(this);
}

void ParametersPage::buildEditor()
{
    auto *page = new QVBoxLayout(this);
    auto *header = new QHBoxLayout;
    SpeedButton10 =
        pictureButton(QStringLiteral("SpeedButton10"), QStringLiteral("back"), QStringLiteral("Назад"), this);
    header->addWidget(SpeedButton10);
    header->addWidget(plainLabel(QStringLiteral("LabelManagerParametersTitle"),
                                 QStringLiteral("Промена на параметар"), this, 16, true),
                      1);
    page->addLayout(header);
    page->addStretch(1);

    auto *chosen = new QLabel(QStringLiteral("Избран параметар:"), this);
    chosen->setAlignment(Qt::AlignCenter);
    page->addWidget(chosen);
    LabelManagerSelRegName = plainLabel(QStringLiteral("LabelManagerSelRegName"), QString(), this, 14, true);
    LabelManagerSelRegName->setAlignment(Qt::AlignCenter);
    LabelManagerSelRegName->setStyleSheet(QStringLiteral("color: #1E64C8;"));
    page->addWidget(LabelManagerSelRegName);

    auto *limits = new QHBoxLayout;
    limits->addStretch(1);
    LabelManagerParametersMin = new QLabel(QStringLiteral("MIN"), this);
    LabelManagerParametersMin->setObjectName(QStringLiteral("LabelManagerParametersMin"));
    LabelManagerParametersMax = new QLabel(QStringLiteral("MAX"), this);
    LabelManagerParametersMax->setObjectName(QStringLiteral("LabelManagerParametersMax"));
    NumberBoxManagerSelRegValue = new NumberBox(this);
    NumberBoxManagerSelRegValue->setObjectName(QStringLiteral("NumberBoxManagerSelRegValue"));
    NumberBoxManagerSelRegValue->setAccessibleName(QStringLiteral("Вредност на параметарот"));
    NumberBoxManagerSelRegValue->setMinimumSize(120, 35);
    limits->addWidget(LabelManagerParametersMin);
    limits->addWidget(new QLabel(QStringLiteral("≤"), this));
    limits->addWidget(NumberBoxManagerSelRegValue);
    limits->addWidget(new QLabel(QStringLiteral("≤"), this));
    limits->addWidget(LabelManagerParametersMax);
    limits->addStretch(1);
    page->addLayout(limits);

    SpeedButtonManagerParametersChange = new QPushButton(QStringLiteral("Промени"), this);
    SpeedButtonManagerParametersChange->setObjectName(QStringLiteral("SpeedButtonManagerParametersChange"));
    SpeedButtonManagerParametersChange->setAccessibleName(QStringLiteral("Промени"));
    SpeedButtonManagerParametersChange->setMinimumSize(200, 35);
    page->addWidget(SpeedButtonManagerParametersChange, 0, Qt::AlignHCenter);
    page->addStretch(2);
    // Runs only here, after the name label and the number box it sets exist.
    resetEditor();

    // The number box's inner line edit gets the filter so that a mouse release inside it can
    // select the whole text.
    m_valueEdit = NumberBoxManagerSelRegValue->findChild<QLineEdit *>();
    m_valueEdit->installEventFilter(this);
    connect(SpeedButtonManagerParametersChange, &QPushButton::clicked, this,
            [this] { SpeedButtonManagerParametersChangeClick(); });
    // Enter in the value does what "Промени" does.
    connect(NumberBoxManagerSelRegValue, &NumberBox::submitted, this,
            [this] { SpeedButtonManagerParametersChangeClick(); });
    connect(SpeedButton10, &QToolButton::clicked, this,
            [this] { m_ctx.window.slideTo(QStringLiteral("TabManagerOverview")); });
}

void ParametersPage::installDispatchHooks()
{
    DispatchHooks &hooks = m_ctx.link.hooks();
    hooks.installerRowCount = [this] { return rowCount(); };
    hooks.installerRowNum = [this](int k) { return rowNum(k); };
    hooks.installerUpdateVal = [this](int k, int value) { updateVal(k, value); };
}

void ParametersPage::ClearREGS(TRegisters &ARegs)
{
    // Each entry becomes an empty pointer; only a resize changes the vector's length.
    for (auto &row : ARegs)
        row.reset();
}

void ParametersPage::CreateHREGSSQL(int Schematic)
{
    const SqlStatement statement = InstallerQueries::parameters(m_ctx.state.LoginMode, Schematic);
    // Rows go before the query runs, so a throwing query leaves every entry empty and the list
    // without items.
    ClearREGS(Registers);
    const SqlResult rows = m_ctx.database.query(statement);
    // Until every row is made, the entries not yet filled stay empty.
    Registers.resize(rows.rowCount());
    // Repaints stop while rows are added. Resume turns them back on in its destructor, so also
    // when readReg or a TRegister constructor throws part way.
    ListBoxManagerRegs->setUpdatesEnabled(false);
    struct Resume {
        QWidget *list;
        ~Resume() { list->setUpdatesEnabled(true); }
    } resume{ListBoxManagerRegs};
    // Example: 3 emptied entries and 5 catalogue rows grow the vector to 5 empty entries, then
    // fill 0 to 4 in order. Each TRegister appends its item, so list row k matches Registers[k].
    for (int k = 0; k < rows.rowCount(); ++k)
        Registers[k] = std::make_unique<TRegister>(InstallerQueries::readReg(rows, k), ListBoxManagerRegs);
}

int ParametersPage::rowNum(int k) const
{
    // Indices outside the vector and emptied entries both give 0.
    if (k < 0 || k >= rowCount() || !Registers[k])
        return 0;
    return Registers[k]->Reg.Num;
}

void ParametersPage::updateVal(int k, int value)
{
    // Indices outside the vector and emptied entries are ignored without a message.
    if (k >= 0 && k < rowCount() && Registers[k])
        Registers[k]->UpdateVal(value);
}

void ParametersPage::updateFromHoldingRegs(const RegisterCache<100> &holdingRegs)
{
    // Example: with 80 rows only rows 0 to 49 are updated; with 30 rows all of them are.
    const int first = std::min(rowCount(), 50);
    // The cache is read by the row's register number, not the row index: a row for register 12
    // takes holdingRegs[12].
    for (int k = 0; k < first; ++k) {
        TRegister *row = Registers[k].get();
        // A row for a register outside the cache stays empty.
        if (row && ParameterEntry::inHoldingCache(row->Reg))
            row->UpdateVal(holdingRegs[row->Reg.Num]);
    }
}

void ParametersPage::openEditor()
{
    // Nothing happens without a selection, or when the selected row's entry is out of range or
    // emptied.
    const QList<QListWidgetItem *> selected = ListBoxManagerRegs->selectedItems();
    if (selected.isEmpty())
        return;
    // List row k is Registers[k], because rows were appended in index order.
    const int k = ListBoxManagerRegs->row(selected.first());
    if (k < 0 || k >= rowCount() || !Registers[k])
        return;
    const TRegister &row = *Registers[k];
    LabelManagerSelRegName->setText(row.Reg.Name);
    // The register number rides on the number box as its tag property; the change button reads it
    // back to know which register to write.
    NumberBoxManagerSelRegValue->setProperty("tag", row.Reg.Num);
    NumberBoxManagerSelRegValue->setMinimum(row.Reg.Min);
    // The labels hold the limits as text, and the change button parses these labels, not the row,
    // when it clamps.
    LabelManagerParametersMin->setText(QString::number(row.Reg.Min));
    NumberBoxManagerSelRegValue->setMaximum(row.Reg.Max);
    LabelManagerParametersMax->setText(QString::number(row.Reg.Max));
    NumberBoxManagerSelRegValue->setValue(row.Value);
    m_ctx.window.slideTo(objectName());
    // The keyboard starts in the value, all of it chosen, ready to be typed over.
    NumberBoxManagerSelRegValue->setFocus(Qt::OtherFocusReason);
    NumberBoxManagerSelRegValue->selectAll();
}

void ParametersPage::SpeedButtonManagerParametersEditClick()
{
    openEditor();
}

void ParametersPage::ManagerRegSelectedClick()
{
    openEditor();
}

void ParametersPage::NumberBoxManagerSelRegValueClick()
{
    NumberBoxManagerSelRegValue->selectAll();
}

bool ParametersPage::eventFilter(QObject *watched, QEvent *event)
{
    // The line edit places its cursor on the press; the whole text is
    // selected once the click is over.
    if (event->type() == QEvent::MouseButtonRelease && watched == m_valueEdit)
        QTimer::singleShot(0, this, [this] { NumberBoxManagerSelRegValueClick(); });
    // Enter or Return on the list opens the editor and is consumed, so the list does not act on it
    // too. Other keys and events go on to the base filter.
    if (watched == ListBoxManagerRegs && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ManagerRegSelectedClick();
            return true;
        }
    }
    return Page::eventFilter(watched, event);
}

void ParametersPage::SpeedButtonManagerParametersChangeClick()
{
    // Either failure, a text that does not parse or a write that throws, ends in the same message
    // and leaves the editor open.
    try {
        // Example: typing 250 with labels 0 and 100 writes 100; typing text that is not a whole
        // number shows the retry message and writes nothing.
        const std::optional<int> v =
            ParameterEntry::clamped(NumberBoxManagerSelRegValue->editText(),
                                    LabelManagerParametersMin->text(), LabelManagerParametersMax->text());
        if (!v) {
            m_ctx.window.MsgInfo(retryText);
            return;
        }
        m_ctx.link.WriteHREG(NumberBoxManagerSelRegValue->property("tag").toInt(), *v);
        // Back to the overview only once WriteHREG has returned without throwing.
        m_ctx.window.slideTo(QStringLiteral("TabManagerOverview"));
    } catch (const std::exception &) {
        m_ctx.window.MsgInfo(retryText);
    }
}

void ParametersPage::SpeedButtonManagerResetParamsClick()
{
    // Nothing is written until the question is confirmed.
    m_ctx.window.MsgConfirmProc(
        QStringLiteral("Дали сте сигурни дека сакате да ги ресетирате параметрите на автоматиката?"), [this] {
            try {
                // Entries emptied by a catalogue load that failed hold no row.
                for (const auto &row : Registers) {
                    // Each row writes its catalogue value Reg.Value, not the last reported Value.
                    // A throw stops the loop, and registers written before it stay sent.
                    if (row && ParameterEntry::writtenByReset(row->Reg))
                        m_ctx.link.WriteHREG(row->Reg.Num, row->Reg.Value);
                }
                m_ctx.window.MsgSuccess(
                    QStringLiteral("Барањето за ажурирање на параметрите е пратено до уредот. "
                                   "Доколку не се променат за кратко, обидете се повторно!"));
            } catch (const std::exception &) {
                m_ctx.window.MsgError(QStringLiteral("Се појави грешка. Обидете се повторно."));
            }
        });
}

void ParametersPage::resetEditor()
{
    LabelManagerSelRegName->clear();
    NumberBoxManagerSelRegValue->setProperty("tag", 0);
    NumberBoxManagerSelRegValue->setMinimum(0);
    NumberBoxManagerSelRegValue->setMaximum(100);
    NumberBoxManagerSelRegValue->setValue(0);
}
