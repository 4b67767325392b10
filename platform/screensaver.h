#pragma once
// Keeps the screen saver from starting while a window of ours is in use, through the session's
// org.freedesktop.ScreenSaver service. Calls never block: without the service (no session bus,
// nobody owning the name) the requests fail quietly and nothing else happens.
#include <QDBusConnection>
#include <QObject>
#include <QString>

namespace platform {

class ScreenSaverBlock : public QObject {
public:
    static constexpr char kService[] = "org.freedesktop.ScreenSaver";
    static constexpr char kPath[] = "/org/freedesktop/ScreenSaver";

    // application and reason are what the service shows for the block.
    ScreenSaverBlock(const QString &application, const QString &reason, QObject *parent = nullptr);
    ScreenSaverBlock(const QString &application, const QString &reason,
                     const QDBusConnection &connection, QObject *parent = nullptr);
    ~ScreenSaverBlock() override; // a block in force is released

    // True: inhibit idle now (once); false: release the block in force.
    void setBlocked(bool blocked);
    bool wanted() const { return m_wanted; }
    bool holding() const { return m_cookie != 0; } // the service answered with a cookie

private:
    void release();

    QDBusConnection m_connection;
    QString m_application;
    QString m_reason;
    bool m_wanted = false;
    bool m_asking = false; // an Inhibit call has not been answered yet
    uint m_cookie = 0;
};

} // namespace platform
