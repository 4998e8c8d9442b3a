/*
 * Builds the borderless main window in layers: a faint picture under a translucent white cover,
 * the title strip on top, the main tab control in the middle, the status strip at the bottom and a
 * hidden loading cover over everything. Each main tab page gets a digit in its "tag" property, and
 * pages and panels share m_ctx, which bundles references to the state, configuration, database,
 * device link, settings, language table, window and clock. The constructor runs buildUi and then
 * FormCreate. The destructor tears the pieces down in a fixed order, so that pages and panels go
 * while what m_ctx refers to still exists.
 */
#include "ui/TfrmMain.h"

#include "accounts/SqlConnection.h"
#include "accounts/TProfileField.h"
#include "link/ClockPage.h"
#include "link/DeviceLink.h"
#include "panels/PanelBuilder.h"
#include "panels/PanelEngine.h"
#include "panels/OverviewPage.h"
#include "panels/PanelRefresh.h"
#include "panels/SchematicPage.h"
#include "panels/SettingsPage.h"
#include "ui/BusyIndicator.h"
#include "ui/CoverLayer.h"
#include "ui/ListBox.h"
#include "ui/PictureButton.h"
#include "ui/PictureList.h"
#include "ui/PageStack.h"
#include "ui/PopupComboBox.h"
#include "ui/StandInPage.h"
#include "ui/StatusStrip.h"
#include "ui/TitleStrip.h"
#include "ui/TranslationTable.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The initial size passed to resize at the end of buildUi.
constexpr int windowWidth = 1000;
constexpr int windowHeight = 700;

QWidget *namedPage(const QString &name, QWidget *parent = nullptr)
{
    auto *page = new QWidget(parent);
    page->setObjectName(name);
    return page;
}

// Builds a stacked widget holding one empty named page for each name, in list order, so that
// widget(i) is the i-th name.
QStackedWidget *pageControl(const QString &name, const QStringList &pages, QWidget *parent)
{
    auto *control = new QStackedWidget(parent);
    control->setObjectName(name);
    for (const QString &p : pages)
        control->addWidget(namedPage(p));
    return control;
}

// A pointSize of 0 with bold false leaves the inherited font untouched; otherwise only the
// asked-for size or weight changes.
QLabel *plainLabel(const QString &name, const QString &text, QWidget *parent, int pointSize = 0, bool bold = false)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);  // texts from the database or the user are never markup
    if (pointSize > 0 || bold) {
        QFont f = label->font();
        if (pointSize > 0)
            f.setPointSize(pointSize);
        f.setBold(bold);
        label->setFont(f);
    }
    return label;
}

// The caption doubles as the accessible name.
QPushButton *button(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAccessibleName(text);
    b->setMinimumHeight(35);
    return b;
}

// With no visible label beside the field, the placeholder also serves as its accessible name;
// input is capped at 50 characters.
QLineEdit *edit(const QString &name, const QString &prompt, QWidget *parent, bool masked = false)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setPlaceholderText(prompt);
    e->setAccessibleName(prompt);
    e->setMaxLength(50);
    e->setMinimumHeight(35);
    if (masked)
        e->setEchoMode(QLineEdit::Password);
    return e;
}

// The small button inside a password edit that shows the password while held.
QToolButton *showPasswordButton(const QString &name, QLineEdit *edit)
{
    // The button lives inside the edit, so it moves and is deleted with it.
    auto *b = new QToolButton(edit);
    b->setObjectName(name);
    b->setIcon(PictureList::namedIcon(QStringLiteral("eye")));
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoRaise(true);
    // No focus, so pressing it leaves the caret and focus in the edit.
    b->setFocusPolicy(Qt::NoFocus);
    b->setAccessibleName(QStringLiteral("Прикажи лозинка"));
    // A layout on the edit itself pushes the button to the right edge, 4 pixels in.
    auto *lay = new QHBoxLayout(edit);
    lay->setContentsMargins(0, 0, 4, 0);
    lay->addStretch(1);
    lay->addWidget(b);
    // The 30-pixel right text margin keeps typed text from running under the button.
    edit->setTextMargins(0, 0, 30, 0);
    // Press and hold: the parent edit shows its text until the button is let go.
    QObject::connect(b, &QToolButton::pressed, edit, [edit] { edit->setEchoMode(QLineEdit::Normal); });
    // Both lambdas use the edit as context, so the connections end when the edit is destroyed.
    QObject::connect(b, &QToolButton::released, edit, [edit] { edit->setEchoMode(QLineEdit::Password); });
    return b;
}

} // namespace

// m_ctx takes references through *m_database and *m_link, so those members must already be built;
// C++ initialises members in their declaration order, not in the order written here.
TfrmMain::TfrmMain(const DeploymentConfig &config, QString settingsPath, QWidget *parent)
    : QMainWindow(parent), m_config(config), m_settings(std::move(settingsPath)), Lang(new TranslationTable(this)),
      m_database(std::make_unique<SqlConnection>()), m_link(new DeviceLink(m_state, m_config, this)),
      m_ctx{m_state, m_config, *m_database, *m_link, m_settings, *Lang, *this, m_clock}
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Termovia"));
    // With the native frame gone, TitleStrip supplies minimise, maximise and close.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowIcon(PictureList::namedIcon(QStringLiteral("app")));
    // FormCreate runs only after every widget exists.
    buildUi();
    FormCreate();
}

TfrmMain::~TfrmMain()
{
    stopWorkers();
    clearProfileFields();
    // The panel fields go while every widget still exists, then the pages,
    // while everything their context names still exists.
    m_panels.reset();
    m_pages.clear();
    // Deleting the tab control here destroys its pages inside this destructor body. Otherwise the
    // QWidget base destructor would delete them after this class's members, which m_ctx refers to,
    // were already gone. Nulling the pointer keeps later code from reaching freed memory.
    delete TabControlMain;
    TabControlMain = nullptr;
}

void TfrmMain::buildUi()
{
    panelbackground = new QWidget(this);
    panelbackground->setObjectName(QStringLiteral("panelbackground"));
    // The white palette fill is what shows through wherever the picture and cover leave gaps.
    panelbackground->setAutoFillBackground(true);
    QPalette pal = panelbackground->palette();
    pal.setColor(QPalette::Window, Qt::white);
    panelbackground->setPalette(pal);
    setCentralWidget(panelbackground);
    panelbackground->installEventFilter(this);

    imageBackground = new QLabel(panelbackground);
    imageBackground->setObjectName(QStringLiteral("imageBackground"));
    imageBackground->setAlignment(Qt::AlignCenter);
    {
        // The large settings picture at opacity 0.5.
        const QPixmap picture = PictureList::named(QStringLiteral("background"), QSize(600, 600));
        // The copy keeps the device pixel ratio, so on a high-DPI screen it shows at the same
        // logical size as the picture.
        QPixmap faint(picture.size());
        faint.setDevicePixelRatio(picture.devicePixelRatio());
        // A new QPixmap's contents are undefined, so it is cleared to transparent before the
        // half-opaque drawing.
        faint.fill(Qt::transparent);
        QPainter p(&faint);
        p.setOpacity(0.5);
        p.drawPixmap(0, 0, picture);
        // The painter is ended before the pixmap is handed to the label.
        p.end();
        imageBackground->setPixmap(faint);
    }

    RectangleBackgroundCover = new QWidget(panelbackground);
    RectangleBackgroundCover->setObjectName(QStringLiteral("RectangleBackgroundCover"));
    // White at opacity 0.8 over the picture: together they give a faint backdrop.
    RectangleBackgroundCover->setAutoFillBackground(true);
    QPalette cover = RectangleBackgroundCover->palette();
    // An alpha of 204 out of 255 is the 0.8 opacity.
    cover.setColor(QPalette::Window, QColor(255, 255, 255, 204));
    RectangleBackgroundCover->setPalette(cover);
    // Clicks pass through the cover to the background beneath it.
    RectangleBackgroundCover->setAttribute(Qt::WA_TransparentForMouseEvents);

    RectangleBorder = new TitleStrip(panelbackground);
    connect(RectangleBorder, &TitleStrip::minimizeClicked, this, [this] { ImageBorderMinimizeClick(); });
    connect(RectangleBorder, &TitleStrip::maximizeClicked, this, [this] { ImageBorderMaximizeClick(); });
    connect(RectangleBorder, &TitleStrip::closeClicked, this, [this] { ImageBorderCloseClick(); });
    // The panel engine must exist before the tab loop, because SettingsPage and the overview pages
    // take *m_panels.
    m_panels = std::make_unique<PanelEngine>(m_ctx);

    TabControlMain = new QTabWidget(panelbackground);
    TabControlMain->setObjectName(QStringLiteral("TabControlMain"));
    TabControlMain->setDocumentMode(true);
    TabControlMain->setIconSize(QSize(36, 36));
    TabControlMain->tabBar()->setExpanding(false);
    // The style sheet goes on the tab bar only: on the tab control it would
    // restyle every widget of every page, which costs start-up time.
    TabControlMain->tabBar()->setStyleSheet(QStringLiteral(
        "QTabBar::tab { width: 125px; height: 49px; padding: 0; margin: 0; border: none;"
        "  background: rgba(24,24,24,20); }"
        "QTabBar::tab:selected { background: rgba(43,108,176,60); border-bottom: 3px solid #2b6cb0; }"
        "QTabBar::tab:hover { background: rgba(43,108,176,35); }"));

    // One row per main tab: the member slot to fill, object name, tag digit, icon name, and the
    // text used as tooltip and accessible name.
    struct MainTab {
        QWidget **page;
        const char *name;
        int tag;
        const char *picture;
        const char *accessible;
    };
    // Tags: login 1, register 3, installer 6, the four user pages 2, exit 7. TabShowTabs in
    // TabSets matches these against the digits of a set, so a set of 27 would show the four tag-2
    // tabs and exit, and make TabUser current as the last tab tagged 2.
    const MainTab tabs[] = {
        {&tabLogin, "tabLogin", 1, "tab-login", "Најава"},
        {&tabRegister, "tabRegister", 3, "tab-register", "Регистрација"},
        {&tabManagers, "tabManagers", 6, "tab-installer", "Мајстор"},
        {&tabOverview, "tabOverview", 2, "tab-overview", "Преглед"},
        {&tabSettings, "tabSettings", 2, "tab-settings", "Подесувања"},
        {&tabDevices, "tabDevices", 2, "tab-devices", "Уреди"},
        {&TabUser, "TabUser", 2, "tab-profile", "Профил"},
        {&tabExit, "tabExit", 7, "tab-exit", "Излез"},
    };
    for (const MainTab &t : tabs) {
        const QString name = QString::fromLatin1(t.name);
        Page *page = nullptr;
        // The overview is a PageStack with an inner control named TabControlOverview, settings is
        // a SettingsPage sharing the panel engine, and every other tab is a StandInPage.
        if (name == QLatin1String("tabOverview"))
            page = new PageStack(m_ctx, name, QStringLiteral("TabControlOverview"));
        else if (name == QLatin1String("tabSettings"))
            page = new SettingsPage(m_ctx, *m_panels);
        else
            page = new StandInPage(m_ctx, name);
        // m_pages keeps every main page; the destructor clears this list before deleting the tab
        // control.
        m_pages << page;
        *t.page = page;
        (*t.page)->setProperty("tag", t.tag);
        // Tabs show an icon only, with empty text, so the tooltip and accessible name carry the
        // caption.
        const int index = TabControlMain->addTab(*t.page, PictureList::namedIcon(QString::fromLatin1(t.picture)), QString());
        TabControlMain->setTabToolTip(index, QString::fromUtf8(t.accessible));
        (*t.page)->setAccessibleName(QString::fromUtf8(t.accessible));
    }
    TabControlMain->tabBar()->installEventFilter(this);
    // Every change of the current main tab, whether by user or code, runs TabControlMainChange.
    connect(TabControlMain, &QTabWidget::currentChanged, this, [this] { TabControlMainChange(); });

    // These builders fill pages whose pointers the loop above has just assigned, so they must run
    // after it.
    buildLoginPage();
    buildOverviewPages();
    buildUserPages();
    buildExitPage();
    buildPlaceholderPages();
    rectConnected = new StatusStrip(panelbackground);

    // The loading cover is a child of the window, not of panelbackground, so it can lie over the
    // title and status strips as well.
    RectangleLoading = new CoverLayer(this);
    RectangleLoading->setObjectName(QStringLiteral("RectangleLoading"));
    RectangleLoading->indicator()->setObjectName(QStringLiteral("AniIndicatorLoading"));
    RectangleLoading->hide();

    timerUniversal.setObjectName(QStringLiteral("timerUniversal"));
    // Every 2000 ms, once started.
    timerUniversal.setInterval(2000);
    connect(&timerUniversal, &QTimer::timeout, this, [this] { timerUniversalTimer(); });
    // Before each paint of the main tab control the sensor tiles are laid out again.
    TabControlMain->installEventFilter(this);

    // Link status reaches the strip directly through these connections, with no handler in this
    // window.
    connect(m_link, &DeviceLink::statusTextChanged, rectConnected, &StatusStrip::showLinkStatus);
    connect(m_link, &DeviceLink::circleColourChanged, rectConnected, &StatusStrip::setCircleColour);

    // The window is resized first, then the layers are placed from panelbackground's rectangle.
    resize(windowWidth, windowHeight);
    layoutLayers();
}

void TfrmMain::layoutLayers()
{
    // Picture and cover fill everything; the title strip takes the top stripHeight, the status
    // strip the bottom, and the tab control the height left between them.
    const QRect all = panelbackground->rect();
    imageBackground->setGeometry(all);
    RectangleBackgroundCover->setGeometry(all);
    const int title = TitleStrip::stripHeight;
    const int status = StatusStrip::stripHeight;
    RectangleBorder->setGeometry(0, 0, all.width(), title);
    TabControlMain->setGeometry(0, title, all.width(), all.height() - title - status);
    rectConnected->setGeometry(0, all.height() - status, all.width(), status);
    // Enforces the stacking: picture lowest, the cover right above it and directly under the title
    // strip, whatever was raised since.
    imageBackground->lower();
    RectangleBackgroundCover->stackUnder(RectangleBorder);
    imageBackground->stackUnder(RectangleBackgroundCover);
}

void TfrmMain::buildLoginPage()
{
    // One grid: the info button at the top-left cell, and the centre widget spanning two rows and
    // three columns, over that same cell.
    auto *page = new QGridLayout(tabLogin);
    page->setContentsMargins(10, 10, 10, 10);

    SpeedButtonLoginInfo = new QToolButton(tabLogin);
    SpeedButtonLoginInfo->setObjectName(QStringLiteral("SpeedButtonLoginInfo"));
    SpeedButtonLoginInfo->setIcon(PictureList::buttons().icon(40));
    SpeedButtonLoginInfo->setIconSize(QSize(40, 40));
    SpeedButtonLoginInfo->setAutoRaise(true);
    SpeedButtonLoginInfo->setAccessibleName(QStringLiteral("Информации"));
    // Kept out of the tab chain, so keyboard focus goes between the login fields.
    SpeedButtonLoginInfo->setFocusPolicy(Qt::NoFocus);
    connect(SpeedButtonLoginInfo, &QToolButton::clicked, this, [this] { SpeedButtonLoginInfoClick(); });
    page->addWidget(SpeedButtonLoginInfo, 0, 0, Qt::AlignLeft | Qt::AlignTop);

    auto *centre = new QWidget(tabLogin);
    auto *col = new QVBoxLayout(centre);
    col->setSpacing(10);

    PanelLogin = new QFrame(centre);
    PanelLogin->setObjectName(QStringLiteral("PanelLogin"));
    // Both login panels share the fixed width of 360, so switching between them does not shift the
    // column.
    PanelLogin->setFixedWidth(360);
    auto *form = new QVBoxLayout(PanelLogin);
    form->setSpacing(10);
    editLoginUsernameEnter = edit(QStringLiteral("editLoginUsernameEnter"), QStringLiteral("Корисничко име"), PanelLogin);
    editLoginPasswordEnter = edit(QStringLiteral("editLoginPasswordEnter"), QStringLiteral("Лозинка"), PanelLogin, true);
    SpeedButton1 = showPasswordButton(QStringLiteral("SpeedButton1"), editLoginPasswordEnter);
    btnLogin = button(QStringLiteral("btnLogin"), QStringLiteral("Влез"), PanelLogin);
    btnLogin->setDefault(true);
    btnNewUser = button(QStringLiteral("btnNewUser"), QStringLiteral("Регистрација"), PanelLogin);
    lblLoginError = plainLabel(QStringLiteral("lblLoginError"), QStringLiteral("*Погрешни податоци"), PanelLogin);
    lblLoginError->setStyleSheet(QStringLiteral("color: #E02020;"));
    lblLoginError->hide();
    for (QWidget *w : std::initializer_list<QWidget *>{editLoginUsernameEnter, editLoginPasswordEnter, btnLogin,
                                                        btnNewUser, lblLoginError})
        form->addWidget(w);
    connect(btnLogin, &QPushButton::clicked, this, [this] { btnLoginClick(); });
    // Enter in either field presses "Влез", as a default button does.
    connect(editLoginUsernameEnter, &QLineEdit::returnPressed, btnLogin, &QPushButton::click);
    connect(editLoginPasswordEnter, &QLineEdit::returnPressed, btnLogin, &QPushButton::click);

    PanelLoginManager = new QFrame(centre);
    PanelLoginManager->setObjectName(QStringLiteral("PanelLoginManager"));
    PanelLoginManager->setFixedWidth(360);
    auto *mform = new QVBoxLayout(PanelLoginManager);
    mform->setSpacing(10);
    EditLoginManagerUsername = edit(QStringLiteral("EditLoginManagerUsername"), QStringLiteral("Име на мајстор"), PanelLoginManager);
    EditLoginManagerPassword = edit(QStringLiteral("EditLoginManagerPassword"), QStringLiteral("Лозинка"), PanelLoginManager, true);
    SpeedButtonManagerPass = showPasswordButton(QStringLiteral("SpeedButtonManagerPass"), EditLoginManagerPassword);
    ButtonManagerLogin = button(QStringLiteral("ButtonManagerLogin"), QStringLiteral("Влез"), PanelLoginManager);
    LabelLoginManagerError = plainLabel(QStringLiteral("LabelLoginManagerError"), QStringLiteral("*Погрешни податоци"), PanelLoginManager);
    LabelLoginManagerError->setStyleSheet(QStringLiteral("color: #E02020;"));
    LabelLoginManagerError->hide();
    for (QWidget *w : std::initializer_list<QWidget *>{EditLoginManagerUsername, EditLoginManagerPassword,
                                                        ButtonManagerLogin, LabelLoginManagerError})
        mform->addWidget(w);
    // The installer login is built hidden; the owner's panel is the one shown at start.
    PanelLoginManager->hide();

    LayoutLoginSwitch = new QWidget(centre);
    LayoutLoginSwitch->setObjectName(QStringLiteral("LayoutLoginSwitch"));
    auto *sw = new QHBoxLayout(LayoutLoginSwitch);
    SpeedButtonChangeLogin = new QToolButton(LayoutLoginSwitch);
    SpeedButtonChangeLogin->setObjectName(QStringLiteral("SpeedButtonChangeLogin"));
    SpeedButtonChangeLogin->setIcon(PictureList::buttons().icon(42));
    SpeedButtonChangeLogin->setAccessibleName(QStringLiteral("Промени најава"));
    connect(SpeedButtonChangeLogin, &QToolButton::clicked, this, [this] { SpeedButtonChangeLoginClick(); });
    sw->addWidget(SpeedButtonChangeLogin);
    // Designed hidden; nothing in the program shows it, so the owner's login is the one offered.
    LayoutLoginSwitch->hide();

    col->addStretch(1);
    col->addWidget(PanelLogin, 0, Qt::AlignHCenter);
    col->addWidget(PanelLoginManager, 0, Qt::AlignHCenter);
    col->addWidget(LayoutLoginSwitch, 0, Qt::AlignHCenter);
    col->addStretch(1);
    // The stretches around the panels keep them vertically centred.
    page->addWidget(centre, 0, 0, 2, 3);
    // The centre widget was added after the info button and covers its cell, so the button is
    // raised to stay visible and clickable.
    SpeedButtonLoginInfo->raise();
    // Column 1 and row 1 take the spare space, which keeps the info button at its corner.
    page->setColumnStretch(1, 1);
    page->setRowStretch(1, 1);
}

void TfrmMain::buildOverviewPages()
{
    // The loop in buildUi created tabOverview as a PageStack, which this cast relies on.
    auto *overview = static_cast<PageStack *>(tabOverview);
    TabControlOverview = overview->control();
    TabOverviewMain = add(overview, new OverviewPage(m_ctx, *m_panels));
    TabOverviewArchive = add(overview, new StandInPage(m_ctx, QStringLiteral("TabOverviewArchive")));
    // The schedule page is also kept with its StandInPage type so addAdminOnly can be called on
    // it.
    auto *schedulePage = add(overview, new StandInPage(m_ctx, QStringLiteral("TabOverviewSchedule")));
    TabOverviewSchedule = schedulePage;
    TabOverviewSynchronize = add(overview, new ClockPage(m_ctx));
    TabOverviewSchematic = add(overview, new SchematicPage(m_ctx, *m_panels));

    auto *schedule = new QVBoxLayout(TabOverviewSchedule);
    PanelSetTimerContainer = namedPage(QStringLiteral("PanelSetTimerContainer"), TabOverviewSchedule);
    // The timer container is registered as shown only to an administrator.
    schedulePage->addAdminOnly(PanelSetTimerContainer);
    schedule->addWidget(PanelSetTimerContainer);
    // The panel engine's TabControlExit fills the rest of the schedule page.
    schedule->addWidget(m_panels->view().TabControlExit, 1);
}

void TfrmMain::buildUserPages()
{
    auto *outer = new QVBoxLayout(TabUser);
    outer->setContentsMargins(0, 0, 0, 0);
    TabControlUser = pageControl(QStringLiteral("TabControlUser"),
                                 {QStringLiteral("TabUserMain"), QStringLiteral("TabUserUsers"),
                                  QStringLiteral("TabUserDevices"), QStringLiteral("TabUserChangeName"),
                                  QStringLiteral("TabUserChangePassword"), QStringLiteral("TabUserVersion"),
                                  QStringLiteral("TabUserReportProblem")},
                                 TabUser);
    outer->addWidget(TabControlUser);
    // Index 0 is the main profile page, 1 the users list and 2 the devices page; the other pages
    // stay empty here.
    TabUserMain = TabControlUser->widget(0);
    QWidget *users = TabControlUser->widget(1);
    TabUserDevices = TabControlUser->widget(2);

    auto *main = new QVBoxLayout(TabUserMain);
    auto *info = new QFrame(TabUserMain);
    info->setObjectName(QStringLiteral("PanelProfileUserInfo"));
    auto *il = new QHBoxLayout(info);
    auto *pic = new QLabel(info);
    pic->setObjectName(QStringLiteral("GlyphProfileUser"));
    pic->setPixmap(PictureList::named(QStringLiteral("user"), QSize(64, 64)));
    il->addWidget(pic);
    GlyphProfileIsAdmin = new QLabel(pic);
    GlyphProfileIsAdmin->setObjectName(QStringLiteral("GlyphProfileIsAdmin"));
    GlyphProfileIsAdmin->setPixmap(PictureList::named(QStringLiteral("admin-badge"), QSize(24, 24)));
    // The 24 by 24 badge at (40, 40) ends at 64, covering the bottom-right corner of the 64 by 64
    // user picture.
    GlyphProfileIsAdmin->setGeometry(40, 40, 24, 24);
    lblPUsername = plainLabel(QStringLiteral("lblPUsername"), QString(), info, 18, true);
    il->addWidget(lblPUsername, 1);
    main->addWidget(info);
    SpeedButtonUserLogout = button(QStringLiteral("SpeedButtonUserLogout"), QStringLiteral("Одјави се"), TabUserMain);
    connect(SpeedButtonUserLogout, &QPushButton::clicked, this, [this] { SpeedButtonUserLogoutClick(); });
    main->addStretch(1);
    main->addWidget(SpeedButtonUserLogout);

    auto *ul = new QVBoxLayout(users);
    auto *header = new QHBoxLayout;
    header->addWidget(plainLabel(QStringLiteral("LabelUsersTitle"), QStringLiteral("Корисници"), users, 16, true));
    // Starts at "1" until a count is written.
    lblPNumUsers = plainLabel(QStringLiteral("lblPNumUsers"), QStringLiteral("1"), users, 14);
    header->addWidget(lblPNumUsers);
    ul->addLayout(header);
    btnPCreateNewUser = button(QStringLiteral("btnPCreateNewUser"), QStringLiteral("Креирај нов корисник"), users);
    ul->addWidget(btnPCreateNewUser);
    ListBoxProfile = new ListBox(users);
    ListBoxProfile->setObjectName(QStringLiteral("ListBoxProfile"));
    ul->addWidget(ListBoxProfile, 1);

    auto *dl = new QVBoxLayout(TabUserDevices);
    TabControlDevices = pageControl(QStringLiteral("TabControlDevices"), {QStringLiteral("TabDevicesMain")}, TabUserDevices);
    TabDevicesMain = TabControlDevices->widget(0);
    dl->addWidget(TabControlDevices);
    // Placed on the devices page without any layout.
    LayoutDevicesAddNew = namedPage(QStringLiteral("LayoutDevicesAddNew"), TabDevicesMain);
}

void TfrmMain::buildExitPage()
{
    auto *col = new QVBoxLayout(tabExit);
    col->addStretch(1);
    LabelEConfirm = plainLabel(QStringLiteral("LabelEConfirm"), QStringLiteral("Дали сакате да ја затворите апликацијата?"), tabExit, 16);
    LabelEConfirm->setAlignment(Qt::AlignCenter);
    // The language table knows this text in capitals only.
    LabelEConfirm->setProperty("translateUpperCase", true);
    col->addWidget(LabelEConfirm);
    btnEExit = button(QStringLiteral("btnEExit"), QStringLiteral("ИЗЛЕЗ"), tabExit);
    // A fixed 200 width keeps the exit button from stretching across the page.
    btnEExit->setFixedWidth(200);
    connect(btnEExit, &QPushButton::clicked, this, [this] { btnEExitClick(); });
    col->addWidget(btnEExit, 0, Qt::AlignHCenter);
    col->addStretch(1);
}

void TfrmMain::buildPlaceholderPages()
{
    auto *reg = new QVBoxLayout(tabRegister);
    reg->setContentsMargins(0, 0, 0, 0);
    // Two empty stacked pages, user first and device second.
    TabControlRegister = pageControl(QStringLiteral("TabControlRegister"),
                                     {QStringLiteral("TabRegisterUser"), QStringLiteral("TabRegisterDevice")}, tabRegister);
    reg->addWidget(TabControlRegister);
    TabRegisterUser = TabControlRegister->widget(0);
    TabRegisterDevice = TabControlRegister->widget(1);

    auto *man = new QVBoxLayout(tabManagers);
    man->setContentsMargins(0, 0, 0, 0);
    // Five stacked pages; only the first gets its own member here, the rest are reached through
    // TabControlManager.
    TabControlManager = pageControl(QStringLiteral("TabControlManager"),
                                    {QStringLiteral("TabManagerOverview"), QStringLiteral("TabManagerDevices"),
                                     QStringLiteral("TabManagerSchematics"), QStringLiteral("TabManagerParameters"),
                                     QStringLiteral("TabManagerDeviceName")},
                                    tabManagers);
    man->addWidget(TabControlManager);
    TabManagerOverview = TabControlManager->widget(0);
}
