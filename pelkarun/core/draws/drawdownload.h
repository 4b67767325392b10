#pragma once
// Fetching the missing draws week by week from the draw-data server and appending them to the
// draw file, without any widget: the main window drives it and shows what it reports.
#include "pelkarun/core/draws/drawrecord.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVector>
#include <optional>

class QFile;
namespace platform {
class HttpClient;
struct HttpResult;
} // namespace platform

namespace pelkarun {

// The maker's servers; the defaults lie under a reserved domain, so an unconfigured start fails
// at once instead of reaching anybody.
inline constexpr const char *kDrawServerSetting = "DrawDataServer";
inline constexpr const char *kQuotaServerSetting = "QuotaServer";
inline constexpr const char *kDefaultDrawServer = "http://ziehungen.tarvelin.example";
inline constexpr const char *kDefaultQuotaServer = "http://quoten.tarvelin.example";
QString drawServerAddress();
QString quotaServerAddress();

// The earliest date the draw picker accepts: 23 March 2012, the first draw.
QDate firstDrawDate();

// server + path, query "Programm=Pelkarun&Datum=yyyymmdd".
QUrl makeServerUrl(const QString &server, const QString &path, const QDate &date);
QUrl drawRequestUrl(const QString &server, const QDate &date);

// The request dates: every draw day after the last stored draw (or after the picker's date when
// the file holds no draw; from the first draw on when the picker shows that day) up to and
// including today.
QVector<QDate> downloadDates(const std::optional<QDate> &lastStored, const QDate &pickerDate,
                             const QDate &today);
QDate firstRequestDate(const std::optional<QDate> &lastStored, const QDate &pickerDate);

// One reply: the draw of the requested date, a line "ignored,n1,n2,n3,n4,n5,e1,e2" (blanks
// around fields allowed), with the euro numbers the game had on that date. A draw day has one
// draw: a line repeating the same numbers adds nothing, a line with other numbers makes the whole
// reply doubtful. An empty reply: no draw that day.
struct DrawReply {
    enum class Verdict {
        NoDraw,
        Draw,
        Unreadable,     // a line that cannot be read, a number out of range or twice
        DifferingDraws, // readable lines that name different draws for the one day
    };
    Verdict verdict = Verdict::NoDraw;
    TZiehung draw; // with Draw
};
DrawReply parseDrawReply(const QString &text, const QDate &requested);
// The reply text as a message shows it: cut when long.
QString shortenedReplyText(const QString &text, int maxChars = 1500);

// The longest reply taken: a draw is one short line, so this is far more than any server of
// draws sends; a longer reply ends the download with a message.
inline constexpr qint64 kDrawReplyMaxBytes = 256 * 1024;

// The status line after a refused reply (%1 the requested date); the reply itself is shown in a
// message.
inline constexpr const char *kUnreadableReplyStatus =
    "Antwort für den %1 nicht lesbar, nichts übernommen";
inline constexpr const char *kDifferingDrawsStatus =
    "Antwort für den %1 abgelehnt: verschiedene Ziehungen für einen Tag";

// True while a download holds the draw file open; other writers of the draw file must wait.
bool drawFileBusy();

class DrawDownload : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString drawFile;
        QString server;       // base address of the draw-data server
        QString proxyHost;    // proxy host as typed
        QString proxyPort;    // proxy port as typed
        QDate pickerDate;     // the date the window shows; the start when the file holds no draw
        QDate today;          // invalid: the real today
        int timeoutMs = 5000; // connect and read time-outs each
    };

    explicit DrawDownload(QObject *parent = nullptr);
    ~DrawDownload() override;

    // Starts; false when a download is already running (nothing happens then). Every started
    // download ends with finished(), also when it fails at once.
    bool start(const Options &options);
    // Ends the download at once; a request under way is aborted.
    void stop();
    bool isRunning() const { return m_running; }

    bool appended() const { return m_appended; }
    int requestCount() const { return m_requests; }
    QDate pickerDate() const { return m_date; } // the date the picker advanced to
    QDate lastAppendedDate() const { return m_lastAppended; }
    // The last download ran up to today and every request got an answer of the server (a week
    // without a draw answers "not found"): not stopped, no unreadable reply, no failure, no
    // request without an answer or with a server error.
    bool completed() const { return !m_endedEarly && m_unanswered == 0; }

signals:
    void requesting(const QDate &date);      // a request goes out ("Loading")
    void replied(const QString &statusLine); // its status line, or the failure's text
    void recordAppended(const pelkarun::TZiehung &record);
    // A refused reply: its text to show, and the status line that says why; the download ends
    // after it.
    void unreadableReply(const QString &shownText, const QString &statusText);
    void failed(const QString &message); // a failure that ended the download; after finished()
    void finished(bool appended);

private:
    void next();
    void onReply(const platform::HttpResult &result);
    void end();
    void endWithFailure(const QString &message);
    bool appendRecord(const TZiehung &record, QString *error);

    Options m_options;
    platform::HttpClient *m_client;
    QFile *m_file = nullptr;
    QDate m_date;
    QDate m_today;
    QDate m_lastAppended;
    bool m_running = false;
    bool m_stopRequested = false;
    bool m_appended = false;
    int m_requests = 0;
    int m_unanswered = 0;
    bool m_endedEarly = false;
};

} // namespace pelkarun
