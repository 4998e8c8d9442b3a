/*
 * Builds the profile tab's first page: the user picture with an administrator badge laid over its
 * corner, the user's name, and a column of full-width buttons that slide to other pages of the
 * profile. The page reads ActiveUser from the shared state in onLogin and showUserName. It writes
 * ActiveUser only in the logout, which then asks the window for the login tab and asks the link to
 * disconnect. Buttons given no target page are left for the window to connect; the logout button
 * is the exception and is connected here.
 */
#include "accounts/ProfilePage.h"

#include "foundation/SharedState.h"
#include "link/DeviceLink.h"
#include "ui/FormControls.h"
#include "ui/PictureList.h"
#include "ui/WindowServices.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

ProfilePage::ProfilePage(PageContext &context, QWidget *parent) : Page(context, parent)
{
    setObjectName(QStringLiteral("TabUserMain"));
    auto *main = new QVBoxLayout(this);
    auto *info = new QFrame(this);
    info->setObjectName(QStringLiteral("PanelProfileUserInfo"));
    auto *il = new QHBoxLayout(info);
    GlyphProfileUser = new QLabel(info);
    GlyphProfileUser->setObjectName(QStringLiteral("GlyphProfileUser"));
    GlyphProfileUser->setPixmap(PictureList::named(QStringLiteral("user"), QSize(64, 64)));
    il->addWidget(GlyphProfileUser);
    // A child of the picture rather than of the layout, so setGeometry(40, 40, 24, 24) puts its
    // 24-pixel square in the bottom-right corner of the 64-pixel picture: 40 + 24 = 64.
    GlyphProfileIsAdmin = new QLabel(GlyphProfileUser);
    GlyphProfileIsAdmin->setObjectName(QStringLiteral("GlyphProfileIsAdmin"));
    GlyphProfileIsAdmin->setPixmap(PictureList::named(QStringLiteral("admin-badge"), QSize(24, 24)));
    GlyphProfileIsAdmin->setGeometry(40, 40, 24, 24);
    lblPUsername = plainLabel(QStringLiteral("lblPUsername"), QString(), info, 18, true);
    // Stretch 1 gives the name all of the row's spare width beside the picture.
    il->addWidget(lblPUsername, 1);
    main->addWidget(info);
    // Full-width buttons, each leading to a page of the profile (the window
    // connects the version and report buttons to their pages' handlers). The
    // caption is the button's text; the arrow is a part of its own at the
    // right edge.
    auto pageButton = [this, main](const QString &name, const QString &text, const QString &page) {
        QPushButton *b = textButton(name, text, this);
        b->setAccessibleName(text);
        b->setStyleSheet(QStringLiteral("text-align: left; padding-left: 10px;"));
        auto *arrow = new QLabel(QStringLiteral("›"), b);
        arrow->setObjectName(name + QStringLiteral("Arrow"));
        // Clicks on the arrow pass through to the button beneath it.
        arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
        // With no name of its own, the arrow adds nothing when the button's caption is read out.
        arrow->setAccessibleName(QString());
        auto *parts = new QHBoxLayout(b);
        // The right margin of 10 matches the 10px left padding of the caption.
        parts->setContentsMargins(0, 0, 10, 0);
        parts->addStretch(1);
        parts->addWidget(arrow);
        main->addWidget(b);
        // An empty page name means no slide is connected here; those buttons are connected by the
        // window, or below for the logout.
        if (!page.isEmpty())
            connect(b, &QPushButton::clicked, this, [this, page] { m_ctx.window.slideTo(page); });
        return b;
    };
    SpeedButtonUserUsers = pageButton(QStringLiteral("SpeedButtonUserUsers"), QStringLiteral("Корисници"),
                                      QStringLiteral("TabUserUsers"));
    SpeedButtonUserDevices = pageButton(QStringLiteral("SpeedButtonUserDevices"), QStringLiteral("Уреди"),
                                        QStringLiteral("TabUserDevices"));
    SpeedButtonUserChangeUsername =
        pageButton(QStringLiteral("SpeedButtonUserChangeUsername"), QStringLiteral("Промени име"),
                   QStringLiteral("TabUserChangeName"));
    SpeedButtonUserChangePassword =
        pageButton(QStringLiteral("SpeedButtonUserChangePassword"), QStringLiteral("Промени лозинка"),
                   QStringLiteral("TabUserChangePassword"));
    SpeedButtonUserCheckVersion = pageButton(QStringLiteral("SpeedButtonUserCheckVersion"),
                                             QStringLiteral("Верзија на софтвер"), QString());
    SpeedButtonUserReportProblem = pageButton(QStringLiteral("SpeedButtonUserReportProblem"),
                                              QStringLiteral("Пријави проблем"), QString());
    SpeedButtonUserLogout =
        pageButton(QStringLiteral("SpeedButtonUserLogout"), QStringLiteral("Одјави се"), QString());
    connect(SpeedButtonUserLogout, &QPushButton::clicked, this, &ProfilePage::SpeedButtonUserLogoutClick);
    main->addStretch(1);
}

void ProfilePage::SpeedButtonUserLogoutClick()
{
    // The reset runs in the confirmation's callback; self skips it if the page was destroyed while
    // the question was open.
    QPointer<ProfilePage> self(this);
    m_ctx.window.MsgConfirmProc(QStringLiteral("Дали сакате да се одјавите?"), [self] {
        if (!self)
            return;
        PageContext &ctx = self->m_ctx;
        TUser &user = ctx.state.ActiveUser;
        user.Name.clear();
        // -1 for id and access level marks that no user is logged in, the same values the window's
        // own logout writes.
        user.UserID = -1;
        user.ActiveDeviceName.clear();
        user.MainDeviceName.clear();
        user.AccessLvl = -1;
        user.Password.clear();
        user.MainDeviceTopic.clear();
        user.ActiveTopic.clear();
        ctx.state.LoginMode = 0;
        // 17 with tabLogin is the same pair the register page uses when it returns to the login.
        ctx.window.showMainTabs(17);
        ctx.window.setMainTab(QStringLiteral("tabLogin"));
        // The users list, the schedules and the controller's clock go with the user.
        ctx.window.loggedOut();
        ctx.link.Disconnect();
    });
}

void ProfilePage::TabUserMouseDown()
{
    // slideTo receives this page's object name, TabUserMain.
    m_ctx.window.slideTo(objectName());
}

void ProfilePage::showUserName()
{
    lblPUsername->setText(m_ctx.state.ActiveUser.Name);
}

void ProfilePage::onLogin()
{
    const TUser &user = m_ctx.state.ActiveUser;
    lblPUsername->setText(user.Name);
    // 0 is the account's administrator, 1 a further user; anything else leaves the badge as it is.
    if (user.AccessLvl == 0)
        GlyphProfileIsAdmin->show();
    else if (user.AccessLvl == 1)
        GlyphProfileIsAdmin->hide();
}
