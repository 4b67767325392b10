#pragma once
// The print-layout dialog "Positionierung des Scheindruckes": places the tips as marks onto a
// slip template, previews the slip over its picture and prints it slip by slip.
#include "pelkarun/core/handover/slipplacement.h"
#include "pelkarun/core/handover/sliptemplate.h"

#include <QDialog>
#include <QImage>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPrintPreviewWidget;
class QPrinter;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QToolButton;

namespace pelkarun {

class TForm8 : public QDialog {
    Q_OBJECT
public:
    explicit TForm8(QWidget *parent = nullptr);
    ~TForm8() override;

    // The modal result of "&Drucken".
    static constexpr int kIgnoreResult = 5;

    int MaxZahl = 50;     // highest main number; numbers the preview grid
    int MaxEuroZahl = 10; // highest euro number; the slip print sets SternenzahlMax
    bool oeffnen = true;  // preview only: the placement stops after the first slip, asks nothing
    SlipLayout layout;    // where the cells lie, as last derived or typed

    // ---- tab "Spielschein" ----
    QTabWidget *PageControl1 = nullptr;
    QSpinBox *UpDown5 = nullptr; // blocks down (Edit7)
    QSpinBox *UpDown6 = nullptr; // blocks across (Edit8)
    QLineEdit *Edit7 = nullptr;
    QLineEdit *Edit8 = nullptr;
    QLineEdit *Edit3 = nullptr;  // BlockTop
    QLineEdit *Edit4 = nullptr;  // BlockLeft
    QLineEdit *Edit17 = nullptr; // AnfangTop
    QLineEdit *Edit16 = nullptr; // AnfangLeft
    QLineEdit *Zeichen = nullptr;
    QSpinBox *fontsize = nullptr; // Edit14
    QLineEdit *Edit14 = nullptr;
    QLineEdit *Reportvorlage = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QLineEdit *BackImage = nullptr;
    QToolButton *SpeedButton2 = nullptr;
    QTableWidget *StringGrid1 = nullptr;
    QLabel *Label18 = nullptr;
    // ---- tab "Zahlenfeld" ----
    QSpinBox *UpDown1 = nullptr; // cells down (Edit5)
    QSpinBox *UpDown2 = nullptr; // cells across (Edit6)
    QLineEdit *Edit5 = nullptr;
    QLineEdit *Edit6 = nullptr;
    QLineEdit *Edit1 = nullptr; // Hoehe
    QLineEdit *Edit2 = nullptr; // Breite
    QCheckBox *CheckBox1 = nullptr;
    QCheckBox *CheckBox2 = nullptr;
    QTableWidget *DrawGrid1 = nullptr;
    // ---- tab "Eurozahlen" ----
    QSpinBox *UpDown7 = nullptr; // euro cells down (Edit9)
    QSpinBox *UpDown8 = nullptr; // euro cells across (Edit10)
    QLineEdit *Edit9 = nullptr;
    QLineEdit *Edit10 = nullptr;
    QLineEdit *Edit11 = nullptr;  // EuroHoch
    QLineEdit *Edit12 = nullptr;  // EuroBreit
    QSpinBox *UpDown11 = nullptr; // EuroTop (Edit13)
    QSpinBox *UpDown12 = nullptr; // EuroLeft (Edit15)
    QLineEdit *Edit13 = nullptr;
    QLineEdit *Edit15 = nullptr;
    QCheckBox *CheckBox3 = nullptr;
    QCheckBox *CheckBox4 = nullptr;
    QTableWidget *StringGrid2 = nullptr;
    // ---- tab "Zahlen" ----
    QPlainTextEdit *Memo1 = nullptr;
    // ---- bottom ----
    QPushButton *BitBtn2 = nullptr; // "Einstellungen einlesen"
    QPushButton *Seite = nullptr;
    QPushButton *BitBtn3 = nullptr; // "Zahlen eintragen"
    QPushButton *BitBtn1 = nullptr; // "&Drucken"
    QPushButton *Button1 = nullptr; // the preview grids, hidden
    QPrintPreviewWidget *frxPreview1 = nullptr;

    // ---- handlers ----
    void FormShow(QObject *Sender);
    void FormClose(QObject *Sender);
    void BitBtn2Click(QObject *Sender);
    void BitBtn3Click(QObject *Sender);
    void BitBtn1Click(QObject *Sender);
    void SeiteClick(QObject *Sender);
    void SpeedButton1Click(QObject *Sender);
    void SpeedButton2Click(QObject *Sender);
    // Places the marks slip by slip; false after a message when the placement stopped.
    bool Tippsetzen();
    void Button1Click(QObject *Sender);
    void CheckBox1Click(QObject *Sender);

    SlipReport &report() { return m_report; }
    QPrinter *printer() const { return m_printer.get(); }
    // The modal print and page-setup dialogs; true when the user confirmed. Tests answer them.
    std::function<bool(QPrinter *)> printDialog;
    std::function<bool(QPrinter *)> pageSetupDialog;
    int slipsPrinted = 0;

    SlipGrid grid() const;
    // The program folder (ends with '/').
    QString programFolder() const;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void buildControls();
    void restoreLayout();
    void storeLayout();
    bool layoutFromEdits();
    void showLayoutInEdits();
    QString resolveTemplate(const QString &name) const;
    bool loadTemplate(const QString &path);
    void resolveBackground();
    void refreshPreview();
    void paintPreview(QPrinter *printer);
    bool printShownSlip();
    void showError(const QString &text);
    const QImage &backgroundImage();

    SlipReport m_report;
    std::unique_ptr<QPrinter> m_printer;
    QString m_backgroundPath;
    QImage m_background;
};

} // namespace pelkarun
