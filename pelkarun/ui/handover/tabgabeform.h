#pragma once
// Holds the state of the hand-over to Kelvoro and runs it; never shown.
#include <QDate>
#include <QDialog>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

namespace pelkarun {

class TZCRForm;

class TAbgabeForm : public QDialog {
    Q_OBJECT
public:
    explicit TAbgabeForm(QWidget *parent = nullptr);

    QString dateiname;               // the tip file handed over
    QCheckBox *CheckBox1 = nullptr;  // standing order; set by nothing
    QCheckBox *CheckBox2 = nullptr;  // Tuesday draw
    QCheckBox *CheckBox3 = nullptr;  // Friday draw
    QPlainTextEdit *Memo1 = nullptr; // the template being filled
    QPushButton *SpeedButton14 = nullptr;

    // Sets the tip file and the draw day for today, then hands over.
    void startHandover(const QString &tipFile, const QDate &today = QDate::currentDate());

    // The template dialog used (the global one, else an own one).
    TZCRForm *templateDialog();

public slots:
    // The hand-over proper: template dialog, filling in batches of twelve, one Kelvoro per batch.
    void SpeedButton14Click();

private:
    TZCRForm *m_ownDialog = nullptr;
};

} // namespace pelkarun
