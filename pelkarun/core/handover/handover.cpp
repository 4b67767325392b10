/*
 * Resolves the per-user program folders, copies the bundled click-script templates into the script
 * folder, and loads and stores the template dialog's values. Four values are plain settings under
 * the "Drovanik" name and the password goes through the secret store. Loading and storing are
 * paired through text2Unreadable, so a password that could not be read is never overwritten with
 * the empty text that loading produced instead.
 */
#include "pelkarun/core/handover/handover.h"
#include "pelkarun/core/draws/gamerules.h"

#include "platform/secretstore.h"
#include "platform/settings.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace pelkarun {

namespace {
const QString kDrovanik = QStringLiteral("Drovanik");
const QString kText2 = QStringLiteral("PelkarunText2");
} // namespace

QString programFolder()
{
    // AppDataLocation comes without a trailing separator, so one is appended here and tipsFolder
    // and scriptFolder only add a bare name.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QLatin1Char('/');
}

QString tipsFolder() { return programFolder() + QStringLiteral("Tipps"); }
QString scriptFolder() { return programFolder() + QStringLiteral("Script"); }

QString defaultTemplatePath() { return scriptFolder() + QStringLiteral("/BrokerOrderForm.zcr"); }

void installShippedScripts()
{
    // QFile::copy does not create folders, so the target folder must exist before the loop.
    QDir().mkpath(scriptFolder());
    // Walks only the files matching *.zcr in the resource folder ":/pelkarun/Script".
    QDirIterator it(QStringLiteral(":/pelkarun/Script"), {QStringLiteral("*.zcr")}, QDir::Files);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = scriptFolder() + QLatin1Char('/') + QFileInfo(source).fileName();
        // An existing file is skipped whatever its content, so a user's edited template survives
        // every start.
        if (QFileInfo::exists(target))
            continue;
        // A copy out of the resources keeps their read-only permissions, so the owner's write bit
        // is set explicitly. A failed copy leaves no file, and the next call tries again.
        if (QFile::copy(source, target))
            QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                              | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }
}

HandoverValues loadHandoverValues(QString *error)
{
    HandoverValues v;
    const platform::SettingsStore s(kDrovanik);
    v.script = s.readString(QStringLiteral("PelkarunScript")).value_or(QString());
    // An unset setting and an empty one both fall back to the default template.
    if (v.script.isEmpty())
        v.script = defaultTemplatePath();
    v.zahl1 = s.readString(QStringLiteral("PelkarunZahl1")).value_or(QString());
    v.text1 = s.readString(QStringLiteral("PelkarunText1")).value_or(QString());
    v.zahl2 = s.readString(QStringLiteral("PelkarunZahl2")).value_or(QString());
    QString readError;
    v.text2 = platform::SecretStore(kDrovanik).read(kText2, &readError).value_or(QString());
    // Any error text marks the password as unreadable, whatever value came back.
    v.text2Unreadable = !readError.isEmpty();
    if (error)
        *error = readError;
    return v;
}

bool storeHandoverValues(const HandoverValues &values, QString *error)
{
    {
        // The plain values are written and synced first; a failed sync returns before the password
        // is touched.
        platform::preparePrivateSettingsFile(kDrovanik);
        platform::SettingsStore s(kDrovanik);
        s.writeString(QStringLiteral("PelkarunScript"), values.script);
        s.writeString(QStringLiteral("PelkarunZahl1"), values.zahl1);
        s.writeString(QStringLiteral("PelkarunText1"), values.text1);
        s.writeString(QStringLiteral("PelkarunZahl2"), values.zahl2);
        if (!s.sync()) {
            if (error)
                *error = QStringLiteral("Einstellungen nicht schreibbar: %1").arg(s.fileName());
            return false;
        }
    }
    // Skipping the write keeps the sealed password as it is, and the plain values alone count as
    // success.
    if (values.text2Unreadable)
        return true;
    return platform::SecretStore(kDrovanik).write(kText2, values.text2, error);
}

int euroMaxOn(const QDate &date) { return sternenzahlMaxOn(date); }

} // namespace pelkarun
