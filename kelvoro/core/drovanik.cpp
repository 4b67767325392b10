/*
 * Loads and stores the settings under the application name kApplication through
 * platform::SettingsStore, and reads and writes the address list file in the program folder.
 * Reading keeps the default of each absent value, names unreadable values in damaged, drops script
 * paths that name no file and clamps the minute values. Writing puts every value back and reports
 * whether the store synced.
 */
#include "kelvoro/core/drovanik.h"

#include "platform/settings.h"
#include "platform/textcodec.h"

#include <QDir>
#include <QFileInfo>

namespace kelvoro {

namespace {
const QString kApplication = QStringLiteral("Drovanik");

// An empty path counts as no file, so an empty slot stays empty without touching the disk.
bool isFile(const QString &path) { return !path.isEmpty() && QFileInfo(path).isFile(); }
} // namespace

DrovanikSettings readDrovanikSettings(const QString &programFolder, QStringList *damaged)
{
    DrovanikSettings s;
    platform::SettingsStore store(kApplication);
    auto bad = [damaged](const QString &name) {
        if (damaged)
            damaged->append(name);
    };
    if (const auto ua = store.readString(QStringLiteral("USERAGENT")))
        s.userAgent = *ua;
    for (int i = 0; i < 6; ++i) {
        const QString name = QStringLiteral("Makro%1Datei").arg(i + 1);
        if (const auto v = store.readString(name))
            s.makroDatei[i] = *v;
        if (!isFile(s.makroDatei[i]))
            s.makroDatei[i].clear();
        // Only slot 1 gets the fallback, and only when its stored path was missing or has just
        // been cleared.
        if (i == 0 && s.makroDatei[0].isEmpty()) {
            const QString demo = QDir(programFolder).absoluteFilePath(QStringLiteral("Demo.zcr"));
            if (isFile(demo))
                s.makroDatei[0] = demo;
        }
    }
    for (int i = 0; i < 6; ++i) {
        const QString name = QStringLiteral("Makro%1").arg(i + 1);
        // An absent key keeps the default 2 and is not reported as damaged.
        if (!store.contains(name))
            continue;
        // Worked values: 60 stays 60; 70000 truncates to 4464 and clamps to 480; 65538 truncates
        // to 2; -5 clamps to 2.
        const auto v = store.readInt(name);
        if (!v) {
            bad(name);
            continue;
        }
        // An up-down position: 16 bits, then held in the spinner's range.
        s.makro[i] = std::clamp(int(qint16(*v)), 2, 480);
    }
    if (store.contains(QStringLiteral("RIGHT"))) {
        if (const auto v = store.readBool(QStringLiteral("RIGHT")))
            s.right = *v;
        else
            bad(QStringLiteral("RIGHT"));
    }
    return s;
}

bool writeDrovanikSettings(const DrovanikSettings &s)
{
    // Called on every write, before the store is opened.
    platform::preparePrivateSettingsFile(kApplication);
    platform::SettingsStore store(kApplication);
    store.writeString(QStringLiteral("USERAGENT"), s.userAgent);
    for (int i = 0; i < 6; ++i)
        store.writeString(QStringLiteral("Makro%1Datei").arg(i + 1), s.makroDatei[i]);
    for (int i = 0; i < 6; ++i)
        store.writeInt(QStringLiteral("Makro%1").arg(i + 1), s.makro[i]);
    // RIGHT is written as the integer 1 or 0.
    store.writeInt(QStringLiteral("RIGHT"), s.right ? 1 : 0);
    return store.sync();
}

QStringList defaultAddresses()
{
    return {QString::fromLatin1(kProductPage), QString::fromLatin1(kGameStatusPage)};
}

QString addressListPath(const QString &programFolder)
{
    return QDir(programFolder).absoluteFilePath(QStringLiteral("Adressen.txt"));
}

QStringList readAddressList(const QString &programFolder, bool *ok)
{
    const auto text = platform::readTextFile(addressListPath(programFolder));
    if (ok)
        *ok = text.has_value();
    // A missing or unreadable file gives an empty list with ok set to false.
    return text ? platform::splitLines(*text) : QStringList();
}

bool writeAddressList(const QString &programFolder, const QStringList &items, QString *error)
{
    return platform::writeTextFile(addressListPath(programFolder), platform::joinLines(items, true),
                                   error);
}

} // namespace kelvoro
