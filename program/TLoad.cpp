/*
 * Covers the main window with a busy layer for one feedback period, then, in the long form,
 * publishes the follow-up command and tears itself down. A single timer ticks at half the period.
 * The hooks decide where the command goes, how the pending flag is lowered and where a failure is
 * reported. The second constructor only builds those hooks from a state and a link.
 */
#include "program/TLoad.h"

#include "foundation/SharedState.h"
#include "link/DeviceLink.h"
#include "link/PublishError.h"
#include "ui/BusyIndicator.h"
#include "ui/CoverLayer.h"

#include <QtDebug>

TLoad::TLoad(QWidget *mainWindow, int ms, const QString &command, bool fast, FeedbackHooks hooks)
    : QObject(mainWindow), MQTT_Command(command), Fast(fast), m_hooks(std::move(hooks)), m_tag(fast ? 1 : 0)
{
    auto *layer = new CoverLayer(mainWindow);
    layer->setObjectName(QStringLiteral("Rect"));
    BusyIndicator *spinner = layer->indicator();
    spinner->setObjectName(QStringLiteral("LoadAnimation"));
    spinner->setRunning(true);
    Rect = layer;
    LoadAnimation = spinner;
    layer->show();
    layer->raise();

    Tim = new QTimer(this);
    Tim->setObjectName(QStringLiteral("Tim"));
    Tim->setTimerType(Qt::PreciseTimer);
    // Half the period per tick, never below 0: ms 1000 gives 500, so the long form ends on its
    // second tick near 1000 and the short form on its first near 500.
    Tim->setInterval(std::max(0, ms / 2));
    connect(Tim, &QTimer::timeout, this, &TLoad::TimTimer);
    Tim->start();
}

namespace {

FeedbackHooks linkHooks(SharedState &state, DeviceLink &link,
                        std::function<void(const QString &)> reportError)
{
    FeedbackHooks hooks;
    // The lambdas hold references, so state and link must outlive this object.
    hooks.publish = [&link](const QString &payload) { link.Publish(payload); };
    hooks.clearPending = [&state] { state.CommandPending = false; };
    hooks.reportError = std::move(reportError);
    return hooks;
}

} // namespace

TLoad::TLoad(QWidget *mainWindow, int ms, const QString &command, bool fast, SharedState &state,
             DeviceLink &link, std::function<void(const QString &)> reportError)
    : TLoad(mainWindow, ms, command, fast, linkHooks(state, link, std::move(reportError)))
{
}

void TLoad::TimTimer()
{
    // A tick already queued after the end must not run the cleanup again.
    if (m_ended)
        return;
    if (m_tag <= 0) {
        ++m_tag;
        return;
    }
    m_ended = true;
    Tim->stop();

    QString failure;
    // Every exception is caught so the layer removal, the pending flag and the deletion below
    // still happen.
    if (!Fast && !MQTT_Command.isEmpty() && m_hooks.publish) {
        try {
            m_hooks.publish(MQTT_Command);
        } catch (const PublishError &e) {
            failure = e.text();
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
        } catch (...) {
            failure = QStringLiteral("Командата не е испратена.");
        }
    }

    delete Rect.data(); // takes the indicator with it
    if (m_hooks.clearPending)
        m_hooks.clearPending();
    if (!failure.isEmpty()) {
        if (m_hooks.reportError)
            m_hooks.reportError(failure);
        else
            qWarning("%s", qUtf8Printable(failure));
    }
    // Deferred, since this runs inside one of the object's own slots.
    deleteLater();
}
