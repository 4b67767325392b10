#pragma once
// The stand-in draw server (tools/drawserver) serving a CSV history on a free port of 127.0.0.1.
#include <QFile>
#include <QProcess>
#include <QString>

namespace testsupport {

class StandInDrawServer {
public:
    static QString tool() { return QStringLiteral(TARVELIN_TOOLS_DIR "/drawserver"); }
    static bool built() { return QFile::exists(tool()); }

    // False when it has not told its port within five seconds.
    bool start(const QString &csvPath)
    {
        m_process.start(tool(), {csvPath, QStringLiteral("0")});
        if (!m_process.waitForReadyRead(5000))
            return false;
        m_address = QStringLiteral("http://127.0.0.1:%1")
                        .arg(QString::fromLatin1(m_process.readLine().trimmed()));
        return true;
    }
    QString address() const { return m_address; }
    void stop()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

private:
    QProcess m_process;
    QString m_address;
};

} // namespace testsupport
