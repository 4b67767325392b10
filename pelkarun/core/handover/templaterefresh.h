#pragma once
// Refreshing a click-script template from the maker's server: the answer replaces the local file
// only when the file exists, the answer is newer and its signed manifest (the same path with
// ".sig" appended) verifies against the key the program carries, names this very template and
// dates it later than the local file.
#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>
#include <optional>

namespace pelkarun {

// Ends a refresh under way at once (the template dialog's Cancel).
class RefreshAbort : public QObject {
    Q_OBJECT
public:
    void abort();
    bool isAborted() const { return m_aborted; }
signals:
    void aborted();

private:
    bool m_aborted = false;
};

// One GET through the shared HTTP client with the refresh's own user agent and time-out.
struct HttpAnswer {
    bool ok = false; // finished without a network error and with status 200
    int status = 0;
    QByteArray body;
    QDateTime lastModified; // invalid when the header is missing
};
HttpAnswer httpGet(const QUrl &url, int timeoutMs, RefreshAbort *abort = nullptr);
// A template, or its signature, longer than this is no answer (templates are a few KB).
inline constexpr qint64 kTemplateMaxBytes = 256 * 1024;

enum class RefreshResult {
    Replaced,
    NotLocal,     // nothing asked: there is no local template to refresh
    FetchFailed,  // no connection, an error status or a time-out
    NoDate,       // no Last-Modified
    NotNewer,     // the answer, or the version its manifest signs, is not later than the local file
    BadSignature, // no manifest, a damaged one, one that does not verify or names another template
    WriteFailed,
    Aborted,
};

// The server of the maker's templates (setting "ScriptServer" of Pelkarun).
QUrl templateServer();

// The public key of the maker's templates; tests put their own in its place.
QByteArray templatePublicKey();
void setTemplatePublicKey(const QByteArray &key); // empty restores the built-in one

// Fetches "/scripts/<file name>.txt" and its ".sig" from server and replaces localPath when
// allowed; the replaced file takes the signed date as its modification time.
RefreshResult refreshTemplate(const QString &localPath, const QUrl &server, int timeoutMs = 10000,
                              RefreshAbort *abort = nullptr);

// true when signature is a valid Ed25519 detached signature of content under publicKey.
bool verifyTemplateSignature(const QByteArray &content, const QByteArray &signature,
                             const QByteArray &publicKey);

// The signature manifest beside a template, UTF-8 lines ending in LF:
//   Tarvelin-Template-Signature: 1
//   Name: <the template's file name, such as BrokerOrderForm.zcr>
//   Date: <its version in UTC, yyyy-MM-ddTHH:mm:ssZ>
//   Signature: <Base64 of the Ed25519 signature>
// The signature covers the bytes of the lines before "Signature:" followed by the template's
// bytes, so a signed text is good only under its own name and as the version it was signed as.
struct TemplateManifest {
    QString name;
    QDateTime date;       // UTC, whole seconds
    QByteArray header;    // the signed lines as they stand
    QByteArray signature; // the raw signature
};

// The manifest of content under name and date, signed with a 64-byte Ed25519 secret key; empty
// when the key is no such key, the name is empty or holds a line break, or the date is invalid.
QByteArray signTemplate(const QByteArray &content, const QString &name, const QDateTime &date,
                        const QByteArray &secretKey);
// nullopt when bytes are no well-formed manifest.
std::optional<TemplateManifest> parseTemplateManifest(const QByteArray &bytes);
// true when the manifest's signature covers its lines and content under publicKey.
bool verifyTemplateManifest(const TemplateManifest &manifest, const QByteArray &content,
                            const QByteArray &publicKey);

} // namespace pelkarun
