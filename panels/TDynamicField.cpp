/*
 * Builds and drives panel fields. Factory functions create sensor tiles, temperature-change rows
 * (one in the overview list and one in the settings list), switch rows, state-picture rows and
 * two-choice rows. Each factory registers its widgets in Items through add() and connects their
 * clicks back to the field. The refresh passes register values to the Update methods, each of
 * which first checks ComponentType, so a call on the wrong kind of field does nothing. Click
 * handlers write one holding register through PanelActions; on PublishError they show the error,
 * and the switch and two-choice handlers also put back the state shown before. On success the
 * handlers start feedback, and the switch and two-choice writes also raise the command-pending
 * flag so the refresh does not restore old values. Free deletes the widgets in reverse order of
 * registration.
 */
#include "panels/TDynamicField.h"

#include "link/PublishError.h"
#include "link/StrictInteger.h"
#include "panels/LayoutCaptions.h"
#include "panels/NumberBox.h"
#include "panels/PanelActions.h"
#include "panels/PictureBox.h"
#include "panels/RoundedPanel.h"
#include "panels/SensorTilePanel.h"
#include "ui/ListBox.h"
#include "ui/PictureList.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QVBoxLayout>
#include <cmath>
#include <limits>
#include <tuple>

namespace {

// A check box or radio button whose touch area differs from the place it is
// drawn in: grown by `growLeft` beyond its left edge, cut by `cutRight` from
// its right edge. The widget itself reaches `growLeft` further left and draws
// its indicator and text that much further in, so they stay where designed.
// Within the touch area a click anywhere counts, not just on the indicator.
template <typename Button> class TouchAreaButton : public Button {
public:
    TouchAreaButton(const QString &text, int width, int growLeft, int cutRight, QWidget *parent)
        : Button(text, parent), m_growLeft(growLeft), m_cutRight(cutRight)
    {
        // The widget width is the designed width plus the growth: a 30-wide check box grown by 10
        // is 40 wide.
        this->setFixedWidth(width + growLeft);
        // Docked: as high as the panel it sits on.
        this->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    }
    int growLeft() const { return m_growLeft; }

protected:
    bool hitButton(const QPoint &pos) const override
    {
        // The hit rectangle runs from the left edge to width - cutRight. For the first radio
        // button (120 wide, cut 90), clicks count only on x from 0 to 29. For the second (130
        // wide, cut 90), they count on x from 0 to 39.
        return QRect(0, 0, this->width() - m_cutRight, this->height()).contains(pos);
    }
    void initStyleOption(QStyleOptionButton *option) const override
    {
        Button::initStyleOption(option);
        // The style's drawing rectangle moves right by the growth, so the indicator lands where an
        // ungrown button would draw it.
        option->rect.setLeft(option->rect.left() + m_growLeft);
    }

private:
    int m_growLeft;
    int m_cutRight;
};

// Lays a widget out as if it were `grow` narrower on its left: the layout
// places its designed width, and the widget reaches over its left neighbour.
class LeftGrownItem : public QWidgetItem {
public:
    LeftGrownItem(QWidget *widget, int grow) : QWidgetItem(widget), m_grow(grow) {}
    // The layout sees sizes reduced by the growth and allots only the designed width.
    QSize sizeHint() const override { return QWidgetItem::sizeHint() - QSize(m_grow, 0); }
    QSize minimumSize() const override { return QWidgetItem::minimumSize() - QSize(m_grow, 0); }
    QSize maximumSize() const override { return QWidgetItem::maximumSize() - QSize(m_grow, 0); }
    void setGeometry(const QRect &rect) override
    {
        // The widget is placed grow pixels left of its slot, over its left neighbour.
        QWidgetItem::setGeometry(rect.adjusted(-m_grow, 0, 0, 0));
    }
    // The unshifted rectangle goes back to the layout, so it matches what the layout last set.
    QRect geometry() const override { return QWidgetItem::geometry().adjusted(m_grow, 0, 0, 0); }

private:
    int m_grow;
};

template <typename Button> void addTouchAreaButton(QBoxLayout *layout, TouchAreaButton<Button> *button)
{
    // Without growth, a plain widget item is enough.
    if (button->growLeft() > 0)
        layout->addItem(new LeftGrownItem(button, button->growLeft()));
    else
        layout->addWidget(button);
}

const QColor valueGreen(0x2E, 0xD4, 0x0B);
const QColor innerPanelFill(0xFA, 0xFA, 0xFA, 0xAA);
constexpr int captionSize = 14;
constexpr int panelMargin = 3;
constexpr int pictureOn = 11;
constexpr int pictureOff = 14;

QString degrees(int value)
{
    return QString::number(value) + QStringLiteral("°C");
}

QLabel *makeLabel(QWidget *parent, const QString &text, int pixelSize, bool bold, const QColor &colour,
                  Qt::Alignment alignment)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText); // captions come from the database: never markup
    label->setText(text);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

// A list row of the given height whose panel fills it, inset on every side.
std::pair<QWidget *, RoundedPanel *> makeRow(int height)
{
    auto *row = new QWidget;
    row->setFixedHeight(height);
    auto *layout = new QVBoxLayout(row);
    layout->setContentsMargins(panelMargin, panelMargin, panelMargin, panelMargin);
    auto *panel = new RoundedPanel(row);
    layout->addWidget(panel);
    return {row, panel};
}

int truncated(double limit)
{
    if (std::isnan(limit))
        return 0;
    const double t = std::trunc(limit);
    return int(qBound(double(std::numeric_limits<int>::min()), t, double(std::numeric_limits<int>::max())));
}

} // namespace

TDynamicField::TDynamicField(Kind kind) : ComponentType(kind) {}

TDynamicField::~TDynamicField()
{
    Free();
}

std::unique_ptr<TDynamicField> TDynamicField::CreateSensorDevice(int Tip, int SQLImg, const QString &Text,
                                                                 const QString &DefText, QWidget *Parent,
                                                                 const PictureList &Images,
                                                                 const QList<int> &TargetRegs)
{
    std::unique_ptr<TDynamicField> field(new TDynamicField(SensorTile));
    // Types 34 and 39 carry two values and get a second label; mid keeps at most one or two
    // registers, or fewer if fewer are given.
    const bool twoValues = Tip == 34 || Tip == 39;
    field->DevTip = Tip;
    field->TargetRegs = TargetRegs.mid(0, twoValues ? 2 : 1);

    auto *tile = new SensorTilePanel(Parent);
    field->add(tile);
    auto *caption = makeLabel(tile, LayoutCaptions::choose(Text, DefText), captionSize, true, Qt::black,
                              Qt::AlignHCenter);
    field->add(caption);
    auto *picture = new PictureBox(Images, tile);
    // The picture takes 55 % of the default tile size in each direction.
    picture->resize(SensorTilePanel::defaultWidth * 55 / 100, SensorTilePanel::defaultHeight * 55 / 100);
    picture->setPicture(LayoutCaptions::picture(SQLImg, Tip));
    field->add(picture);
    // The value labels start as a single space, which nameTile treats as no value.
    auto *upper = makeLabel(tile, QStringLiteral(" "), 22, true, valueGreen, Qt::AlignRight);
    field->add(upper);
    QLabel *lower = nullptr;
    if (twoValues) {
        lower = makeLabel(tile, QStringLiteral(" "), 22, true, valueGreen, Qt::AlignRight);
        field->add(lower);
    }
    tile->setParts(caption, picture, upper, lower);
    tile->show();
    // The tile is named at once, so before its first update it is read by its caption alone.
    field->nameTile();
    return field;
}

std::unique_ptr<TDynamicField>
TDynamicField::CreateTempChange(const QString &Text, const QString &SQLText, const QString &DefText,
                                ListBox *ParentOverview, ListBox *ParentSettings,
                                const QList<int> &TargetRegs, double AMin, double AMax, PanelActions *actions)
{
    std::unique_ptr<TDynamicField> field(new TDynamicField(TempChange));
    // Only the first register is kept; a temperature field writes and reads just that one.
    field->TargetRegs = TargetRegs.mid(0, 1);
    field->m_actions = actions;
    field->m_min = AMin;
    field->m_max = AMax;
    const QString caption = LayoutCaptions::fillTemplate(Text, SQLText, DefText);

    auto [overviewRow, overviewPanel] = makeRow(rowHeight);
    field->add(overviewRow);
    field->add(overviewPanel);
    auto *overviewLayout = new QHBoxLayout(overviewPanel);
    overviewLayout->setContentsMargins(15, 0, 15, 0);
    auto *overviewCaption = makeLabel(overviewPanel, caption, captionSize, false, Qt::black, Qt::AlignLeft);
    overviewLayout->addWidget(overviewCaption, 1);
    field->add(overviewCaption);
    auto *overviewValue = makeLabel(overviewPanel, QString(), 22, true, valueGreen, Qt::AlignRight);
    overviewValue->setFixedWidth(70);
    overviewLayout->addWidget(overviewValue);
    field->add(overviewValue);

    auto [settingsRow, settingsPanel] = makeRow(settingsRowHeight);
    field->add(settingsRow);
    field->add(settingsPanel);
    auto *numberBox = new NumberBox(settingsPanel);
    numberBox->setGeometry(5, 10, 110, 32);
    // The box's limits are cut toward zero: AMin 5.5 and AMax 30.9 give a range of 5 to 30.
    numberBox->setRange(truncated(AMin), truncated(AMax));
    numberBox->setAlignment(Qt::AlignCenter);
    QFont boxFont = numberBox->font();
    boxFont.setPixelSize(18);
    boxFont.setBold(true);
    numberBox->setFont(boxFont);
    // Read out by the caption beside it; the button says which value it sends.
    numberBox->setAccessibleName(caption);
    field->add(numberBox);
    auto *send = new QPushButton(QStringLiteral("Внеси"), settingsPanel);
    send->setAccessibleName(QStringLiteral("Внеси ") + caption);
    send->setProperty("styleName", QStringLiteral("buttonmodernstyle"));
    send->setGeometry(5, 50, 110, 35);
    // A click must read the text exactly as typed, so the button does not take
    // the focus on a click (which would make the box tidy its text first); the
    // Tab key reaches it, and Enter in the box does what it does.
    send->setFocusPolicy(Qt::TabFocus);
    field->add(send);

    auto *settingsLayout = new QHBoxLayout(settingsPanel);
    // The 130 left margin keeps the layout clear of the number box and button, which are placed by
    // setGeometry rather than by the layout.
    settingsLayout->setContentsMargins(130, 0, 0, 0);
    settingsLayout->setSpacing(0);
    auto *controllerPanel = new RoundedPanel(settingsPanel, innerPanelFill, 6);
    field->add(controllerPanel);
    auto *settingsCaption = makeLabel(settingsPanel, caption, captionSize, false, Qt::black, Qt::AlignLeft);
    settingsCaption->setContentsMargins(0, 5, 0, 5);
    field->add(settingsCaption);
    settingsLayout->addWidget(settingsCaption, 1);
    auto *controllerMargin = new QVBoxLayout;
    controllerMargin->setContentsMargins(0, panelMargin, panelMargin, panelMargin);
    controllerMargin->addWidget(controllerPanel);
    // The inner panel, 65 wide, shows the value the controller last reported.
    controllerPanel->setFixedWidth(65);
    settingsLayout->addLayout(controllerMargin);
    auto *controllerValue =
        makeLabel(controllerPanel, QStringLiteral(" "), 18, true, valueGreen, Qt::AlignHCenter);
    auto *controllerLayout = new QVBoxLayout(controllerPanel);
    controllerLayout->setContentsMargins(0, 0, 0, 0);
    controllerLayout->addWidget(controllerValue);
    field->add(controllerValue);

    // The lambdas capture a raw pointer, with the button as their context object, so the
    // connections end when Free deletes the button.
    TDynamicField *self = field.get();
    QObject::connect(send, &QPushButton::clicked, send, [self] { self->SpeedButtonClick(); });
    QObject::connect(numberBox, &NumberBox::submitted, send, [self] { self->SpeedButtonClick(); });

    // The rows go into the lists only after their contents are built.
    ParentOverview->addItem(overviewRow);
    ParentSettings->addItem(settingsRow);
    return field;
}

std::unique_ptr<TDynamicField> TDynamicField::CreateCheckBoxDevice(const QString &Text,
                                                                   const QString &SQLText,
                                                                   const QString &DefText, ListBox *Parent,
                                                                   const QList<int> &TargetRegs,
                                                                   bool RunOnTimer, PanelActions *actions)
{
    std::unique_ptr<TDynamicField> field(new TDynamicField(CheckBox));
    field->TargetRegs = TargetRegs.mid(0, 1);
    field->RunOnTimer = RunOnTimer;
    field->m_actions = actions;

    auto [row, panel] = makeRow(rowHeight);
    field->add(row);
    field->add(panel);
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(15, 0, 0, 0);
    layout->setSpacing(0); // the caption fills the rest of the row
    // 30 wide at the left margin; the touch area reaches 10 further left.
    auto *box = new TouchAreaButton<QCheckBox>(QString(), 30, 10, 0, panel);
    box->setCursor(Qt::PointingHandCursor);
    addTouchAreaButton(layout, box);
    field->add(box);
    auto *caption = makeLabel(panel, LayoutCaptions::fillTemplate(Text, SQLText, DefText), captionSize, false,
                              Qt::black, Qt::AlignLeft);
    box->setAccessibleName(caption->text()); // the switch has no text of its own
    layout->addWidget(caption, 1);
    field->add(caption);

    TDynamicField *self = field.get();
    QObject::connect(box, &QCheckBox::clicked, box, [self] { self->CheckBoxClickDevice(); });

    Parent->addItem(row);
    return field;
}

std::unique_ptr<TDynamicField>
TDynamicField::CreateEnableDisableDevice(const QString &Text, const QString &DefText, ListBox *Parent,
                                         const PictureList &Images, const QList<int> &TargetRegs)
{
    std::unique_ptr<TDynamicField> field(new TDynamicField(EnableDisable));
    field->TargetRegs = TargetRegs.mid(0, 1);

    auto [row, panel] = makeRow(rowHeight);
    field->add(row);
    field->add(panel);
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(15, 0, 15, 0);
    auto *caption =
        makeLabel(panel, LayoutCaptions::choose(Text, DefText), captionSize, false, Qt::black, Qt::AlignLeft);
    caption->setFixedWidth(250);
    layout->addWidget(caption);
    layout->addStretch(1);
    field->add(caption);
    auto *state = new PictureBox(Images, panel);
    state->setFixedWidth(50);
    state->setContentsMargins(0, 5, 0, 5);
    // The picture shows off until the first analog update.
    state->setPicture(pictureOff);
    layout->addWidget(state);
    field->add(state);
    // The initial accessible name matches the off picture.
    field->nameState(false);

    Parent->addItem(row);
    return field;
}

std::unique_ptr<TDynamicField>
TDynamicField::CreateRadioButtonDevice(const QString &TextON, const QString &TextOFF, ListBox *Parent,
                                       const PictureList &Image, int ImageON, int ImageOFF,
                                       const QList<int> &TargetRegs, PanelActions *actions)
{
    std::unique_ptr<TDynamicField> field(new TDynamicField(RadioButton));
    field->TargetRegs = TargetRegs.mid(0, 1);
    field->m_actions = actions;

    // Named variables, not a structured binding: the lambdas below capture the
    // panel, and clang before 16 refuses to capture a structured binding.
    QWidget *row = nullptr;
    RoundedPanel *panel = nullptr;
    std::tie(row, panel) = makeRow(rowHeight);
    field->add(row);
    field->add(panel);
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(5, 0, 0, 0);
    layout->setSpacing(0);

    // Each button is 120 wide and answers only on its leftmost 30 (its
    // indicator), not on its caption; the second one also 10 to its left.
    auto makeChoice = [panel](const QString &text, int tag, int growLeft) {
        auto *button = new TouchAreaButton<QRadioButton>(text, 120, growLeft, 90, panel);
        button->setCursor(Qt::PointingHandCursor);
        button->setProperty("tag", tag);
        QFont font = button->font();
        font.setPixelSize(captionSize);
        button->setFont(font);
        return button;
    };
    auto makePicture = [panel, &Image](int number) {
        auto *picture = new PictureBox(Image, panel);
        picture->setFixedSize(50, 50);
        picture->setContentsMargins(0, 2, 0, 2);
        picture->setPicture(number);
        return picture;
    };

    // The first button carries tag 1 and writes 1; the second carries tag 2 and writes 0.
    auto *first = makeChoice(TextON, 1, 0);
    auto *firstPicture = makePicture(ImageON);
    auto *second = makeChoice(TextOFF, 2, 10);
    auto *secondPicture = makePicture(ImageOFF);
    addTouchAreaButton(layout, first);
    layout->addWidget(firstPicture);
    // The gap is 6 px.
    layout->addSpacing(3 + 3); // the picture's right margin, the second button's left margin
    addTouchAreaButton(layout, second);
    layout->addWidget(secondPicture);
    layout->addStretch(1);
    for (QWidget *w : {static_cast<QWidget *>(first), static_cast<QWidget *>(firstPicture),
                       static_cast<QWidget *>(second), static_cast<QWidget *>(secondPicture)})
        field->add(w);

    // One exclusive group per field, named after its register: fields on
    // different registers never interfere.
    field->m_group = new QButtonGroup(row);
    field->m_group->setObjectName(QString::number(field->TargetRegs.value(0)));
    // The group ids equal the buttons' tags.
    field->m_group->addButton(first, 1);
    field->m_group->addButton(second, 2);

    TDynamicField *self = field.get();
    QObject::connect(first, &QRadioButton::clicked, first, [self] { self->RadioButtonDeviceClick(1); });
    QObject::connect(second, &QRadioButton::clicked, second, [self] { self->RadioButtonDeviceClick(2); });

    Parent->addItem(row);
    return field;
}

void TDynamicField::UpdateSensorVal(const QList<int> &Vals)
{
    // An empty value list changes nothing.
    if (ComponentType != SensorTile || Vals.isEmpty())
        return;
    if (auto *upper = item<QLabel>(TileUpperValue))
        upper->setText(degrees(Vals[0]));
    // The second value is shown only for the two-value types, and only when it is given.
    if ((DevTip == 34 || DevTip == 39) && Vals.size() > 1) {
        if (auto *lower = item<QLabel>(TileLowerValue))
            lower->setText(degrees(Vals[1]));
    }
    // The name is rebuilt after every update, so it reads the new values.
    nameTile();
}

void TDynamicField::nameTile()
{
    auto *tile = item<QWidget>(TilePanel);
    auto *caption = item<QLabel>(TileCaption);
    if (!tile || !caption)
        return;
    // The tile is read as one: its caption and its values.
    QStringList values;
    // A label holding only whitespace is skipped: caption "X" with values "21°C" and " " gives "X:
    // 21°C".
    for (int part : {int(TileUpperValue), int(TileLowerValue)})
        if (auto *value = item<QLabel>(part); value && !value->text().trimmed().isEmpty())
            values << value->text().trimmed();
    tile->setAccessibleName(values.isEmpty()
                                ? caption->text()
                                : caption->text() + QStringLiteral(": ") + values.join(QStringLiteral(", ")));
}

void TDynamicField::UpdateTempChange(const QList<int> &Vals)
{
    if (ComponentType != TempChange || Vals.isEmpty())
        return;
    const QString text = degrees(Vals[0]);
    if (auto *overview = item<QLabel>(OverviewValue))
        overview->setText(text);
    auto *controller = item<QLabel>(ControllerValue);
    // The number box changes only when the reported value changes: 21 arriving twice leaves a
    // typed edit in place, while 22 arriving sets the box to 22.
    if (!controller || controller->text() == text)
        return; // the controller's value is unchanged: an unsent edit stays
    controller->setText(text);
    if (auto *box = item<NumberBox>(NumberBoxItem))
        box->setValue(Vals[0]);
}

void TDynamicField::UpdateEnableDisableDevice(bool Val)
{
    if (ComponentType != EnableDisable)
        return;
    if (auto *state = item<PictureBox>(StatePicture))
        state->setPicture(Val ? pictureOn : pictureOff);
    nameState(Val);
}

void TDynamicField::nameState(bool on)
{
    auto *state = item<PictureBox>(StatePicture);
    auto *caption = item<QLabel>(StateCaption);
    if (!state || !caption)
        return;
    // The picture is the state: its name says it in words.
    const QString word = on ? QStringLiteral("вклучено") : QStringLiteral("исклучено");
    // The name joins the caption and the state word.
    state->setAccessibleName(caption->text() + QStringLiteral(": ") + word);
    state->setAccessibleDescription(word);
}

void TDynamicField::UpdateCheckBoxDevice(bool Val)
{
    if (ComponentType != CheckBox)
        return;
    if (auto *box = item<QCheckBox>(CheckBoxItemIndex))
        box->setChecked(Val);
}

void TDynamicField::UpdateRadioButtonDevice(bool Val)
{
    if (ComponentType != RadioButton)
        return;
    // true shows the first button; false passes 0, which checks the second; this path never clears
    // both.
    showChoice(Val ? 1 : 0);
}

void TDynamicField::showChoice(std::optional<int> choice)
{
    auto *first = item<QRadioButton>(FirstChoice);
    auto *second = item<QRadioButton>(SecondChoice);
    if (!first || !second)
        return;
    // Any value other than 1 checks the second button.
    if (choice) {
        (*choice == 1 ? first : second)->setChecked(true);
    } else if (m_group) {
        // Back to "nothing chosen", which an exclusive group does not allow.
        m_group->setExclusive(false);
        first->setChecked(false);
        second->setChecked(false);
        m_group->setExclusive(true);
    }
    // The shown choice is what the click handler restores when a write fails.
    m_shownChoice = choice;
}

std::optional<int> TDynamicField::selectedChoice() const
{
    auto *first = item<QRadioButton>(FirstChoice);
    auto *second = item<QRadioButton>(SecondChoice);
    // The result matches the written register values (1 and 0), not the tags (1 and 2).
    if (first && first->isChecked())
        return 1;
    if (second && second->isChecked())
        return 0;
    return std::nullopt;
}

void TDynamicField::SpeedButtonClick()
{
    auto *box = item<NumberBox>(NumberBoxItem);
    if (ComponentType != TempChange || !box || TargetRegs.isEmpty() || !m_actions)
        return;
    // A nullopt result means the text was not accepted as a whole number.
    const std::optional<qint64> typed = parseStrictInteger(box->editText());
    if (!typed)
        return; // not a whole number: nothing is sent, nothing is shown
    qint64 value = *typed;
    const int minimum = truncated(m_min);
    const int maximum = truncated(m_max);
    // Out-of-range numbers are clamped, not refused: 45 with AMax 30 sends 30, and 3 with AMin 5.5
    // sends 5.
    if (value < minimum)
        value = minimum;
    if (value > maximum)
        value = maximum;
    try {
        // The clamp keeps the value within int, so the cast cannot overflow.
        m_actions->WriteHREG(TargetRegs[0], int(value));
    } catch (const PublishError &error) {
        m_actions->showError(error.text());
        return;
    }
    // No pending flag is raised here; UpdateTempChange already keeps an unsent edit when the
    // controller's value has not changed.
    m_actions->startFeedback(4000, true);
}

void TDynamicField::CheckBoxClickDevice()
{
    auto *box = item<QCheckBox>(CheckBoxItemIndex);
    if (ComponentType != CheckBox || !box || TargetRegs.isEmpty())
        return;
    // The click has already toggled the box: its state now is the one to send.
    const bool sent = box->isChecked();
    // The box's signals are blocked while it is restored, so the restore emits nothing.
    auto rollBack = [box, sent] {
        QSignalBlocker blocker(box);
        box->setChecked(!sent);
    };
    // Without an action target, the toggle the click made is undone.
    if (!m_actions) {
        rollBack();
        return;
    }
    try {
        m_actions->WriteHREG(TargetRegs[0], sent ? 1 : 0);
    } catch (const PublishError &error) {
        // Never show a state that was not sent.
        rollBack();
        m_actions->showError(error.text());
        return;
    }
    // The pending flag stops the refresh from putting back the cached value the click just
    // replaced.
    m_actions->setCommandPending(true);
    m_actions->startFeedback(4000, false);
}

void TDynamicField::RadioButtonDeviceClick(int tag)
{
    if (ComponentType != RadioButton || TargetRegs.isEmpty() || (tag != 1 && tag != 2))
        return;
    const int value = tag == 1 ? 1 : 0;
    // Qt has already checked the clicked button, so the state to restore comes from m_shownChoice,
    // not from the widgets.
    const std::optional<int> before = m_shownChoice;
    if (!m_actions) {
        showChoice(before);
        return;
    }
    try {
        m_actions->WriteHREG(TargetRegs[0], value);
    } catch (const PublishError &error) {
        showChoice(before);
        m_actions->showError(error.text());
        return;
    }
    // After a write with no error, the written value becomes the shown choice: 0 checks the second
    // button.
    showChoice(value);
    m_actions->setCommandPending(true);
    m_actions->startFeedback(4000, true);
}

void TDynamicField::Show()
{
    // A QPointer is null when its widget was already deleted with a parent.
    for (const QPointer<QWidget> &control : Items) {
        if (control)
            control->show();
    }
}

void TDynamicField::Hide()
{
    for (const QPointer<QWidget> &control : Items) {
        if (control)
            control->hide();
    }
}

void TDynamicField::Free()
{
    // Reverse order deletes widgets registered later, such as labels, before the rows registered
    // first. Each step therefore deletes a live widget or meets a null pointer.
    for (qsizetype i = Items.size() - 1; i >= 0; --i)
        delete Items[i].data(); // a control already gone with its parent is null here
    Items.clear();
    TargetRegs.clear();
    // The group itself went with its row; only the pointer is dropped.
    m_group = nullptr;
}
