// Signs a click-script template for the refresh: writes <file>.sig, the signed manifest that
// names the template and dates its version (see pelkarun/core/handover/templaterefresh.h).
//   sign_template <secret-key-file> <template-file> [<name> [<date>]]
// name: the template's file name as the program keeps it (default: the file's name without a
// trailing ".txt"); date: its version in UTC, yyyy-MM-ddTHH:mm:ssZ (default: now).
#include "pelkarun/core/handover/templaterefresh.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <sodium.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() < 3 || args.size() > 5) {
        err << "usage: sign_template <secret-key-file> <template-file> [<name> [<date>]]\n";
        return 2;
    }
    QFile keyFile(args.at(1));
    QFile text(args.at(2));
    if (!keyFile.open(QIODevice::ReadOnly) || !text.open(QIODevice::ReadOnly)) {
        err << "cannot read the key or the template\n";
        return 1;
    }
    const QByteArray key = keyFile.readAll();
    if (key.size() != int(crypto_sign_SECRETKEYBYTES)) {
        err << "the secret key must be " << crypto_sign_SECRETKEYBYTES << " bytes\n";
        return 1;
    }
    QString name = QFileInfo(args.at(2)).fileName();
    if (name.endsWith(QLatin1String(".txt")))
        name.chop(4);
    if (args.size() > 3)
        name = args.at(3);
    QDateTime date = QDateTime::currentDateTimeUtc();
    if (args.size() > 4) {
        date = QDateTime::fromString(args.at(4), Qt::ISODate);
        if (!date.isValid() || date.timeSpec() != Qt::UTC) {
            err << "the date must be given in UTC as yyyy-MM-ddTHH:mm:ssZ\n";
            return 2;
        }
    }
    const QByteArray manifest = pelkarun::signTemplate(text.readAll(), name, date, key);
    if (manifest.isEmpty() || !pelkarun::parseTemplateManifest(manifest)) {
        err << "cannot sign under this name and date\n";
        return 1;
    }
    QFile out(args.at(2) + QStringLiteral(".sig"));
    if (!out.open(QIODevice::WriteOnly) || out.write(manifest) != manifest.size()) {
        err << "cannot write the signature\n";
        return 1;
    }
    return 0;
}
