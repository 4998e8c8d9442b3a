/*
 * Builds the schedule page: a header with back and reload, a form for a new entry (on/off, time,
 * temperature, seven day circles, add and delete all), and four output tabs, each holding seven
 * day tabs with one ListBox each. Day tabs, lists and circles are found by composed names through
 * m_named. The link's clearSchedules and addScheduleEntry hooks feed answers in. ClearSched
 * removes every row and tab mark. AddScheduleEntry puts a TSchedule row into the list of its
 * output and day, takes the place of a row with the same entry number, and marks that day tab. Add
 * and delete all publish a command and then start a feedback period that asks for the list again.
 */
#include "schedules/SchedulePage.h"

#include "foundation/Clock.h"
#include "foundation/SharedState.h"
#include "link/Command.h"
#include "link/DeviceLink.h"
#include "link/PublishError.h"
#include "schedules/DayCircle.h"
#include "schedules/ScheduleAnswer.h"
#include "schedules/TSchedule.h"
#include "ui/FormControls.h"
#include "ui/ListBox.h"
#include "ui/MarkableTabWidget.h"
#include "ui/PictureButton.h"
#include "ui/PictureList.h"
#include "ui/TabSets.h"
#include "ui/WindowServices.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const char *const kDayCaptions[] = {"Пон", "Вт", "Сре", "Чет", "Пет", "Саб", "Нед"};
const char *const kDayLetters[] = {"П", "В", "С", "Ч", "П", "С", "Н"};
const char *const kDayNames[] = {"Понеделник", "Вторник", "Среда", "Четврток", "Петок", "Сабота", "Недела"};

const QString kCaptionOff = QStringLiteral("Исклучи уред");
const QString kCaptionOn = QStringLiteral("Вклучи уред");

// "tabSched" with 2 gives "tabSched2", and "ListBoxSched" with 2 and 5 gives "ListBoxSched25". A w
// of 0 is left out. With single-digit outputs and days, each name is unique.
QString composed(const char *family, int d, int w = 0)
{
    QString name = QLatin1String(family) + QString::number(d);
    if (w > 0)
        name += QString::number(w);
    return name;
}

} // namespace

SchedulePage::SchedulePage(PageContext &context, QTabWidget *exitTabs, QWidget *parent)
    : Page(context, parent)
{
    setObjectName(QStringLiteral("TabOverviewSchedule"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(4);
    outer->addWidget(buildHeader());
    outer->addWidget(buildForm());
    // The tabs are built before they are added to the layout, and before nameScheduleLists and the
    // add handler read them.
    buildOutputTabs(exitTabs);
    outer->addWidget(TabControlExit, 1);

    // Set to the time of the start, like every other control of the window.
    TimeEditSchedule->setTime(m_ctx.clock.now().time());
    // The toggled signal does not fire for the initial unchecked state, so caption, images and the
    // temperature's enabled state are set once here.
    CheckBoxScheduleChange();
    // The hooks are installed last, once every widget they reach exists.
    connectDispatch();
}

SchedulePage::~SchedulePage()
{
    // Cleared so that later answers do not call into a destroyed page.
    DispatchHooks &hooks = m_ctx.link.hooks();
    hooks.clearSchedules = nullptr;
    hooks.addScheduleEntry = nullptr;
}

void SchedulePage::connectDispatch()
{
    DispatchHooks &hooks = m_ctx.link.hooks();
    hooks.clearSchedules = [this] { ClearSched(); };
    hooks.addScheduleEntry = [this](const QStringList &fields, const QString &text) {
        AddScheduleEntry(fields, text);
    };
}

QWidget *SchedulePage::buildHeader()
{
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("LayoutScheduleHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(8, 4, 8, 0);
    SpeedButtonScheduleBack = pictureButton(QStringLiteral("SpeedButtonScheduleBack"), QStringLiteral("back"),
                                            QStringLiteral("Назад"), header);
    connect(SpeedButtonScheduleBack, &QToolButton::clicked, this, [this] { SpeedButtonScheduleBackClick(); });
    LabelScheduleTitle = new QLabel(QStringLiteral("Тајмери"), header);
    LabelScheduleTitle->setObjectName(QStringLiteral("LabelScheduleTitle"));
    LabelScheduleTitle->setTextFormat(Qt::PlainText);
    QFont f = LabelScheduleTitle->font();
    f.setPixelSize(20);
    f.setBold(true);
    LabelScheduleTitle->setFont(f);
    SpeedButtonScheduleReload =
        pictureButton(QStringLiteral("SpeedButtonScheduleReload"), QStringLiteral("reload"),
                      QStringLiteral("Освежи ги тајмерите"), header);
    connect(SpeedButtonScheduleReload, &QToolButton::clicked, this,
            [this] { SpeedButtonScheduleReloadClick(); });
    row->addWidget(SpeedButtonScheduleBack);
    row->addWidget(LabelScheduleTitle, 1, Qt::AlignCenter);
    row->addWidget(SpeedButtonScheduleReload);
    return header;
}

QWidget *SchedulePage::buildForm()
{
    PanelSetTimerContainer = new QWidget(this);
    PanelSetTimerContainer->setObjectName(QStringLiteral("PanelSetTimerContainer"));
    auto *container = new QVBoxLayout(PanelSetTimerContainer);
    container->setContentsMargins(8, 0, 8, 0);
    PanelSetTimer = new QWidget(PanelSetTimerContainer);
    PanelSetTimer->setObjectName(QStringLiteral("PanelSetTimer"));
    container->addWidget(PanelSetTimer);
    auto *form = new QVBoxLayout(PanelSetTimer);
    form->setContentsMargins(0, 0, 0, 0);
    auto *entry = new QHBoxLayout;
    entry->setSpacing(10);
    form->addLayout(entry);
    auto *choice = new QHBoxLayout;
    choice->setSpacing(6);
    form->addLayout(choice);

    // On / off, with the power symbols that mirror it.
    ImageScheduleOff = new QLabel(PanelSetTimer);
    ImageScheduleOff->setObjectName(QStringLiteral("ImageScheduleOff"));
    ImageScheduleOff->setPixmap(PictureList::named(QStringLiteral("power-off"), QSize(28, 28)));
    ImageScheduleOn = new QLabel(PanelSetTimer);
    ImageScheduleOn->setObjectName(QStringLiteral("ImageScheduleOn"));
    ImageScheduleOn->setPixmap(PictureList::named(QStringLiteral("power-on"), QSize(28, 28)));
    CheckBoxSchedule = new QCheckBox(kCaptionOff, PanelSetTimer);
    CheckBoxSchedule->setObjectName(QStringLiteral("CheckBoxSchedule"));
    CheckBoxSchedule->setMinimumWidth(130);
    connect(CheckBoxSchedule, &QCheckBox::toggled, this, [this] { CheckBoxScheduleChange(); });
    entry->addWidget(ImageScheduleOff);
    entry->addWidget(ImageScheduleOn);
    entry->addWidget(CheckBoxSchedule);

    TimeEditSchedule = new QTimeEdit(PanelSetTimer);
    TimeEditSchedule->setObjectName(QStringLiteral("TimeEditSchedule"));
    TimeEditSchedule->setDisplayFormat(QStringLiteral("HH:mm"));
    TimeEditSchedule->setAccessibleName(QStringLiteral("Време"));
    TimeEditSchedule->setFixedSize(110, 32);
    entry->addWidget(TimeEditSchedule);

    rectSTemp = new QFrame(PanelSetTimer);
    rectSTemp->setObjectName(QStringLiteral("rectSTemp"));
    auto *temp = new QHBoxLayout(rectSTemp);
    temp->setContentsMargins(0, 0, 0, 0);
    spinBoxScheduleTemp = new QSpinBox(rectSTemp);
    spinBoxScheduleTemp->setObjectName(QStringLiteral("spinBoxScheduleTemp"));
    spinBoxScheduleTemp->setRange(10, 95);
    spinBoxScheduleTemp->setValue(10);
    spinBoxScheduleTemp->setSuffix(QStringLiteral(" °C"));
    spinBoxScheduleTemp->setAccessibleName(QStringLiteral("Посакувана температура"));
    spinBoxScheduleTemp->setFixedSize(110, 32);
    // A filter on the spin box's inner line edit lets a click select the whole number (see
    // eventFilter).
    spinBoxScheduleTemp->findChild<QLineEdit *>()->installEventFilter(this);
    temp->addWidget(spinBoxScheduleTemp);
    entry->addWidget(rectSTemp);
    entry->addStretch(1);

    for (int w = 1; w <= 7; ++w) {
        auto *circle = new DayCircle(w, QString::fromUtf8(kDayLetters[w - 1]),
                                     QString::fromUtf8(kDayNames[w - 1]), PanelSetTimer);
        connect(circle, &DayCircle::clicked, this, [this, circle] { CircleScheduleDaysClick(circle); });
        // Indexed by weekday 1..7, the same numbering that weekdayWeight uses.
        CircleScheduleDay[std::size_t(w)] = circle;
        m_named.insert(circle->objectName(), circle);
        choice->addWidget(circle);
    }
    choice->addStretch(1);

    btnSAdd = new QPushButton(QStringLiteral("ВНЕСИ"), PanelSetTimer);
    btnSAdd->setObjectName(QStringLiteral("btnSAdd"));
    btnSDeleteAll = new QPushButton(QStringLiteral("БРИШИ СИТЕ"), PanelSetTimer);
    btnSDeleteAll->setObjectName(QStringLiteral("btnSDeleteAll"));
    markDestructive(btnSDeleteAll);
    for (QPushButton *b : {btnSAdd, btnSDeleteAll}) {
        b->setAccessibleName(b->text());
        b->setMinimumSize(140, 32);
        choice->addWidget(b);
    }
    connect(btnSAdd, &QPushButton::clicked, this, [this] { btnSAddClick(); });
    connect(btnSDeleteAll, &QPushButton::clicked, this, [this] { btnSDeleteAllClick(); });
    return PanelSetTimerContainer;
}

void SchedulePage::buildOutputTabs(QTabWidget *exitTabs)
{
    // A supplied tab widget is adopted as it is. Only its pages named "tabSched1" to "tabSched4"
    // get day tabs; any other page is skipped below.
    if (exitTabs) {
        TabControlExit = exitTabs;
        TabControlExit->setParent(this);
    } else {
        TabControlExit = new MarkableTabWidget(this);
        TabControlExit->setObjectName(QStringLiteral("TabControlExit"));
        const QColor colours[] = {QColor::fromRgba(ScheduleColours::OutputOdd),
                                  QColor::fromRgba(ScheduleColours::OutputEven)};
        for (int d = 1; d <= 4; ++d) {
            auto *page = new QWidget;
            page->setObjectName(composed("tabSched", d));
            const int index = TabControlExit->addTab(page, QStringLiteral("УРЕД %1").arg(d));
            // (d - 1) % 2 gives outputs 1 and 3 the first colour and outputs 2 and 4 the second,
            // matching outputColour.
            TabControlExit->tabBar()->setTabTextColor(index, colours[(d - 1) % 2]);
        }
    }
    TabControlExit->setAccessibleName(QStringLiteral("Уреди"));
    for (int d = 1; d <= 4; ++d) {
        auto *output = TabControlExit->findChild<QWidget *>(composed("tabSched", d));
        if (!output)
            continue;
        auto *fill = new QVBoxLayout(output);
        fill->setContentsMargins(0, 0, 0, 0);
        auto *days = new MarkableTabWidget(output);
        days->setObjectName(composed("TabControlDev", d));
        days->setDocumentMode(true);
        days->setAccessibleName(QStringLiteral("Денови"));
        days->markableTabBar()->setMarkText(QStringLiteral("има аларми"));
        fill->addWidget(days);
        m_named.insert(days->objectName(), days);
        // Each output gets seven day tabs, Monday first, and each holds one list. All of them are
        // registered in m_named for the lookups below.
        for (int w = 1; w <= 7; ++w) {
            auto *day = new QWidget;
            day->setObjectName(composed("tabSDay", d, w));
            auto *dayFill = new QVBoxLayout(day);
            dayFill->setContentsMargins(0, 0, 0, 0);
            auto *list = new ListBox(day);
            list->setObjectName(composed("ListBoxSched", d, w));
            dayFill->addWidget(list);
            days->addTab(day, QString::fromUtf8(kDayCaptions[w - 1]));
            m_named.insert(day->objectName(), day);
            m_named.insert(list->objectName(), list);
        }
    }
    nameScheduleLists();
}

void SchedulePage::nameScheduleLists()
{
    // The output tabs take their captions from the panels of the controller:
    // each list is named after the caption its tab shows now, and its day.
    for (int d = 1; d <= 4; ++d) {
        const int index =
            TabControlExit->indexOf(TabControlExit->findChild<QWidget *>(composed("tabSched", d)));
        if (index < 0)
            continue;
        // A tab caption writes a literal & as "&&", so "A && B" becomes "A & B" in the spoken
        // name.
        const QString output =
            TabControlExit->tabText(index).replace(QStringLiteral("&&"), QStringLiteral("&"));
        for (int w = 1; w <= 7; ++w)
            if (ListBox *list = scheduleList(d, w))
                list->setAccessibleName(
                    QStringLiteral("%1, %2").arg(output, QString::fromUtf8(kDayNames[w - 1])));
    }
}

// These lookups return nullptr for a name that was never registered or for a widget of another
// type, so callers must check the result.
ListBox *SchedulePage::scheduleList(int d, int w) const
{
    return qobject_cast<ListBox *>(m_named.value(composed("ListBoxSched", d, w)));
}

QWidget *SchedulePage::dayTab(int d, int w) const
{
    return qobject_cast<QWidget *>(m_named.value(composed("tabSDay", d, w)));
}

QTabWidget *SchedulePage::dayTabs(int d) const
{
    return qobject_cast<QTabWidget *>(m_named.value(composed("TabControlDev", d)));
}

void SchedulePage::SpeedButtonOverviewScheduleClick()
{
    // Rows already on the page stay until the first answer arrives.
    try {
        // The page slides in only after the request has gone out. A PublishError shows the message
        // and leaves the current page in place.
        m_ctx.link.Publish(Command::ListSchedules());
    } catch (const PublishError &) {
        m_ctx.window.MsgError(QStringLiteral("Не може да се воспостави врска со избраниот уред!"));
        return;
    }
    m_ctx.window.slideTo(QStringLiteral("TabOverviewSchedule"));
}

void SchedulePage::SpeedButtonScheduleBackClick()
{
    m_ctx.window.slideTo(QStringLiteral("TabOverviewMain"));
}

bool SchedulePage::goBack()
{
    SpeedButtonScheduleBackClick();
    return true;
}

void SchedulePage::SpeedButtonScheduleReloadClick()
{
    // Nothing goes out at once: the list request follows the feedback period.
    m_ctx.window.MsgConfirmProc(QStringLiteral("Дали сакате да ја освежите страната?"), [this] {
        m_ctx.window.startFeedback(6000, Command::ListSchedules(), false);
    });
}

void SchedulePage::btnSDeleteAllClick()
{
    m_ctx.window.MsgConfirmProc(QStringLiteral("Дали сакате да ги избришите сите аларми?"), [this] {
        m_ctx.window.guarded([this] {
            // The delete command is published first and the list is asked for afterwards. A
            // failure of the publish is left to guarded, and the feedback is then not started.
            m_ctx.link.Publish(Command::DeleteAllSchedules());
            m_ctx.window.startFeedback(6000, Command::ListSchedules(), false);
        });
    });
}

void SchedulePage::CircleScheduleDaysClick(DayCircle *circle)
{
    // A click does not toggle the circle itself (its nextCheckState does nothing), so this is the
    // only place the choice flips.
    circle->setChosen(!circle->isChosen());
}

void SchedulePage::CheckBoxScheduleChange()
{
    const bool on = CheckBoxSchedule->isChecked();
    CheckBoxSchedule->setText(on ? kCaptionOn : kCaptionOff);
    CheckBoxSchedule->setAccessibleName(CheckBoxSchedule->text());
    ImageScheduleOff->setVisible(!on);
    ImageScheduleOn->setVisible(on);
    // The temperature is only editable for an entry that switches on.
    rectSTemp->setEnabled(on);
}

void SchedulePage::spinBoxScheduleTempClick()
{
    spinBoxScheduleTemp->selectAll();
}

bool SchedulePage::eventFilter(QObject *watched, QEvent *event)
{
    // A click into the number selects all of it, after the line edit has
    // placed its cursor.
    if (event->type() == QEvent::MouseButtonRelease && spinBoxScheduleTemp &&
        watched == spinBoxScheduleTemp->findChild<QLineEdit *>())
        QMetaObject::invokeMethod(
            this, [this] { spinBoxScheduleTempClick(); }, Qt::QueuedConnection);
    return Page::eventFilter(watched, event);
}

void SchedulePage::btnSAddClick()
{
    // Hour and minute straight from the editor's value: 24-hour hour and
    // two-digit minute, whatever the locale's time format.
    const QTime time = TimeEditSchedule->time();
    const int temperature = spinBoxScheduleTemp->value();
    const bool switchOn = CheckBoxSchedule->isChecked();
    // Every chosen day is cleared, whether or not the entry then goes out.
    int mask = 0;
    // Each chosen circle is unchosen and its weight added. For example, Monday and Sunday give 64
    // + 1 = 65, and all seven days give 127.
    for (int w = 7; w >= 1; --w) {
        DayCircle *circle = CircleScheduleDay[std::size_t(w)];
        if (circle->isChosen()) {
            CircleScheduleDaysClick(circle);
            mask += weekdayWeight(w);
        }
    }
    if (mask == 0) {
        m_ctx.window.MsgInfo(QStringLiteral("Немате избрано ден!"));
        return;
    }
    int output = 0;
    // The output is the number in the current tab's name. A current tab with any other name leaves
    // it at 0.
    for (int d = 1; d <= 4; ++d)
        if (TabControlExit->currentWidget() &&
            TabControlExit->currentWidget()->objectName() == composed("tabSched", d))
            output = d;
    if (output == 0)
        return; // no output tab is active: nothing to add to
    m_ctx.window.guarded([&] {
        // The temperature is sent even when the entry switches off; only its editor is disabled
        // then.
        m_ctx.link.Publish(addScheduleCommand(mask, time, output, switchOn, temperature));
        m_ctx.window.startFeedback(6000, Command::ListSchedules(), false);
    });
}

void SchedulePage::ClearSched()
{
    // The keyboard stays in the list whose row it was on (a deleted entry's
    // row goes with the answers that follow), not wherever Qt sends it next.
    if (QWidget *focus = window()->focusWidget()) {
        // If the focus is inside a row, it is moved to that row's ListBox before the rows are
        // freed.
        for (TSchedule *row : std::as_const(Schedules)) {
            if (row && row->isAncestorOf(focus)) {
                for (QWidget *w = row->parentWidget(); w; w = w->parentWidget()) {
                    if (auto *list = qobject_cast<ListBox *>(w)) {
                        list->setFocus(Qt::OtherFocusReason);
                        break;
                    }
                }
                break;
            }
        }
    }
    qDeleteAll(Schedules); // a freed row leaves its list
    Schedules.clear();
    // Emptied together with Schedules so that no entry number points at a freed row.
    m_shownEntries.clear();
    // dayTabs returns nullptr for an output past 4 or for a page without day tabs, and such
    // outputs are skipped.
    for (int d = 1; d <= TabControlExit->count(); ++d) {
        QTabWidget *days = dayTabs(d);
        if (!days)
            continue;
        for (int i = 0; i < days->count(); ++i)
            TabColor(days, days->widget(i), false, 0xFF000000);
    }
}

void SchedulePage::AddScheduleEntry(const QStringList &Fields, const QString &Text)
{
    const ScheduleAnswer answer = readScheduleAnswer(Fields);
    // Cleared before the entry is checked, so an entry 1 that is unusable still empties the page.
    if (answer.startsList)
        ClearSched();
    if (!answer.entry)
        return;
    const ScheduleEntryAnswer &e = *answer.entry;
    // An entry is dropped when its output tab was not built here (a supplied widget without that
    // page).
    ListBox *list = scheduleList(e.output, e.weekday);
    if (!list)
        return;
    const auto shown = m_shownEntries.constFind(e.entry);
    const bool replaces = shown != m_shownEntries.constEnd();
    // A replacement is still taken at the cap, because it does not add a row.
    if (!replaces && Schedules.size() >= maxEntries)
        return; // more entries than a controller holds: not an answer to show
    // A further user sees rows without a delete button; an administrator and
    // an installer with a chosen controller (level 0) see it, on an entry
    // whose number a delete command can name.
    const bool allowDelete = m_ctx.state.ActiveUser.AccessLvl == 0 && e.entry >= 1;
    auto *row = new TSchedule(m_ctx, list, e.time, e.temperature, Text, e.state, PictureList::rowSymbols(),
                              allowDelete);
    row->page = this;
    if (replaces) {
        // The new row takes the old one's place: in arrival order, and in
        // its list when it stays on the same output and day.
        const ShownEntry old = *shown;
        ListBox *oldList = scheduleList(old.output, old.weekday);
        // The old row's position is read before the row is deleted.
        const int position = oldList->indexOf(old.row);
        // Taking the old row's slot keeps Schedules in arrival order, which isListed relies on.
        Schedules[Schedules.indexOf(old.row)] = row;
        delete old.row; // leaves its list
        // When the list stays the same, the new row moves into the old one's place. When it moves
        // elsewhere, the old day tab loses its mark only once its list is empty.
        if (oldList == list)
            list->moveItem(row, position);
        else if (oldList->count() == 0)
            TabColor(dayTabs(old.output), dayTab(old.output, old.weekday), false, 0xFF000000);
    } else {
        Schedules.append(row);
    }
    // The entry number now points at the new row, overwriting any earlier one.
    m_shownEntries.insert(e.entry, {row, e.output, e.weekday});
    TabColor(dayTabs(e.output), dayTab(e.output, e.weekday), true, outputColour(e.output));
}

bool SchedulePage::isListed(int entry, const QString &callStr) const
{
    // The latest row under that number: a list that arrived without its
    // entry 1 is appended to the old rows, and its rows are the true ones.
    for (auto it = Schedules.crbegin(); it != Schedules.crend(); ++it)
        if (deletableEntryNumber((*it)->FCallStr) == entry)
            return (*it)->FCallStr == callStr;
    return false;
}

void SchedulePage::applyAccess()
{
    // The form, with "БРИШИ СИТЕ" in it, is not for a further user.
    PanelSetTimerContainer->setVisible(m_ctx.state.ActiveUser.AccessLvl != 1);
}
