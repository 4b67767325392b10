// Refreshing a click-script template: only an existing, older local file is replaced, and only
// by a text whose signed manifest verifies, names this template and dates a later version.
#include "pelkarun/core/handover/templaterefresh.h"
#include "tests/pelkarun/httpstub.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sodium.h>

using namespace pelkarun;

namespace {
// An Ed25519 key pair made by libsodium when the test object is built; each instance gets its own
// keys.
struct KeyPair {
    QByteArray pub = QByteArray(crypto_sign_PUBLICKEYBYTES, '\0');
    QByteArray sec = QByteArray(crypto_sign_SECRETKEYBYTES, '\0');
    KeyPair()
    {
        crypto_sign_keypair(reinterpret_cast<unsigned char *>(pub.data()),
                            reinterpret_cast<unsigned char *>(sec.data()));
    }
    // The manifest of content as the template name at date.
    QByteArray manifest(const QByteArray &content, const QString &name, const QDateTime &date) const
    {
        // Delegates to signTemplate with the secret key, so the tests build manifests the way the
        // code under test produces them.
        return signTemplate(content, name, date, sec);
    }
    QByteArray sign(const QByteArray &content) const
    {
        // A detached signature over the raw content alone, with no name or date; the "bare
        // signature" row expects refresh to refuse it.
        QByteArray sig(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char *>(sig.data()), nullptr,
                             reinterpret_cast<const unsigned char *>(content.constData()),
                             size_t(content.size()),
                             reinterpret_cast<const unsigned char *>(sec.constData()));
        return sig;
    }
};

// Returns an empty array when the file can't be opened, so a missing file compares unequal to both
// kOld and kNew.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// CR LF lines; kOld and kNew differ in one byte, so a test can tell which copy sits on disk.
const QByteArray kOld = "// old\r\nFORM:0,a,[Z1_1]\r\n";
const QByteArray kNew = "// new\r\nFORM:0,b,[Z1_1]\r\n";
} // namespace

// Lets RefreshResult serve as a QTest data column.
Q_DECLARE_METATYPE(RefreshResult)

class TestTemplateRefresh : public QObject {
    Q_OBJECT
    KeyPair m_maker;
    // Signs with a key that setTemplatePublicKey is never given.
    KeyPair m_stranger;
    // One temporary folder for all slots; each slot works on its own file name.
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        // libsodium must be initialised before signing or verifying; the maker's public key
        // becomes the one refresh checks against.
        QVERIFY(sodium_init() >= 0);
        setTemplatePublicKey(m_maker.pub);
    }

    void refresh_data()
    {
        QTest::addColumn<bool>("local");
        QTest::addColumn<int>("serverAgeDays"); // server copy's date relative to the local file
        // When false the server answer carries no Last-Modified.
        QTest::addColumn<bool>("withDate");
        QTest::addColumn<int>("status");
        // "maker", "stranger", "other content", "other name", "older version", "bare signature",
        // "damaged", "none"
        QTest::addColumn<QString>("signature");
        QTest::addColumn<RefreshResult>("result");
        // How many HTTP requests the stub records: none, the text alone, or the text and then its
        // .sig.
        QTest::addColumn<int>("requests");
        // Only a newer copy whose maker-signed manifest names this template at a newer date
        // replaces the file.
        QTest::newRow("newer and signed")
            << true << 1 << true << 200 << "maker" << RefreshResult::Replaced << 2;
        QTest::newRow("newer, unsigned")
            << true << 1 << true << 200 << "none" << RefreshResult::BadSignature << 2;
        QTest::newRow("newer, wrong key")
            << true << 1 << true << 200 << "stranger" << RefreshResult::BadSignature << 2;
        QTest::newRow("newer, signature of other text")
            << true << 1 << true << 200 << "other content" << RefreshResult::BadSignature << 2;
        // The same signed bytes published for another template must not pass for this one.
        QTest::newRow("newer, signed for another name")
            << true << 1 << true << 200 << "other name" << RefreshResult::BadSignature << 2;
        // An old signed version served with a fresh Last-Modified must not replace a newer file.
        QTest::newRow("fresh date, older signed version")
            << true << 1 << true << 200 << "older version" << RefreshResult::NotNewer << 2;
        // A plain signature over the bytes is not a manifest and is refused.
        QTest::newRow("newer, signature of the bytes alone")
            << true << 1 << true << 200 << "bare signature" << RefreshResult::BadSignature << 2;
        QTest::newRow("newer, damaged manifest")
            << true << 1 << true << 200 << "damaged" << RefreshResult::BadSignature << 2;
        // A Last-Modified that isn't later than the local file stops refresh before the .sig is
        // requested.
        QTest::newRow("older") << true << -1 << true << 200 << "maker" << RefreshResult::NotNewer
                               << 1;
        QTest::newRow("same time")
            << true << 0 << true << 200 << "maker" << RefreshResult::NotNewer << 1;
        // Without Last-Modified refresh stops after the text request.
        QTest::newRow("no Last-Modified")
            << true << 1 << false << 200 << "maker" << RefreshResult::NoDate << 1;
        // A 500 answer fails the fetch before the .sig is asked for.
        QTest::newRow("server error")
            << true << 1 << true << 500 << "maker" << RefreshResult::FetchFailed << 1;
        // With no local file nothing is requested and no file is created.
        QTest::newRow("missing locally")
            << false << 1 << true << 200 << "maker" << RefreshResult::NotLocal << 0;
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
        // Rows share this path, so the previous row's file is removed first.
        QFile::remove(path);
        // Ten days back plus 123 ms, so the local time has a fraction of a second that
        // Last-Modified can't carry.
        const QDateTime localTime = QDateTime::currentDateTimeUtc().addDays(-10).addMSecs(-123);
        if (local) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(kOld);
            f.close();
            // The time is set on a fresh handle after the content is written and closed, so no
            // later write moves it.
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(localTime, QFileDevice::FileModificationTime));
        }
        HttpStub server;
        // Status, body, Last-Modified and content type of the text answer; an invalid QDateTime
        // leaves the header out.
        StubAnswer text{status, kNew, withDate ? localTime.addDays(serverAgeDays) : QDateTime(),
                        "text/plain"};
        if (serverAgeDays == 0) // Last-Modified has whole seconds; the local file a fraction more
            text.lastModified =
                QDateTime::fromSecsSinceEpoch(localTime.toSecsSinceEpoch(), Qt::UTC);
        server.answers.insert("/scripts/Portal.zcr.txt", text);
        const QString name = QStringLiteral("Portal.zcr");
        // The manifest date uses the same offset as Last-Modified, so a newer server copy is also
        // a newer signed version.
        const QDateTime signedDate = localTime.addDays(serverAgeDays);
        QByteArray sig;
        // Each signature name builds the manifest with exactly one thing wrong, or none for
        // "maker".
        if (signature == QLatin1String("maker"))
            sig = m_maker.manifest(kNew, name, signedDate);
        else if (signature == QLatin1String("stranger"))
            sig = m_stranger.manifest(kNew, name, signedDate);
        else if (signature == QLatin1String("other content"))
            sig = m_maker.manifest(kOld, name, signedDate);
        else if (signature == QLatin1String("other name"))
            sig = m_maker.manifest(kNew, QStringLiteral("Anderes.zcr"), signedDate);
        else if (signature == QLatin1String("older version"))
            sig = m_maker.manifest(kNew, name, localTime.addDays(-5));
        else if (signature == QLatin1String("bare signature"))
            sig = m_maker.sign(kNew);
        else if (signature == QLatin1String("damaged"))
            sig = m_maker.manifest(kNew, name, signedDate).replace("Date: ", "Datum: ");
        // For "none" no .sig answer is registered at all.
        if (!sig.isEmpty())
            server.answers.insert("/scripts/Portal.zcr.txt.sig",
                                  {200, sig, {}, "application/octet-stream"});

        QCOMPARE(refreshTemplate(path, QUrl(server.base()), 5000), result);
        // The counts and order prove the text is fetched first and the .sig only after the date
        // check passes.
        QCOMPARE(server.requests.size(), requests);
        if (requests > 0)
            QCOMPARE(server.requests.first(), QByteArray("/scripts/Portal.zcr.txt"));
        if (requests > 1)
            QCOMPARE(server.requests.at(1), QByteArray("/scripts/Portal.zcr.txt.sig"));
        // Unless replaced, the old bytes stay; a missing local file is never created.
        if (!local)
            QVERIFY(!QFile::exists(path));
        else
            QCOMPARE(readAll(path), result == RefreshResult::Replaced ? kNew : kOld);
    }

    // The replaced file takes the signed version's date: the same answer later changes nothing,
    // and an older signed version can't come back.
    void replacedFileCarriesTheSignedDate()
    {
        const QString path = m_dir.filePath(QStringLiteral("Versionen.zcr"));
        QFile::remove(path);
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(kOld);
            f.close();
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime::currentDateTimeUtc().addDays(-30),
                                  QFileDevice::FileModificationTime));
        }
        // Cut to whole seconds, as a manifest date carries them, so it can be compared exactly
        // with the file time.
        const QDateTime version = QDateTime::fromSecsSinceEpoch(
            QDateTime::currentDateTimeUtc().addDays(-20).toSecsSinceEpoch(), Qt::UTC);
        HttpStub server;
        // Last-Modified is one day old, later than both the local file and the signed date.
        server.answers.insert(
            "/scripts/Versionen.zcr.txt",
            {200, kNew, QDateTime::currentDateTimeUtc().addDays(-1), "text/plain"});
        server.answers.insert("/scripts/Versionen.zcr.txt.sig",
                              {200,
                               m_maker.manifest(kNew, QStringLiteral("Versionen.zcr"), version),
                               {},
                               "text/plain"});
        QCOMPARE(refreshTemplate(path, QUrl(server.base()), 5000), RefreshResult::Replaced);
        // The file time becomes the manifest date, not Last-Modified or the current time.
        QCOMPARE(QFileInfo(path).lastModified().toUTC(), version);
        // With the same answers again, the signed date is no longer after the file's time, so
        // nothing changes.
        QCOMPARE(refreshTemplate(path, QUrl(server.base()), 5000), RefreshResult::NotNewer);

        // The server now offers the old text with a current Last-Modified but a manifest five days
        // before the installed version.
        server.answers.insert("/scripts/Versionen.zcr.txt",
                              {200, kOld, QDateTime::currentDateTimeUtc(), "text/plain"});
        server.answers.insert(
            "/scripts/Versionen.zcr.txt.sig",
            {200,
             m_maker.manifest(kOld, QStringLiteral("Versionen.zcr"), version.addDays(-5)),
             {},
             "text/plain"});
        QCOMPARE(refreshTemplate(path, QUrl(server.base()), 5000), RefreshResult::NotNewer);
        // The newer content installed earlier stays on disk.
        QCOMPARE(readAll(path), kNew);
    }

    void manifestShape_data()
    {
        QTest::addColumn<QByteArray>("manifest");
        QTest::addColumn<bool>("wellFormed");
        // 64 bytes in Base64, the size of an Ed25519 signature; parsing checks only the length and
        // the encoding.
        const QByteArray sig = "Signature: " + QByteArray(64, 'x').toBase64() + "\n";
        // Three header lines in a fixed order, each ending in a bare line feed.
        const QByteArray good =
            "Tarvelin-Template-Signature: 1\nName: A.zcr\nDate: 2026-12-01T10:00:00Z\n";
        QTest::newRow("well formed") << good + sig << true;
        // The final line feed is optional.
        QTest::newRow("without the last line break") << good + sig.chopped(1) << true;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("no signature line") << good << false;
        // 63 bytes, one short of a signature.
        QTest::newRow("signature too short")
            << good + "Signature: " + QByteArray(63, 'x').toBase64() + "\n"
            << false;
        QTest::newRow("signature not Base64") << good + "Signature: ***\n" << false;
        // Only format version 1 is accepted.
        QTest::newRow("other version") << QByteArray(good).replace(": 1\n", ": 2\n") + sig << false;
        QTest::newRow("empty name") << QByteArray(good).replace("A.zcr", "") + sig << false;
        // Dates must be UTC with a Z suffix; local times and offsets are refused.
        QTest::newRow("local date") << QByteArray(good).replace("00Z", "00") + sig << false;
        QTest::newRow("date with offset")
            << QByteArray(good).replace("00Z", "00+01:00") + sig << false;
        QTest::newRow("no date") << QByteArray(good).replace("2026-12-01T10:00:00Z", "gestern")
                                        + sig
                                 << false;
        // No line beyond the four known ones is allowed.
        QTest::newRow("extra line") << good + "Mehr: x\n" + sig << false;
        // CR LF line ends are refused.
        QTest::newRow("carriage returns") << QByteArray(good).replace("\n", "\r\n") + sig << false;
        // An 8000-byte line is refused.
        QTest::newRow("huge") << good + QByteArray(8000, 'x') + "\n" + sig << false;
        // The explicit length 16 keeps the embedded zero bytes that a plain C string would cut
        // off.
        QTest::newRow("binary garbage") << QByteArray("\0\xff\nSignature: \n\0", 16) << false;
    }
    void manifestShape()
    {
        QFETCH(QByteArray, manifest);
        QFETCH(bool, wellFormed);
        // Yields an empty optional for every refused shape.
        const auto m = parseTemplateManifest(manifest);
        QCOMPARE(m.has_value(), wellFormed);
        if (wellFormed) {
            QCOMPARE(m->name, QStringLiteral("A.zcr"));
            QCOMPARE(m->date, QDateTime(QDate(2026, 12, 1), QTime(10, 0), Qt::UTC));
        }
    }

    // The maker's tool writes the manifest the refresh accepts, under the name and date given.
    void signingTool()
    {
        // A build-time path to the signing tool.
        const QString tool = QStringLiteral(TARVELIN_TOOLS_DIR "/sign_template");
        QVERIFY2(QFileInfo(tool).isExecutable(), qPrintable(tool));
        const QString key = m_dir.filePath(QStringLiteral("maker.key"));
        const QString text = m_dir.filePath(QStringLiteral("Werkzeug.zcr.txt"));
        // Writes the maker's secret key and the text to the two files the tool reads.
        for (const auto &[path, bytes] : {std::pair{key, m_maker.sec}, std::pair{text, kNew}}) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        // Removes any earlier .sig so each run's output is checked fresh; yields -1 for a timeout
        // or crash, otherwise the exit code.
        const auto sign = [&](const QStringList &extra) {
            QFile::remove(text + QStringLiteral(".sig"));
            QProcess p;
            p.start(tool, QStringList{key, text} + extra);
            return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit ? p.exitCode()
                                                                                      : -1;
        };
        // With no extra arguments the tool takes the name from the text file minus its .txt
        // suffix, and the current time as the date.
        QCOMPARE(sign({}), 0);
        auto m = parseTemplateManifest(readAll(text + QStringLiteral(".sig")));
        QVERIFY(m.has_value());
        QCOMPARE(m->name, QStringLiteral("Werkzeug.zcr"));
        QVERIFY(qAbs(m->date.secsTo(QDateTime::currentDateTimeUtc())) < 120);
        QVERIFY(verifyTemplateManifest(*m, kNew, m_maker.pub));
        QVERIFY(!verifyTemplateManifest(*m, kOld, m_maker.pub));

        QCOMPARE(sign({QStringLiteral("Portal.zcr"), QStringLiteral("2026-11-30T08:15:00Z")}), 0);
        m = parseTemplateManifest(readAll(text + QStringLiteral(".sig")));
        QVERIFY(m.has_value());
        QCOMPARE(m->name, QStringLiteral("Portal.zcr"));
        QCOMPARE(m->date, QDateTime(QDate(2026, 11, 30), QTime(8, 15), Qt::UTC));
        QVERIFY(verifyTemplateManifest(*m, kNew, m_maker.pub));

        // A date not in the required form makes the tool exit with 2 and write no .sig.
        QCOMPARE(sign({QStringLiteral("Portal.zcr"), QStringLiteral("2026-11-30 08:15")}), 2);
        QVERIFY(!QFile::exists(text + QStringLiteral(".sig")));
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
        // Nothing listens on the freed port, so refresh reports FetchFailed and leaves the file as
        // it was.
        QCOMPARE(refreshTemplate(path, QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)), 3000),
                 RefreshResult::FetchFailed);
        QCOMPARE(readAll(path), kOld);
    }

    void builtInKeyIsAKey()
    {
        // An empty key selects the built-in one, which has the proper length and does not accept
        // the test maker's signatures.
        setTemplatePublicKey({});
        QCOMPARE(templatePublicKey().size(), int(crypto_sign_PUBLICKEYBYTES));
        QVERIFY(!verifyTemplateSignature(kNew, m_maker.sign(kNew), templatePublicKey()));
        // The maker's key is installed again, and its signatures verify.
        setTemplatePublicKey(m_maker.pub);
        QVERIFY(verifyTemplateSignature(kNew, m_maker.sign(kNew), templatePublicKey()));
        // A signature cut to 63 bytes fails.
        QVERIFY(!verifyTemplateSignature(kNew, m_maker.sign(kNew).left(63), templatePublicKey()));
    }
};

QTEST_GUILESS_MAIN(TestTemplateRefresh)
#include "tst_templaterefresh.moc"
