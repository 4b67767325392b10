/*
 * Fetches, checks and installs newer template texts, and signs and parses the manifests that vouch
 * for them. refreshTemplate builds the text URL from the server and the local file name and
 * fetches it with httpGet. It compares the text's Last-Modified with the local file, then fetches
 * the ".sig" manifest, parses it and checks name, signature and signed date before writing. The
 * signed bytes are the manifest's header lines followed by the template: signTemplate builds them
 * with manifestHeader, and verifyTemplateManifest reassembles them from the parsed header.
 * Verification uses the built-in key unless setTemplatePublicKey has stored another in a
 * process-wide static.
 */
#include "pelkarun/core/handover/templaterefresh.h"
#include "pelkarun/core/common/useragents.h"

#include "platform/httpclient.h"
#include "platform/settings.h"
#include "platform/textcodec.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>

#include <sodium.h>

namespace pelkarun {

namespace {

// The maker's template signing key (Ed25519 public key).
constexpr unsigned char kBuiltInKey[crypto_sign_PUBLICKEYBYTES] = {
    0x33, 0xd5, 0x77, 0x9c, 0xbb, 0x88, 0x49, 0xba, 0x2b, 0x94, 0xb1, 0x33, 0x82, 0x24, 0x5c, 0x3e,
    0x73, 0xbf, 0xf6, 0x07, 0x4d, 0xbd, 0x84, 0xaa, 0xca, 0x32, 0x1a, 0x57, 0x1a, 0xf3, 0x5c, 0x56};

// A function-local static holds the override for the whole process; empty means the built-in key
// is used.
QByteArray &keyOverride()
{
    static QByteArray key;
    return key;
}

// signTemplate writes these prefixes and parseTemplateManifest expects them byte for byte, in this
// order.
const QByteArray kManifestFirstLine = QByteArrayLiteral("Tarvelin-Template-Signature: 1");
const QByteArray kNameField = QByteArrayLiteral("Name: ");
const QByteArray kDateField = QByteArrayLiteral("Date: ");
const QByteArray kSignatureField = QByteArrayLiteral("Signature: ");
// A manifest is a few short lines; anything larger is not one.
constexpr qsizetype kManifestMaxBytes = 4096;

// Builds the three signed lines, each ending in LF. The date is converted to UTC and written with
// Qt::ISODate, which gives whole seconds and a trailing Z, the shape that parseManifestDate
// insists on.
QByteArray manifestHeader(const QString &name, const QDateTime &date)
{
    return kManifestFirstLine + '\n' + kNameField + name.toUtf8() + '\n' + kDateField
           + date.toUTC().toString(Qt::ISODate).toLatin1() + '\n';
}

// Exactly yyyy-MM-ddTHH:mm:ssZ; ISO dates in other shapes are refused.
QDateTime parseManifestDate(const QByteArray &text)
{
    // The strict shape test comes first because the ISO parser alone accepts more forms than the
    // signed header ever uses.
    static const QRegularExpression shape(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}Z$"));
    const QString s = QString::fromLatin1(text);
    if (!shape.match(s).hasMatch())
        return {};
    return QDateTime::fromString(s, Qt::ISODate);
}

} // namespace

void RefreshAbort::abort()
{
    // Emits aborted at most once, however often abort is called.
    if (m_aborted)
        return;
    m_aborted = true;
    emit aborted();
}

HttpAnswer httpGet(const QUrl &url, int timeoutMs, RefreshAbort *abort)
{
    // An abort before the request starts skips the network entirely and returns ok false with
    // status 0.
    if (abort && abort->isAborted())
        return {};
    platform::HttpClient client;
    // Connects the signal to the client's abort for as long as client lives, so an abort emitted
    // while the request runs reaches it.
    if (abort)
        QObject::connect(abort, &RefreshAbort::aborted, &client, &platform::HttpClient::abort);
    client.options().userAgent = QString::fromLatin1(kRefreshUserAgent);
    client.options().accept = QStringLiteral("text/html, */*");
    client.options().connectTimeoutMs = timeoutMs;
    client.options().readTimeoutMs = timeoutMs;
    // The body limit applies to both the template text and its manifest, since both are fetched
    // here.
    client.options().maxBodyBytes = kTemplateMaxBytes;
    const platform::HttpResult r = client.getAndWait(url);
    HttpAnswer answer;
    answer.status = r.status;
    // A finished request with another status, such as 304 or 404, still counts as not ok, and body
    // and date then stay empty.
    answer.ok = r.ok && r.status == 200;
    if (answer.ok) {
        answer.body = r.body;
        answer.lastModified = r.lastModified;
    }
    return answer;
}

QUrl templateServer()
{
    const platform::SettingsStore s(QStringLiteral("Pelkarun"));
    const auto v = s.readString(QStringLiteral("ScriptServer"));
    // A missing or empty setting falls back to the built-in server address.
    return QUrl(v && !v->isEmpty() ? *v : QStringLiteral("https://www.tarvelin.example"));
}

QByteArray templatePublicKey()
{
    if (!keyOverride().isEmpty())
        return keyOverride();
    return QByteArray(reinterpret_cast<const char *>(kBuiltInKey), int(sizeof kBuiltInKey));
}

void setTemplatePublicKey(const QByteArray &key) { keyOverride() = key; }

bool verifyTemplateSignature(const QByteArray &content, const QByteArray &signature,
                             const QByteArray &publicKey)
{
    // sodium_init must succeed before any libsodium call; a failure counts as a failed
    // verification.
    if (sodium_init() < 0)
        return false;
    // Wrong lengths are refused up front: the signature must be 64 bytes and the key 32, because
    // the verify call reads exactly that many.
    if (signature.size() != int(crypto_sign_BYTES)
        || publicKey.size() != int(crypto_sign_PUBLICKEYBYTES))
        return false;
    return crypto_sign_verify_detached(
               reinterpret_cast<const unsigned char *>(signature.constData()),
               reinterpret_cast<const unsigned char *>(content.constData()), size_t(content.size()),
               reinterpret_cast<const unsigned char *>(publicKey.constData()))
           == 0;
}

QByteArray signTemplate(const QByteArray &content, const QString &name, const QDateTime &date,
                        const QByteArray &secretKey)
{
    // A line break in the name would split the Name line and make the manifest unparsable, so such
    // names give an empty result.
    if (sodium_init() < 0 || secretKey.size() != int(crypto_sign_SECRETKEYBYTES) || name.isEmpty()
        || name.contains(QLatin1Char('\n')) || name.contains(QLatin1Char('\r')) || !date.isValid())
        return {};
    const QByteArray header = manifestHeader(name, date);
    // The signature covers header plus content, the same bytes that verifyTemplateManifest
    // rebuilds from the parsed header.
    const QByteArray message = header + content;
    QByteArray signature(int(crypto_sign_BYTES), '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char *>(message.constData()),
                         size_t(message.size()),
                         reinterpret_cast<const unsigned char *>(secretKey.constData()));
    // The result is exactly what parseTemplateManifest accepts: three header lines, then a
    // Signature line holding Base64 and ending in LF.
    return header + kSignatureField + signature.toBase64() + '\n';
}

std::optional<TemplateManifest> parseTemplateManifest(const QByteArray &bytes)
{
    if (bytes.size() > kManifestMaxBytes)
        return std::nullopt;
    // Searching for LF plus "Signature: " anchors the field at a line start; everything before it,
    // that LF included, is the signed header.
    const qsizetype at = bytes.indexOf("\n" + kSignatureField);
    if (at < 0)
        return std::nullopt;
    TemplateManifest m;
    m.header = bytes.left(at + 1);
    // chopped(1) drops the header's last LF, so splitting gives exactly three lines ("A\nB\nC\n"
    // gives A, B and C); a fourth line or a blank one fails.
    const QList<QByteArray> lines = m.header.chopped(1).split('\n');
    if (lines.size() != 3 || lines.at(0) != kManifestFirstLine
        || !lines.at(1).startsWith(kNameField) || !lines.at(2).startsWith(kDateField))
        return std::nullopt;
    m.name = QString::fromUtf8(lines.at(1).mid(kNameField.size()));
    m.date = parseManifestDate(lines.at(2).mid(kDateField.size()));
    if (m.name.isEmpty() || !m.date.isValid())
        return std::nullopt;
    // The Base64 runs from after "Signature: " to the end, with one trailing LF allowed; stray
    // characters abort decoding, and only 64 decoded bytes pass.
    QByteArray encoded = bytes.mid(at + 1 + kSignatureField.size());
    if (encoded.endsWith('\n'))
        encoded.chop(1);
    const auto decoded =
        QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != int(crypto_sign_BYTES))
        return std::nullopt;
    m.signature = decoded.decoded;
    return m;
}

bool verifyTemplateManifest(const TemplateManifest &manifest, const QByteArray &content,
                            const QByteArray &publicKey)
{
    return verifyTemplateSignature(manifest.header + content, manifest.signature, publicKey);
}

RefreshResult refreshTemplate(const QString &localPath, const QUrl &server, int timeoutMs,
                              RefreshAbort *abort)
{
    const QFileInfo local(localPath);
    // Only an existing local file is refreshed; its file name names the template both on the
    // server and in the manifest.
    if (!local.isFile())
        return RefreshResult::NotLocal;
    QUrl url = server;
    QString base = url.path();
    // Trailing slashes are dropped, so a server path of "/" or "/base/" gives "/scripts/X.txt" or
    // "/base/scripts/X.txt" without a doubled slash.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    url.setPath(base + QStringLiteral("/scripts/") + local.fileName() + QStringLiteral(".txt"));

    const HttpAnswer text = httpGet(url, timeoutMs, abort);
    // The abort is checked before the ok flag, so a cancelled fetch reports Aborted rather than
    // FetchFailed.
    if (abort && abort->isAborted())
        return RefreshResult::Aborted;
    if (!text.ok)
        return RefreshResult::FetchFailed;
    if (!text.lastModified.isValid())
        return RefreshResult::NoDate;
    // This cheap date test avoids fetching the manifest when the server's copy is not newer.
    if (text.lastModified <= local.lastModified())
        return RefreshResult::NotNewer;

    QUrl sigUrl = url;
    // The manifest lives at the text's path plus ".sig", as in "/scripts/X.txt.sig".
    sigUrl.setPath(url.path() + QStringLiteral(".sig"));
    const HttpAnswer sig = httpGet(sigUrl, timeoutMs, abort);
    if (abort && abort->isAborted())
        return RefreshResult::Aborted;
    // A failed manifest fetch is treated like a damaged manifest and ends in BadSignature.
    const auto manifest = sig.ok ? parseTemplateManifest(sig.body) : std::nullopt;
    // A text signed for another template must not pass for this one.
    if (!manifest || manifest->name != local.fileName()
        || !verifyTemplateManifest(*manifest, text.body, templatePublicKey()))
        return RefreshResult::BadSignature;
    // The server's date can be anything; only the signed one says which version this is.
    if (manifest->date <= local.lastModified())
        return RefreshResult::NotNewer;

    // The text is written only after every check above has passed.
    if (!platform::writeFileAtomic(localPath, text.body))
        return RefreshResult::WriteFailed;
    // The file now carries the version it holds, so an older signed text never replaces it.
    QFile written(localPath);
    // ReadWrite opens without truncating the new content; if the open or setFileTime fails, the
    // result is still Replaced and the file keeps its write time.
    if (written.open(QIODevice::ReadWrite))
        written.setFileTime(manifest->date, QFileDevice::FileModificationTime);
    return RefreshResult::Replaced;
}

} // namespace pelkarun
