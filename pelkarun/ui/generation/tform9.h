#pragma once
// The prize dialog: the hit classes of the last check as the twelve prize classes, their quotas
// (downloaded from the quota server, the average quotas or typed by hand) and the winnings.
#include "pelkarun/core/tips/tipcheck.h"

#include <QDate>
#include <QDialog>
#include <QString>
#include <array>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QToolButton;
class QFrame;

namespace pelkarun {

// The caption while the quota edits hold the average quotas, not a draw's own.
inline constexpr const char *kAverageQuotasCaption = "Durchschnittsquoten";

class TForm9 : public QDialog {
    Q_OBJECT
public:
    explicit TForm9(QWidget *parent = nullptr);

    static constexpr int kRows = 12;
    // A quota reply is one line; a longer one is no answer.
    static constexpr qint64 kQuotaReplyMaxBytes = 256 * 1024;

    // Set by the main window before the dialog is shown.
    QString Port;  // proxy port (text of ProxyPortEdit)
    QString proxy; // proxy host (text of ProxyHostEdit)
    QString home;
    QString diezahlen; // numbers part of the last quota reply
    QDate Datum;       // date of the shown draw
    // Base address of the quota server; empty: the setting (default under a reserved domain).
    QString quotaServer;
    int quotaTimeoutMs = 5000;

    // The main window's part of opening the dialog: fields, counts and class labels for the
    // draw date, sums, then the quota request. false when the request could not be sent (a proxy
    // port that is no whole number, reported in a message box); the dialog is then not shown.
    bool prepare(const QString &proxyPort, const QString &proxyHost, const QString &homeFolder,
                 const QDate &drawDate, const HitStatistics &statistik);

    // Counts from the hit-class table, with the class table valid for Datum.
    void setCounts(const HitStatistics &statistik);

    void Edit9Change();       // recompute every row sum and the total
    void SpeedButton1Click(); // average quotas
    bool SpeedButton2Click(); // quota request for Datum; false when it could not be sent

    // Fixed-point with `decimals`, at most `precision` significant digits, scientific when larger.
    static QString fixedText(double value, int precision, int decimals);

    double rowSum(int row) const; // row 1..12; 0 when not computable
    double total() const { return m_total; }
    QString statusText(int panel) const;

    // Controls, named as in the design (rows top to bottom).
    QLabel *classLabel[kRows] = {};
    QLineEdit *countEdit[kRows] = {};
    QLineEdit *quotaEdit[kRows] = {};
    QLabel *sumLabel[kRows] = {};
    QLabel *Label20 = nullptr; // total
    QLabel *Anzahl = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QFrame *Panel1 = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QToolButton *SpeedButton2 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QLabel *StatusPanel[2] = {nullptr, nullptr};

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString hintOf(QWidget *w) const;
    void setStatus(int panel, const QString &text);
    std::array<double, kRows> m_rowSums{};
    double m_total = 0.0;
    bool m_recomputing = false;
    bool m_averagesShown = false; // the caption says so until a quota is loaded or typed
};

} // namespace pelkarun
