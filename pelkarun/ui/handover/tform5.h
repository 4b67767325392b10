#pragma once
// The broker-options dialog: the extra games, what the order costs, and the seven-digit ticket
// number with its check against the other lottery program's extra-game history.
#include "pelkarun/core/handover/brokercart.h"

#include <QDialog>
#include <QString>
#include <array>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace pelkarun {

class TForm5 : public QDialog {
    Q_OBJECT
public:
    explicit TForm5(QWidget *parent = nullptr);

    static constexpr int kDesignWidth = 400;
    static constexpr int kDesignHeight = 326;

    // ---- fields ----
    QString LosNr;         // seven digits; empty until first stored (kept in the settings)
    int Tipp = 0;          // tips the cost label counts
    int SpielzahlTest = 0; // level 0..4 of the history check
    QString Homedir;       // folder of the other program's history, once found
    QString Zahlenfile08 = QString::fromLatin1(kExtraGameHistoryFile);

    // ---- controls ----
    QCheckBox *Spiel77 = nullptr;
    QCheckBox *Super6 = nullptr;
    QCheckBox *glueck = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    std::array<QSpinBox *, 10> UpDown{}; // UpDown3..UpDown9 (their edits Edit3..Edit9)
    QToolButton *SpeedButton2 = nullptr;
    QToolButton *SpeedButton3 = nullptr;
    QGroupBox *RadioGroup2 = nullptr;
    QButtonGroup *RadioGroup2Items = nullptr;
    QLabel *Label5 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn3 = nullptr;

    // ---- handlers ----
    void glueckClick(QObject *Sender);
    void SpeedButton2Click(QObject *Sender);
    void SpeedButton3Click(QObject *Sender);
    void BitBtn3Click(QObject *Sender);
    void FormShow(QObject *Sender);

    int radioIndex() const;
    void setRadioIndex(int index);
    TicketDigits ticketDigits() const; // the spinners, first digit first
    void setTicketDigits(const TicketDigits &digits);
    CartExtras extras() const;
    // The history file when the dialog has found it, else empty.
    QString historyPath() const;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // Escape presses "&Warenkorb", as Enter does.
    void reject() override;
};

} // namespace pelkarun
