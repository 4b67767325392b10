#pragma once
// Refreshing a click-script template from the maker's server: the answer replaces the local file
// only when the file exists, the answer is newer and its Ed25519 signature (the same path with
// ".sig" appended, 64 raw bytes) verifies against the key the program carries.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>

namespace pelkarun {

// One GET through the shared HTTP client with the refresh's own user agent and time-out.
struct HttpAnswer {
    bool ok = false;        // finished without a network error and with status 200
    int status = 0;
    QByteArray body;
    QDateTime lastModified; // invalid when the header is missing
};
HttpAnswer httpGet(const QUrl &url, int timeoutMs);

enum class RefreshResult {
    Replaced,
    NotLocal,      // nothing asked: there is no local template to refresh
    FetchFailed,   // no connection, an error status or a time-out
    NoDate,        // no Last-Modified
    NotNewer,
    BadSignature,  // no signature or one that does not verify
    WriteFailed,
};

// The server of the maker's templates (setting "ScriptServer" of Pelkarun).
QUrl templateServer();

// The public key of the maker's templates; tests put their own in its place.
QByteArray templatePublicKey();
void setTemplatePublicKey(const QByteArray &key); // empty restores the built-in one

// Fetches "/scripts/<file name>.txt" and its ".sig" from server and replaces localPath when allowed.
RefreshResult refreshTemplate(const QString &localPath, const QUrl &server, int timeoutMs = 10000);

// true when signature is a valid Ed25519 detached signature of content under publicKey.
bool verifyTemplateSignature(const QByteArray &content, const QByteArray &signature,
                             const QByteArray &publicKey);

} // namespace pelkarun
