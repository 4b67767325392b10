// Signs a click-script template for the refresh: writes <file>.sig, the Ed25519 detached
// signature made with the maker's 64-byte secret key.
//   sign_template <secret-key-file> <template-file>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <sodium.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 3 || sodium_init() < 0) {
        err << "usage: sign_template <secret-key-file> <template-file>\n";
        return 2;
    }
    QFile keyFile(args.at(1));
    QFile text(args.at(2));
    if (!keyFile.open(QIODevice::ReadOnly) || !text.open(QIODevice::ReadOnly)) {
        err << "cannot read the key or the template\n";
        return 1;
    }
    const QByteArray key = keyFile.readAll();
    const QByteArray content = text.readAll();
    if (key.size() != int(crypto_sign_SECRETKEYBYTES)) {
        err << "the secret key must be " << crypto_sign_SECRETKEYBYTES << " bytes\n";
        return 1;
    }
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char *>(content.constData()),
                         size_t(content.size()), reinterpret_cast<const unsigned char *>(key.constData()));
    QFile out(args.at(2) + QStringLiteral(".sig"));
    if (!out.open(QIODevice::WriteOnly) || out.write(reinterpret_cast<const char *>(sig), sizeof sig) != qint64(sizeof sig)) {
        err << "cannot write the signature\n";
        return 1;
    }
    return 0;
}
