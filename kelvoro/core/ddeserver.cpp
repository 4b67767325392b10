/*
 * Serves the DdeServer object on a D-Bus connection. start registers the virtual object at
 * kObjectPath and a per-process name, and it takes the well-known name when that name is free or
 * later becomes free; stop undoes all of these. Incoming method calls reach handleMessage, which
 * first checks that the caller runs under the same uid. It then answers property reads from the
 * four cached item texts, answers introspection, and defers Execute to runMacro and the main
 * window's hooks. Only registersChanged and registerChanged refresh the cached texts: they pull
 * the registers through the hooks and send PropertiesChanged for the items that differ.
 */
#include "kelvoro/core/ddeserver.h"

#include "platform/regional.h"
#include "platform/textcodec.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QPointer>
#include <QTimer>
#include <unistd.h>

namespace kelvoro {

namespace {
// Used both for the Get/GetAll/Set dispatch and in the PropertiesChanged signal, so clients see
// one interface name in both places.
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const char kIntrospectableInterface[] = "org.freedesktop.DBus.Introspectable";
// The only property names served: Get rejects every other name, and GetAll and introspect list
// exactly these four, in this order.
const QStringList kItems = {QStringLiteral("TEXT1"), QStringLiteral("TEXT2"),
                            QStringLiteral("ZAHL1"), QStringLiteral("ZAHL2")};
} // namespace

DdeServer::DdeServer(DdeHooks hooks, QObject *parent)
    : QDBusVirtualObject(parent), m_hooks(std::move(hooks)), m_connection(QString())
{
    // The default caller check asks the bus daemon for the uid behind a bus name. It reads
    // m_connection at call time, so it follows the connection given to start. No bus interface or
    // a failed reply gives nullopt, which callerAllowed turns into a refusal.
    m_uidLookup = [this](const QString &service) -> std::optional<uint> {
        QDBusConnectionInterface *bus = m_connection.interface();
        if (!bus)
            return std::nullopt;
        const QDBusReply<uint> reply = bus->serviceUid(service);
        if (!reply.isValid())
            return std::nullopt;
        return reply.value();
    };
}

// Unregisters the names and the object, so a destroyed server leaves nothing on the bus routed to
// it.
DdeServer::~DdeServer() { stop(); }

QString DdeServer::perProcessServiceName(qint64 pid)
{
    // Example: pid 4711 gives kServiceName followed by ".pid4711". A second instance stays
    // reachable under this name while another instance holds the well-known one.
    return QStringLiteral("%1.pid%2").arg(QLatin1String(kServiceName)).arg(pid);
}

bool DdeServer::start(const QDBusConnection &connection, qint64 instanceId)
{
    // Stopping first lets start be called again without leaving the old registrations behind.
    stop();
    m_connection = connection;
    if (!m_connection.isConnected())
        return false;
    if (!m_connection.registerVirtualObject(QLatin1String(kObjectPath), this))
        return false;
    // Set as soon as the object is registered, so that a later stop unregisters it.
    m_started = true;
    m_pidName =
        perProcessServiceName(instanceId >= 0 ? instanceId : QCoreApplication::applicationPid());
    // Without the per-process name the object is taken off again, so start either ends with the
    // object and this name registered or with nothing registered.
    if (!m_connection.registerService(m_pidName)) {
        m_connection.unregisterObject(QLatin1String(kObjectPath));
        m_started = false;
        return false;
    }
    if (!requestWellKnownName()) {
        // An instance that is still closing may hold the name: take it once it is free, so
        // that clients find this instance under the well-known name as well.
        m_nameWatcher = new QDBusServiceWatcher(QLatin1String(kServiceName), m_connection,
                                                QDBusServiceWatcher::WatchForUnregistration, this);
        // Fires when any owner of the well-known name leaves. The guard skips the request after
        // stop or once the name is ours. A successful request drops the watcher and announces the
        // name through wellKnownNameTaken.
        connect(m_nameWatcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
            if (m_started && !m_ownsWellKnownName && requestWellKnownName()) {
                // deleteLater, not delete, because this runs inside a signal of the watcher
                // itself.
                m_nameWatcher->deleteLater();
                m_nameWatcher = nullptr;
                emit wellKnownNameTaken();
            }
        });
        // The owner may have left between the request and the watch.
        if (requestWellKnownName()) {
            // No watcher signal is being delivered here, so the watcher can be deleted at once.
            // wellKnownNameTaken is not emitted on this path; callers see the result through
            // ownsWellKnownName.
            delete m_nameWatcher;
            m_nameWatcher = nullptr;
        }
    }
    // Returns true even without the well-known name, because the per-process name alone makes the
    // server reachable.
    return true;
}

bool DdeServer::requestWellKnownName()
{
    QDBusConnectionInterface *bus = m_connection.interface();
    if (!bus)
        return false;
    // DontQueueService means no waiting in the owner queue, and DontAllowReplacement keeps another
    // instance from taking the name later. Any reply other than ServiceRegistered, including an
    // error reply, counts as not owning the name.
    const auto reply = bus->registerService(QLatin1String(kServiceName),
                                            QDBusConnectionInterface::DontQueueService,
                                            QDBusConnectionInterface::DontAllowReplacement);
    m_ownsWellKnownName =
        reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered;
    return m_ownsWellKnownName;
}

void DdeServer::stop()
{
    // Nothing to undo before a successful start or after an earlier stop.
    if (!m_started)
        return;
    m_connection.unregisterObject(QLatin1String(kObjectPath));
    // The well-known name is released only while this instance holds it, so a name owned by
    // another instance is left alone.
    if (m_ownsWellKnownName)
        m_connection.unregisterService(QLatin1String(kServiceName));
    m_connection.unregisterService(m_pidName);
    delete m_nameWatcher;
    m_nameWatcher = nullptr;
    m_started = false;
    m_ownsWellKnownName = false;
}

QString DdeServer::maskSecret(const QString &secret)
{
    // A fixed mask: neither the text nor its length leaves the process.
    return secret.isEmpty() ? QString() : QStringLiteral("********");
}

// Number items come back as the text cached by the last refresh. TEXT2 is masked here, on every
// read, from the unmasked text kept in m_text2. Unknown names give an empty text, but
// handleMessage checks names against kItems before asking.
QString DdeServer::item(const QString &name) const
{
    if (name == QLatin1String("TEXT1"))
        return m_text1;
    if (name == QLatin1String("TEXT2"))
        return maskSecret(m_text2);
    if (name == QLatin1String("ZAHL1"))
        return m_zahl1;
    if (name == QLatin1String("ZAHL2"))
        return m_zahl2;
    return {};
}

// A failed lookup (nullopt) refuses the caller; only an exact uid match is allowed.
bool DdeServer::callerAllowed(std::optional<uint> callerUid, uint ownUid)
{
    return callerUid.has_value() && *callerUid == ownUid;
}

// Compares each freshly formatted register with its cached text and sends one PropertiesChanged
// that carries only the differing items. Without a registers hook nothing is refreshed.
void DdeServer::registersChanged()
{
    if (!m_hooks.registers)
        return;
    const DdeRegisters r = m_hooks.registers();
    QVariantMap changed;
    // The comparison uses the unmasked value, so a changed TEXT2 is still signalled although its
    // published text stays the mask: "abc" changed to "xyz" sends TEXT2 as "********" again.
    auto update = [&](QString &field, const QString &value, const QString &name, bool secret) {
        if (field == value)
            return;
        field = value;
        changed.insert(name, secret ? maskSecret(value) : value);
    };
    update(m_text1, r.text1, QStringLiteral("TEXT1"), false);
    update(m_text2, r.text2, QStringLiteral("TEXT2"), true);
    // Numbers are compared as formatted text, so a change that formats to the same text sends
    // nothing.
    update(m_zahl1, platform::formatNumber(r.zahl1), QStringLiteral("ZAHL1"), false);
    update(m_zahl2, platform::formatNumber(r.zahl2), QStringLiteral("ZAHL2"), false);
    if (!changed.isEmpty())
        emitChanged(changed);
}

// Only the named item's cache is brought up to date. The other items keep their older cached text
// until a later refresh.
void DdeServer::registerChanged(const QString &name)
{
    if (!m_hooks.registers)
        return;
    const DdeRegisters r = m_hooks.registers();
    QString *field = nullptr;
    QString value;
    if (name == QLatin1String("TEXT1")) {
        field = &m_text1;
        value = r.text1;
    } else if (name == QLatin1String("TEXT2")) {
        field = &m_text2;
        value = r.text2;
    } else if (name == QLatin1String("ZAHL1")) {
        field = &m_zahl1;
        value = platform::formatNumber(r.zahl1);
    } else if (name == QLatin1String("ZAHL2")) {
        field = &m_zahl2;
        value = platform::formatNumber(r.zahl2);
    }
    // An unknown name leaves field null, and an unchanged value returns here too; neither sends a
    // signal.
    if (!field || *field == value)
        return;
    *field = value;
    emitChanged({{name, name == QLatin1String("TEXT2") ? maskSecret(value) : value}});
}

void DdeServer::emitChanged(const QVariantMap &changed)
{
    // No signal is sent before start or after stop, though the callers still update the caches.
    if (!m_started)
        return;
    QDBusMessage signal = QDBusMessage::createSignal(
        QLatin1String(kObjectPath), kPropertiesInterface, QStringLiteral("PropertiesChanged"));
    // PropertiesChanged takes the interface whose properties changed, the changed name-to-value
    // map and an empty list of invalidated names.
    signal << QLatin1String(kInterface) << changed << QStringList();
    m_connection.send(signal);
}

void DdeServer::runMacro(const QString &macro)
{
    // Only the first line, trimmed and upper-cased, selects the command. The second line is used
    // by SCRIPT alone, and unknown commands are ignored.
    const QStringList lines = platform::splitLines(macro);
    if (lines.isEmpty())
        return;
    const QString command = lines.first().trimmed().toUpper();
    const QString caption = m_hooks.testButtonCaption ? m_hooks.testButtonCaption() : QString();
    // STOPP and TEST toggle the button only when its caption shows that same word, so each command
    // only stops or only starts. TEST sent while the caption reads STOPP does nothing.
    if (command == QLatin1String("STOPP")) {
        if (caption == QLatin1String("STOPP") && m_hooks.testToggle)
            m_hooks.testToggle();
    } else if (command == QLatin1String("TEST")) {
        if (caption == QLatin1String("TEST") && m_hooks.testToggle)
            m_hooks.testToggle();
    } else if (command == QLatin1String("QUIT")) {
        if (m_hooks.quit)
            m_hooks.quit();
    } else if (command == QLatin1String("SCRIPT")) {
        // The second line is passed on as the script path exactly as it stands, untrimmed. A
        // SCRIPT without a second line does nothing.
        if (lines.size() >= 2 && m_hooks.loadAndStartScript)
            m_hooks.loadAndStartScript(lines.at(1));
    }
}

QString DdeServer::introspect(const QString &path) const
{
    // Returns only the interface fragments; handleMessage wraps them in the node element together
    // with the Introspectable interface.
    if (path != QLatin1String(kObjectPath))
        return {};
    QString xml = QStringLiteral("  <interface name=\"%1\">\n").arg(QLatin1String(kInterface));
    for (const QString &name : kItems)
        xml += QStringLiteral(
                   "    <property name=\"%1\" type=\"s\" access=\"read\">\n"
                   "      <annotation name=\"org.freedesktop.DBus.Property.EmitsChangedSignal\" "
                   "value=\"true\"/>\n"
                   "    </property>\n")
                   .arg(name);
    xml += QStringLiteral("    <method name=\"Execute\">\n"
                          "      <arg name=\"macro\" type=\"s\" direction=\"in\"/>\n"
                          "    </method>\n"
                          "  </interface>\n");
    xml += QStringLiteral("  <interface name=\"%1\">\n"
                          "    <method name=\"Get\"><arg type=\"s\" direction=\"in\"/><arg "
                          "type=\"s\" direction=\"in\"/>"
                          "<arg type=\"v\" direction=\"out\"/></method>\n"
                          "    <method name=\"GetAll\"><arg type=\"s\" direction=\"in\"/><arg "
                          "type=\"a{sv}\" direction=\"out\"/></method>\n"
                          "    <signal name=\"PropertiesChanged\"><arg type=\"s\"/><arg "
                          "type=\"a{sv}\"/><arg type=\"as\"/></signal>\n"
                          "  </interface>\n")
               .arg(kPropertiesInterface);
    return xml;
}

bool DdeServer::handleMessage(const QDBusMessage &message, const QDBusConnection &connection)
{
    // Other paths and messages that are not method calls, such as signals and replies, are
    // reported as not handled.
    if (message.path() != QLatin1String(kObjectPath)
        || message.type() != QDBusMessage::MethodCallMessage)
        return false;
    auto reply = [&](const QDBusMessage &answer) {
        connection.send(answer);
        return true;
    };

    // The uid check comes before any dispatch, so even Introspect and Get are refused to other
    // users. getuid gives this process's real uid.
    if (!callerAllowed(m_uidLookup(message.service()), uint(::getuid())))
        return reply(message.createErrorReply(QDBusError::AccessDenied,
                                              QStringLiteral("Kelvoro serves only its own user")));

    const QString iface = message.interface();
    const QString member = message.member();
    const QVariantList args = message.arguments();
    // Accepts only arguments that arrived as D-Bus strings; an object path or a variant in that
    // position fails the test.
    auto isString = [&](int i) {
        return args.size() > i && args.at(i).metaType() == QMetaType::fromType<QString>();
    };

    if (iface == kPropertiesInterface) {
        if (member == QLatin1String("Get") && args.size() == 2 && isString(0) && isString(1)) {
            const QString ifaceArg = args.at(0).toString();
            const QString name = args.at(1).toString();
            // An empty interface argument is accepted as this object's interface.
            if ((ifaceArg.isEmpty() || ifaceArg == QLatin1String(kInterface))
                && kItems.contains(name))
                return reply(message.createReply(QVariant::fromValue(QDBusVariant(item(name)))));
            return reply(message.createErrorReply(QDBusError::UnknownProperty,
                                                  QStringLiteral("No such item: ") + name));
        }
        if (member == QLatin1String("GetAll") && args.size() == 1 && isString(0)) {
            QVariantMap all;
            // Another interface name gets an empty map rather than an error.
            if (args.at(0).toString().isEmpty()
                || args.at(0).toString() == QLatin1String(kInterface))
                for (const QString &name : kItems)
                    all.insert(name, item(name));
            return reply(message.createReply(all));
        }
        // Set is refused whatever its arguments are.
        if (member == QLatin1String("Set"))
            return reply(message.createErrorReply(QDBusError::PropertyReadOnly,
                                                  QStringLiteral("The items cannot be written")));
        // Get or GetAll with the wrong argument count or types also ends here, as UnknownMethod.
        return reply(message.createErrorReply(QDBusError::UnknownMethod, member));
    }

    // An empty interface is accepted because callers may send Introspect without one.
    if ((iface.isEmpty() || iface == QLatin1String(kIntrospectableInterface))
        && member == QLatin1String("Introspect")) {
        // Generic clients (gdbus introspect, QDBusInterface) learn the object from this.
        const QString xml =
            QStringLiteral(
                "<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\"\n"
                " \"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n<node>\n"
                "  <interface name=\"%1\">\n"
                "    <method name=\"Introspect\"><arg name=\"xml_data\" type=\"s\" "
                "direction=\"out\"/></method>\n"
                "  </interface>\n")
                .arg(QLatin1String(kIntrospectableInterface))
            + introspect(message.path()) + QStringLiteral("</node>\n");
        return reply(message.createReply(xml));
    }

    if ((iface.isEmpty() || iface == QLatin1String(kInterface))
        && member == QLatin1String("Execute")) {
        if (args.size() != 1 || !isString(0))
            return reply(message.createErrorReply(QDBusError::InvalidArgs,
                                                  QStringLiteral("Execute takes one string")));
        const QString macro = args.at(0).toString();
        // Answer first, act after: QUIT or a script start must not hold up the caller.
        reply(message.createReply());
        QPointer<DdeServer> self(this);
        // The zero timer runs the macro from the event loop after this call has returned. The
        // context object drops the call if the server is destroyed first, and the QPointer check
        // covers the same case inside the lambda.
        QTimer::singleShot(0, this, [self, macro] {
            if (self)
                self->runMacro(macro);
        });
        return true;
    }
    // Any other interface or member, including Execute on a foreign interface, is answered with
    // UnknownMethod.
    return reply(message.createErrorReply(QDBusError::UnknownMethod, member));
}

} // namespace kelvoro
