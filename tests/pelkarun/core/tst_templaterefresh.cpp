// Refreshing a click-script template: only an existing, older local file is replaced, and only
// by a text whose Ed25519 signature verifies.
#include "pelkarun/core/handover/templaterefresh.h"
#include "tests/pelkarun/httpstub.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sodium.h>

using namespace pelkarun;

namespace {
struct KeyPair {
    QByteArray pub = QByteArray(crypto_sign_PUBLICKEYBYTES, '\0');
    QByteArray sec = QByteArray(crypto_sign_SECRETKEYBYTES, '\0');
    KeyPair()
    {
        crypto_sign_keypair(reinterpret_cast<unsigned char *>(pub.data()), reinterpret_cast<unsigned char *>(sec.data()));
    }
    QByteArray sign(const QByteArray &content) const
    {
        QByteArray sig(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char *>(sig.data()), nullptr,
                             reinterpret_cast<const unsigned char *>(content.constData()), size_t(content.size()),
                             reinterpret_cast<const unsigned char *>(sec.constData()));
        return sig;
    }
};

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QByteArray kOld = "// old\r\nFORM:0,a,[Z1_1]\r\n";
const QByteArray kNew = "// new\r\nFORM:0,b,[Z1_1]\r\n";
} // namespace

Q_DECLARE_METATYPE(RefreshResult)

class TestTemplateRefresh : public QObject {
    Q_OBJECT
    KeyPair m_maker;
    KeyPair m_stranger;
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(sodium_init() >= 0);
        setTemplatePublicKey(m_maker.pub);
    }

    void refresh_data()
    {
        QTest::addColumn<bool>("local");
        QTest::addColumn<int>("serverAgeDays"); // server copy's date relative to the local file
        QTest::addColumn<bool>("withDate");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("signature"); // "maker", "stranger", "other content", "none"
        QTest::addColumn<RefreshResult>("result");
        QTest::addColumn<int>("requests");
        QTest::newRow("newer and signed") << true << 1 << true << 200 << "maker" << RefreshResult::Replaced << 2;
        QTest::newRow("newer, unsigned") << true << 1 << true << 200 << "none" << RefreshResult::BadSignature << 2;
        QTest::newRow("newer, wrong key") << true << 1 << true << 200 << "stranger" << RefreshResult::BadSignature << 2;
        QTest::newRow("newer, signature of other text") << true << 1 << true << 200 << "other content"
                                                        << RefreshResult::BadSignature << 2;
        QTest::newRow("older") << true << -1 << true << 200 << "maker" << RefreshResult::NotNewer << 1;
        QTest::newRow("same time") << true << 0 << true << 200 << "maker" << RefreshResult::NotNewer << 1;
        QTest::newRow("no Last-Modified") << true << 1 << false << 200 << "maker" << RefreshResult::NoDate << 1;
        QTest::newRow("server error") << true << 1 << true << 500 << "maker" << RefreshResult::FetchFailed << 1;
        QTest::newRow("missing locally") << false << 1 << true << 200 << "maker" << RefreshResult::NotLocal << 0;
    }
    void refresh()
    {
        QFETCH(bool, local);
        QFETCH(int, serverAgeDays);
        QFETCH(bool, withDate);
        QFETCH(int, status);
        QFETCH(QString, signature);
        QFETCH(RefreshResult, result);
        QFETCH(int, requests);

        const QString path = m_dir.filePath(QStringLiteral("Portal.zcr"));
        QFile::remove(path);
        const QDateTime localTime = QDateTime::currentDateTimeUtc().addDays(-10).addMSecs(-123);
        if (local) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(kOld);
            f.close();
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(localTime, QFileDevice::FileModificationTime));
        }
        HttpStub server;
        StubAnswer text{status, kNew, withDate ? localTime.addDays(serverAgeDays) : QDateTime(), "text/plain"};
        if (serverAgeDays == 0) // Last-Modified has whole seconds; the local file a fraction more
            text.lastModified = QDateTime::fromSecsSinceEpoch(localTime.toSecsSinceEpoch(), Qt::UTC);
        server.answers.insert("/scripts/Portal.zcr.txt", text);
        if (signature == QLatin1String("maker"))
            server.answers.insert("/scripts/Portal.zcr.txt.sig", {200, m_maker.sign(kNew), {}, "application/octet-stream"});
        else if (signature == QLatin1String("stranger"))
            server.answers.insert("/scripts/Portal.zcr.txt.sig", {200, m_stranger.sign(kNew), {}, "application/octet-stream"});
        else if (signature == QLatin1String("other content"))
            server.answers.insert("/scripts/Portal.zcr.txt.sig", {200, m_maker.sign(kOld), {}, "application/octet-stream"});

        QCOMPARE(refreshTemplate(path, QUrl(server.base()), 5000), result);
        QCOMPARE(server.requests.size(), requests);
        if (requests > 0)
            QCOMPARE(server.requests.first(), QByteArray("/scripts/Portal.zcr.txt"));
        if (requests > 1)
            QCOMPARE(server.requests.at(1), QByteArray("/scripts/Portal.zcr.txt.sig"));
        if (!local)
            QVERIFY(!QFile::exists(path));
        else
            QCOMPARE(readAll(path), result == RefreshResult::Replaced ? kNew : kOld);
    }

    void noServer()
    {
        const QString path = m_dir.filePath(QStringLiteral("Offline.zcr"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kOld);
        f.close();
        quint16 port = 0;
        {
            HttpStub closed; // take a free port, then let it go
            port = closed.port();
        }
        QCOMPARE(refreshTemplate(path, QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)), 3000),
                 RefreshResult::FetchFailed);
        QCOMPARE(readAll(path), kOld);
    }

    void builtInKeyIsAKey()
    {
        setTemplatePublicKey({});
        QCOMPARE(templatePublicKey().size(), int(crypto_sign_PUBLICKEYBYTES));
        QVERIFY(!verifyTemplateSignature(kNew, m_maker.sign(kNew), templatePublicKey()));
        setTemplatePublicKey(m_maker.pub);
        QVERIFY(verifyTemplateSignature(kNew, m_maker.sign(kNew), templatePublicKey()));
        QVERIFY(!verifyTemplateSignature(kNew, m_maker.sign(kNew).left(63), templatePublicKey()));
    }
};

QTEST_GUILESS_MAIN(TestTemplateRefresh)
#include "tst_templaterefresh.moc"
