/*
 * Tests the conversion helpers: format codes turned into Qt date formats, dates as day counts,
 * rounding halves to even, decoding text of unknown encoding, and splitting text on any line
 * ending.
 */
#include "platform/regional.h"
#include "platform/textcodec.h"

#include <QTest>

class TestRegional : public QObject {
    Q_OBJECT
private slots:
    void dateCodes_data()
    {
        QTest::addColumn<QString>("codes");
        QTest::addColumn<QString>("qt");
        // In these codes, mm means month unless it follows hours, nn means minutes and DDD means a
        // short day name; Qt writes these as MM, mm and ddd.
        QTest::newRow("date") << "dd.mm.yyyy"
                              << "dd.MM.yyyy";
        QTest::newRow("time") << "hh:nn"
                              << "hh:mm";
        QTest::newRow("minutes after hour") << "hh:mm"
                                            << "hh:mm";
        QTest::newRow("day name") << "DDD dd.mm.yy"
                                  << "ddd dd.MM.yy";
        QTest::newRow("file stamp") << "yyyymmdd"
                                    << "yyyyMMdd";
    }
    void dateCodes()
    {
        QFETCH(QString, codes);
        QFETCH(QString, qt);
        QCOMPARE(platform::qtDateFormat(codes), qt);
    }
    void dayNumbers()
    {
        // Day 0 is 30 December 1899. The .75 is a time of day and is dropped, and NaN gives an
        // invalid date.
        QCOMPARE(platform::dateToDayNumber(QDate(1899, 12, 30)), 0.0);
        QCOMPARE(platform::dateToDayNumber(QDate(2012, 3, 23)), 40991.0);
        QCOMPARE(platform::dayNumberToDate(40991.75), QDate(2012, 3, 23));
        QVERIFY(!platform::dayNumberToDate(std::numeric_limits<double>::quiet_NaN()).isValid());
    }
    void halfToEven()
    {
        // Halves go to the even neighbour: 2.5 to 2, 3.5 to 4, -0.5 to zero.
        QCOMPARE(platform::roundHalfEven(2.5), 2.0);
        QCOMPARE(platform::roundHalfEven(3.5), 4.0);
        QCOMPARE(platform::roundHalfEven(-0.5), -0.0);
    }
    void codecDetection_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("encoding");
        QTest::newRow("utf8 bom") << QByteArray("\xEF\xBB\xBF"
                                                "K\xC3\xB6ln")
                                  << QString::fromUtf8("Köln")
                                  << int(platform::TextEncoding::Utf8Bom);
        QTest::newRow("utf8") << QByteArray("K\xC3\xB6ln") << QString::fromUtf8("Köln")
                              << int(platform::TextEncoding::Utf8);
        // Bytes without a byte order mark that are not valid UTF-8 are expected to be read as
        // Windows-1252.
        QTest::newRow("cp1252") << QByteArray("K\xF6ln \x80") << QString::fromUtf8("Köln €")
                                << int(platform::TextEncoding::Windows1252);
        QTest::newRow("utf16le") << QByteArray("\xFF\xFEK\0\xF6\0", 6) << QString::fromUtf8("Kö")
                                 << int(platform::TextEncoding::Utf16LE);
    }
    void codecDetection()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(int, encoding);
        // Initialised so that the check never reads an unset value.
        platform::TextEncoding e{};
        QCOMPARE(platform::decodeText(bytes, &e), text);
        QCOMPARE(int(e), encoding);
    }
    void splitLines()
    {
        // CR LF, LF and CR each end a line, and a final ending adds no empty line. An empty string
        // gives no lines, while a lone line ending gives one empty line.
        QCOMPARE(platform::splitLines(QStringLiteral("a\r\nb\nc\rd\r\n")),
                 (QStringList{"a", "b", "c", "d"}));
        QCOMPARE(platform::splitLines(QString()), QStringList());
        QCOMPARE(platform::splitLines(QStringLiteral("\r\n")), QStringList{QString()});
    }
};

QTEST_GUILESS_MAIN(TestRegional)
#include "tst_regional.moc"
