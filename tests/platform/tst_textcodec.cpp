/*
 * Tests the file-writing helpers in a temporary folder. It checks that writeTextFile replaces
 * earlier content with UTF-8 text and that writeFileAtomic keeps the old file, with no temporary
 * left over, when a write fails half-way. It also covers that an impossible path yields an error
 * message, that the private flag leaves the file owner-only, and that appendToFile adds to the
 * end.
 */
#include "platform/textcodec.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/resource.h>

namespace {
// Gives an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one.
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestTextCodec : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void atomicWriteReplaces()
    {
        const QString path = dir.filePath("a.txt");
        QVERIFY(platform::writeTextFile(path, "alt"));
        QVERIFY(platform::writeTextFile(path, "neu ü"));
        // The expected bytes are the UTF-8 encoding of the written text.
        QCOMPARE(contents(path), QByteArray("neu \xc3\xbc"));
    }

    void failedWriteLeavesTheOldFile()
    {
        // The test uses its own folder, so the listing at the end sees only the files this test
        // made.
        QTemporaryDir own;
        const QString path = own.filePath("b.txt");
        QVERIFY(platform::writeTextFile(path, "old content"));
        // A file-size limit makes the write fail half-way, as a full disk would.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
        rlimit small = old;
        // A 4096-byte limit against a 1 MiB payload (1 << 20 bytes) guarantees the write breaks
        // off part-way. The old limit is restored before any check, because a failing check
        // returns at once.
        small.rlim_cur = 4096;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        QString error;
        const bool ok = platform::writeFileAtomic(path, QByteArray(1 << 20, 'x'), &error);
        setrlimit(RLIMIT_FSIZE, &old);
        QVERIFY(!ok);
        QVERIFY(!error.isEmpty());
        QCOMPARE(contents(path), QByteArray("old content"));
        QCOMPARE(QDir(own.path()).entryList(QDir::Files),
                 QStringList{"b.txt"}); // no temporary left
    }

    void failedCreateReportsAnError()
    {
        QVERIFY(platform::writeTextFile(dir.filePath("plain"), "x"));
        QString error;
        // "plain" is an ordinary file, so no file can be created below it, and the write must
        // report why.
        QVERIFY(!platform::writeTextFile(dir.filePath("plain/inside.txt"), "y", &error));
        QVERIFY(!error.isEmpty());
    }

    void privateWriteIsOwnerOnly()
    {
        const QString path = dir.filePath("secret.bin");
        QVERIFY(platform::writeFileAtomic(path, "s", nullptr, true));
        const auto p = QFileInfo(path).permissions();
        QVERIFY(p.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QVERIFY(!(p
                  & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                     | QFileDevice::WriteOther)));
    }

    void appendStaysAnAppend()
    {
        const QString path = dir.filePath("c.dat");
        QVERIFY(platform::appendToFile(path, "12"));
        // The second call must add to the file rather than replace it, giving "1234".
        QVERIFY(platform::appendToFile(path, "34"));
        QCOMPARE(contents(path), QByteArray("1234"));
    }
};

QTEST_GUILESS_MAIN(TestTextCodec)
#include "tst_textcodec.moc"
