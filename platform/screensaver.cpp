/*
 * Holds at most one inhibit cookie from the session's screen-saver service, and tracks separately
 * whether a block is wanted. setBlocked(true) sends Inhibit without waiting, and the reply handler
 * stores the cookie. setBlocked(false) and the destructor send UnInhibit without waiting. A reply
 * may arrive after the block was dropped, so the handler checks m_wanted and in that case releases
 * at once.
 */
#include "platform/screensaver.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace platform {

namespace {
constexpr char kInterface[] = "org.freedesktop.ScreenSaver";
} // namespace

ScreenSaverBlock::ScreenSaverBlock(const QString &application, const QString &reason,
                                   QObject *parent)
    : ScreenSaverBlock(application, reason, QDBusConnection::sessionBus(), parent)
{
}

ScreenSaverBlock::ScreenSaverBlock(const QString &application, const QString &reason,
                                   const QDBusConnection &connection, QObject *parent)
    : QObject(parent), m_connection(connection), m_application(application), m_reason(reason)
{
}

ScreenSaverBlock::~ScreenSaverBlock()
{
    m_wanted = false;
    release();
}

void ScreenSaverBlock::setBlocked(bool blocked)
{
    // Repeating the current value does nothing, so each change sends at most one request.
    if (blocked == m_wanted)
        return;
    m_wanted = blocked;
    if (!blocked) {
        release();
        return;
    }
    // No second Inhibit is sent while a cookie is held or a request is pending; without a
    // connection, only m_wanted changes.
    if (m_cookie != 0 || m_asking || !m_connection.isConnected())
        return;
    QDBusMessage call =
        QDBusMessage::createMethodCall(QLatin1String(kService), QLatin1String(kPath),
                                       QLatin1String(kInterface), QStringLiteral("Inhibit"));
    call << m_application << m_reason;
    // Asked without waiting: a missing service answers with an error, which changes nothing.
    auto *watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(call, 5000), this);
    m_asking = true;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        m_asking = false;
        const QDBusPendingReply<uint> reply = *w;
        // A cookie of 0 is ignored, because 0 is also the value that means no block is held.
        if (reply.isError() || reply.value() == 0)
            return;
        m_cookie = reply.value();
        // Released meanwhile: the answer came too late to be wanted.
        if (!m_wanted)
            release();
    });
}

void ScreenSaverBlock::release()
{
    if (m_cookie == 0)
        return;
    QDBusMessage call =
        QDBusMessage::createMethodCall(QLatin1String(kService), QLatin1String(kPath),
                                       QLatin1String(kInterface), QStringLiteral("UnInhibit"));
    call << m_cookie;
    // Cleared before sending, so holding() turns false at once and a second release() does
    // nothing.
    m_cookie = 0;
    m_connection.call(call, QDBus::NoBlock);
}

} // namespace platform
