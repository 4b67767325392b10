/*
 * Checks that platform::FileChanges reports changes only for files it was told to watch, and each
 * change only once. Each data row builds a fresh data folder, writes three files, watches two of
 * them and drains take() once. It then makes one change and compares a sorted description of the
 * next take() with the expected list. A write in place is expected as written, a rename over or a
 * delete as replaced, and a rename of the folder itself as a change with an empty name.
 */
#include "platform/filechanges.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>

using platform::FileChanges;

namespace {

// With rename set, QSaveFile writes a temporary file and commit() moves it over the target, so the
// path gets a new file instead of new bytes in the old one. Returns false when opening, a short
// write or the commit fails.
bool writeFile(const QString &path, const QByteArray &bytes, bool rename = false)
{
    if (rename) {
        QSaveFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
    }
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// "name:replaced" or "name:written" for each change, "*" for the whole folder.
QStringList describe(const std::vector<FileChanges::Change> &changes, const QByteArray &folder)
{
    QStringList out;
    for (const auto &c : changes) {
        // A change filed under any other folder becomes a marker that no expected list contains,
        // so it fails the comparison.
        if (c.folder != folder)
            out << QStringLiteral("elsewhere");
        else if (c.name.isEmpty())
            out << QStringLiteral("*");
        else
            out << QString::fromUtf8(c.name)
                       + (c.replaced ? QStringLiteral(":replaced") : QStringLiteral(":written"));
    }
    // Repeated reports of one file collapse into one entry, and arrival order stops mattering.
    out.removeDuplicates();
    out.sort();
    return out;
}

} // namespace

class TestFileChanges : public QObject {
    Q_OBJECT

private slots:
    void reportsWatchedFilesOnly_data();
    void reportsWatchedFilesOnly();
    void linkedFolderIsNotWatched();
};

void TestFileChanges::reportsWatchedFilesOnly_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("reported");
    QTest::addRow("watched file written in place")
        << QStringLiteral("write a") << QStringList{QStringLiteral("a.dat:written")};
    QTest::addRow("second watched file written in place")
        << QStringLiteral("write b") << QStringList{QStringLiteral("b.dat:written")};
    QTest::addRow("watched file renamed over")
        << QStringLiteral("rename a") << QStringList{QStringLiteral("a.dat:replaced")};
    QTest::addRow("watched file deleted")
        << QStringLiteral("delete a") << QStringList{QStringLiteral("a.dat:replaced")};
    QTest::addRow("another file written, renamed over and deleted")
        << QStringLiteral("other") << QStringList{};
    QTest::addRow("folder renamed") << QStringLiteral("folder") << QStringList{QStringLiteral("*")};
}

void TestFileChanges::reportsWatchedFilesOnly()
{
    QFETCH(QString, change);
    QFETCH(QStringList, reported);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("data")));
    // The canonical path is used because watch() turns down paths that pass through a link, as the
    // last test shows, and the temporary directory may itself lie behind one.
    const QString folder = QDir(dir.path()).canonicalPath() + QStringLiteral("/data");
    const auto file = [&](const char *name) { return folder + QLatin1Char('/') + name; };
    for (const char *name : {"a.dat", "b.dat", "other.dat"})
        QVERIFY(writeFile(file(name), "before"));

    FileChanges changes;
    QVERIFY(changes.watch(QFile::encodeName(file("a.dat"))));
    QVERIFY(changes.watch(QFile::encodeName(file("b.dat"))));
    // Starting at true lets the check below prove that take() wrote false.
    bool everything = true;
    // The files were written before watching began, so nothing may be pending yet.
    QVERIFY(changes.take(everything).empty());
    QVERIFY(!everything);

    if (change == QLatin1String("write a")) {
        QVERIFY(writeFile(file("a.dat"), "after"));
    } else if (change == QLatin1String("write b")) {
        QVERIFY(writeFile(file("b.dat"), "after"));
    } else if (change == QLatin1String("rename a")) {
        QVERIFY(writeFile(file("a.dat"), "after", true));
    } else if (change == QLatin1String("delete a")) {
        QVERIFY(QFile::remove(file("a.dat")));
    } else if (change == QLatin1String("other")) {
        // A write, a rename over, a new file and a delete happen next to the watched files, and
        // all of them must stay silent.
        QVERIFY(writeFile(file("other.dat"), "after"));
        QVERIFY(writeFile(file("other.dat"), "again", true));
        QVERIFY(writeFile(file("new.dat"), "new"));
        QVERIFY(QFile::remove(file("other.dat")));
    } else {
        QVERIFY(QDir(dir.path()).rename(QStringLiteral("data"), QStringLiteral("moved")));
    }
    QCOMPARE(describe(changes.take(everything), QFile::encodeName(folder)), reported);
    QVERIFY(!everything);
    QVERIFY(changes.take(everything).empty()); // each change is told once
}

void TestFileChanges::linkedFolderIsNotWatched()
{
    // a change behind a link to the folder would not be reported where the path leads now
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString base = QDir(dir.path()).canonicalPath();
    QVERIFY(QDir(base).mkdir(QStringLiteral("data")));
    QVERIFY(QFile::link(base + QStringLiteral("/data"), base + QStringLiteral("/via")));
    QVERIFY(writeFile(base + QStringLiteral("/data/a.dat"), "x"));
    FileChanges changes;
    // A path through the link is refused although it reaches the same file, and so is a relative
    // path.
    QVERIFY(!changes.watch(QFile::encodeName(base + QStringLiteral("/via/a.dat"))));
    QVERIFY(!changes.watch("relative/a.dat"));
    QVERIFY(changes.watch(QFile::encodeName(base + QStringLiteral("/data/a.dat"))));
}

QTEST_GUILESS_MAIN(TestFileChanges)
#include "tst_filechanges.moc"
