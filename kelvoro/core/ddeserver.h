#pragma once
// The outside-control service of Kelvoro on the session bus: the four script registers as
// properties and Execute(macro) for STOPP, TEST, QUIT and SCRIPT. Only callers of our own user
// are served. A second instance is reachable under its per-process name.
#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QString>
#include <functional>
#include <optional>

class QDBusServiceWatcher;

namespace kelvoro {

struct DdeRegisters {
    QString text1;
    QString text2;
    double zahl1 = 0;
    double zahl2 = 0;
};

// What the service needs of the main window.
struct DdeHooks {
    std::function<DdeRegisters()> registers;
    std::function<QString()> testButtonCaption; // the caption of Button5: "TEST" or "STOPP"
    std::function<void()> testToggle;           // Button5Click
    std::function<void()> quit;                 // closes the main window
    std::function<void(const QString &path)> loadAndStartScript; // the SCRIPT macro
};

class DdeServer : public QDBusVirtualObject {
    Q_OBJECT
public:
    static constexpr char kObjectPath[] = "/DDEVALDRIX";
    static constexpr char kInterface[] = "de.tarvelin.Kelvoro.DDEVALDRIX";
    static constexpr char kServiceName[] = "de.tarvelin.Kelvoro";

    explicit DdeServer(DdeHooks hooks, QObject *parent = nullptr);
    ~DdeServer() override;

    // Registers the object and the names; false when the bus or the object path is not available.
    // The well-known name is taken when free, and later when its owner lets it go; the
    // per-process name always (instanceId is the process id unless a test runs two servers in
    // one process).
    bool start(const QDBusConnection &connection = QDBusConnection::sessionBus(),
               qint64 instanceId = -1);
    void stop();
    static QString perProcessServiceName(qint64 pid);
    bool ownsWellKnownName() const { return m_ownsWellKnownName; }
    QString perProcessName() const { return m_pidName; }

    // The item texts as published: numbers as number texts, TEXT2 masked.
    QString item(const QString &name) const;
    static QString maskSecret(const QString &secret);

    // Who may call: the uid of the caller's bus name must be ours. Replaceable for tests.
    using UidLookup = std::function<std::optional<uint>(const QString &service)>;
    void setUidLookup(UidLookup lookup) { m_uidLookup = std::move(lookup); }
    static bool callerAllowed(std::optional<uint> callerUid, uint ownUid);

    // Runs one execute string as the window would after the answer went out.
    void runMacro(const QString &macro);

public slots:
    // Takes the registers into the items and signals the items that changed.
    void registersChanged();
    // A command changed this register ("TEXT1", "TEXT2", "ZAHL1", "ZAHL2"): only its item is
    // taken and signalled, whatever else changed quietly meanwhile.
    void registerChanged(const QString &name);

public:
    QString introspect(const QString &path) const override;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

signals:
    void wellKnownNameTaken();

private:
    void emitChanged(const QVariantMap &changed);
    bool requestWellKnownName();

    DdeHooks m_hooks;
    QDBusConnection m_connection;
    bool m_started = false;
    bool m_ownsWellKnownName = false;
    QString m_pidName;
    QDBusServiceWatcher *m_nameWatcher = nullptr;
    UidLookup m_uidLookup;
    // The items start empty: only a script command that changes a register fills them.
    QString m_text1, m_text2, m_zahl1, m_zahl2;
};

} // namespace kelvoro
