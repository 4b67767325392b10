#include "pelkarun/core/handover/templaterefresh.h"

#include "platform/httpclient.h"
#include "platform/settings.h"
#include "platform/textcodec.h"

#include <QFileInfo>

#include <sodium.h>

namespace pelkarun {

namespace {

// The maker's template signing key (Ed25519 public key).
constexpr unsigned char kBuiltInKey[crypto_sign_PUBLICKEYBYTES] = {
    0x33, 0xd5, 0x77, 0x9c, 0xbb, 0x88, 0x49, 0xba, 0x2b, 0x94, 0xb1, 0x33, 0x82, 0x24, 0x5c, 0x3e,
    0x73, 0xbf, 0xf6, 0x07, 0x4d, 0xbd, 0x84, 0xaa, 0xca, 0x32, 0x1a, 0x57, 0x1a, 0xf3, 0x5c, 0x56};

QByteArray &keyOverride()
{
    static QByteArray key;
    return key;
}

} // namespace

HttpAnswer httpGet(const QUrl &url, int timeoutMs)
{
    platform::HttpClient client;
    client.options().userAgent = QStringLiteral("Mozilla/3.0 (compatible; Indy Library)");
    client.options().accept = QStringLiteral("text/html, */*");
    client.options().connectTimeoutMs = timeoutMs;
    client.options().readTimeoutMs = timeoutMs;
    const platform::HttpResult r = client.getAndWait(url);
    HttpAnswer answer;
    answer.status = r.status;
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
    return QUrl(v && !v->isEmpty() ? *v : QStringLiteral("https://www.tarvelin.example"));
}

QByteArray templatePublicKey()
{
    if (!keyOverride().isEmpty())
        return keyOverride();
    return QByteArray(reinterpret_cast<const char *>(kBuiltInKey), int(sizeof kBuiltInKey));
}

void setTemplatePublicKey(const QByteArray &key)
{
    keyOverride() = key;
}

bool verifyTemplateSignature(const QByteArray &content, const QByteArray &signature, const QByteArray &publicKey)
{
    if (sodium_init() < 0)
        return false;
    if (signature.size() != int(crypto_sign_BYTES) || publicKey.size() != int(crypto_sign_PUBLICKEYBYTES))
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.constData()),
                                       reinterpret_cast<const unsigned char *>(content.constData()),
                                       size_t(content.size()),
                                       reinterpret_cast<const unsigned char *>(publicKey.constData()))
        == 0;
}

RefreshResult refreshTemplate(const QString &localPath, const QUrl &server, int timeoutMs)
{
    const QFileInfo local(localPath);
    if (!local.isFile())
        return RefreshResult::NotLocal;
    QUrl url = server;
    QString base = url.path();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    url.setPath(base + QStringLiteral("/scripts/") + local.fileName() + QStringLiteral(".txt"));

    const HttpAnswer text = httpGet(url, timeoutMs);
    if (!text.ok)
        return RefreshResult::FetchFailed;
    if (!text.lastModified.isValid())
        return RefreshResult::NoDate;
    if (text.lastModified <= local.lastModified())
        return RefreshResult::NotNewer;

    QUrl sigUrl = url;
    sigUrl.setPath(url.path() + QStringLiteral(".sig"));
    const HttpAnswer sig = httpGet(sigUrl, timeoutMs);
    if (!sig.ok || !verifyTemplateSignature(text.body, sig.body, templatePublicKey()))
        return RefreshResult::BadSignature;

    if (!platform::writeFileAtomic(localPath, text.body))
        return RefreshResult::WriteFailed;
    return RefreshResult::Replaced;
}

} // namespace pelkarun
