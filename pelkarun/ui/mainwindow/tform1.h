#pragma once
#include <functional>
// The main window of Pelkarun. It owns every control and all program state; the handlers of
// each area live in their own source file (settings.cpp, drawfile.cpp, messages.cpp, ...).
#include <QDate>
#include <QHash>
#include <QLocale>
#include <QMainWindow>
#include <QRect>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>

#include "pelkarun/core/common/messages.h"
#include "pelkarun/core/generation/statistics.h"
#include "pelkarun/core/tips/tipcheck.h"

class QAction;
class QButtonGroup;
class QChartView;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStatusBar;
class QTabWidget;
class QTimer;
class QToolButton;

namespace pelkarun {

class DrawFileRebuild;
class StatisticsChart;
class TForm6;
class TForm5;
class BrokerCartRun;
class ServerMessageDialog;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // The design size of the window; the proportional scaling is measured against it.
    static constexpr int kDesignWidth = 700;
    static constexpr int kDesignHeight = 546;
    // Lowest date the two date pickers accept: 23.03.2012 (day number 40991).
    static QDate minimumPickerDate() { return QDate(2012, 3, 23); }
    // The highest euro number on a given day: 8 before 4 October 2014, 10, 12 from 25 March 2022.
    static int sternenzahlMaxFor(const QDate &today);

    // ---- program state ----
    std::array<int, 9> Zahl{}; // the shown draw, indexes 1..8
    double Datum1 = 0.0;       // its date (day number)
    int Position = 0;          // its 0-based index in the draw file
    double aktDatum = 0.0;     // the date the last draw handler worked on
    int Gewinn = 0;
    std::array<bool, 6> Treffer{}; // indexes 1..5
    bool Zusatz = false;
    bool Super = false;
    HitStatistics Statistik;
    int SternenzahlMax = 10;
    int LaufMax = 100000;
    bool sortieren = false;
    bool Berechnunglaeuft = false;
    QString Home;       // program folder, ends with '/'
    QString ZahlenFile; // "ZahlenPN.dat"
    QString SoundName;
    QLocale FormatSettings; // fixed German format record for fixed date texts
    double dfb = 0.0;       // today as day number
    int Groesse = 0;
    QString LosNr;
    int neuerSchein = 0;
    int TippTop = 0;
    int TippLeft = 0;
    int Land = 0;
    int sprache = 0;

    // ---- window shell ----
    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr;         // "Tipp-Übersicht"
    QWidget *TabSheetLastDraw = nullptr;  // "Zahlen der letzten Ziehung"
    QWidget *TabSheetParameter = nullptr; // "Parameter"
    QTabWidget *ParameterTabs = nullptr;
    QWidget *TabSheet11 = nullptr; // inner tab "Eurozahlen"
    QWidget *TabSheetDiagramm = nullptr;
    QWidget *TabSheetDatenbank = nullptr;
    QWidget *TabSheetInternet = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QLabel *StatusPanel[2] = {nullptr, nullptr};

    QMenu *Aktualisieren1Menu = nullptr;
    QAction *Aktualisieren1 = nullptr;
    QAction *Berechnen1 = nullptr;
    QMenu *SpracheLanguage1 = nullptr;
    QAction *Abgeben1 = nullptr;
    QAction *Schlieen1 = nullptr;

    // ---- controls that start-up restores and shut-down saves ----
    QHash<int, QLineEdit *> tipEdits; // Edit1..Edit104 of the twelve rows, by number
    QCheckBox *CheckBox[32] = {};     // CheckBox1..CheckBox31
    QSpinBox *UpDown[21] = {};        // UpDown1..UpDown20
    QGroupBox *RadioGroup1 = nullptr;
    QGroupBox *RadioGroup2 = nullptr;
    QButtonGroup *RadioGroup1Items = nullptr;
    QButtonGroup *RadioGroup2Items = nullptr;
    QComboBox *Lottoportal = nullptr;
    QLineEdit *Edit81 = nullptr; // hidden: "ZWEIPREIS"
    QLineEdit *Edit82 = nullptr; // hidden: "EINPREIS"
    QLineEdit *URLEdit = nullptr;
    QLineEdit *ProxyHostEdit = nullptr;
    QLineEdit *ProxyPortEdit = nullptr;
    QDateEdit *DateTimePicker1 = nullptr;
    QDateEdit *DateTimePicker2 = nullptr;
    QLabel *Losnummer = nullptr;
    QPlainTextEdit *Memo2 = nullptr; // the message table, hidden

    // ---- controls of the shown draw ----
    QLabel *Label29 = nullptr; // draw line, tab "Datenbank"
    QLabel *Label35 = nullptr; // its copy above the tip rows
    QLabel *Label13 = nullptr; // cross sum
    QToolButton *SpeedButton5 = nullptr;
    QToolButton *SpeedButton6 = nullptr;
    QToolButton *SpeedButton7 = nullptr;

    // ---- the twelve tip rows (as far as start-up needs them) ----
    QLabel *rowLabel[13] = {};          // Label28, Label30, ... ("1. Tipp" ..)
    QLabel *resultLabel[13] = {};       // Label22, Label23, ...
    QLabel *sumLabel[13] = {};          // Label36, Label37, ...
    QToolButton *editorButton[13] = {}; // Tipp1Edit .. Tipp12Edit
    QLabel *Label22 = nullptr;
    QLabel *Label23 = nullptr;
    QToolButton *SpeedButton11 = nullptr;
    QPushButton *BitBtn4 = nullptr;
    QToolButton *Standardansicht = nullptr;
    QToolButton *Listenansicht = nullptr;

    // ---- list view controls ----
    QListWidget *Gewinnzahlen = nullptr;
    QListWidget *Gewinne = nullptr;
    QToolButton *SpeedButton28 = nullptr;

    // ---- chart ----
    QChartView *Chart1 = nullptr;

    // The numbers of the 84 tip edits in row order (row 1: main 1..5, euro 1, euro 2, ...).
    static const std::array<std::array<int, 7>, 12> &tipEditNumbers();
    QLineEdit *tipEdit(int row, int column) const; // row 1..12, column 1..7

    // True while the tip list replaces the twelve rows.
    bool listMode() const;
    void setListMode(bool on);

    // Status bar panel 0 or 1.
    void setStatusText(int panel, const QString &text);
    QString statusText(int panel) const;

    // ---- start-up, settings and shut-down ----
    void FormCreate(QObject *Sender);
    void FormShow(QObject *Sender);
    void FormClose(QObject *Sender);
    void FormResize(QObject *Sender);
    // Start-up steps 11 and 24: run once the dialogs exist, before the first show.
    void runDeferredStartup();
    // Program start: the hidden dialogs are made by createDialogs once the window has been
    // painted for the first time, and FormShow follows them.
    void createDialogsAfterFirstPaint(std::function<void()> createDialogs);
    void UpDown7Changing(int positionBefore);
    void UpDown15MouseDown(QObject *Sender);
    void UpDown15MouseUp(QObject *Sender);
    void UpDown16MouseDown(QObject *Sender);
    void UpDown16MouseUp(QObject *Sender);
    void UpDown3MouseDown(QObject *Sender);
    void UpDown9MouseUp(QObject *Sender);
    void Aktualisieren1Click(QObject *Sender);
    void Berechnen1Click(QObject *Sender);
    void Schlieen1Click(QObject *Sender);
    void Label30MouseMove(QObject *Sender);
    void SpeedButton4MouseMove(QObject *Sender);
    void BitBtn7MouseMove(QObject *Sender);
    void Button6MouseMove(QObject *Sender);
    void CheckBox16MouseMove(QObject *Sender);
    void Edit85MouseMove(QObject *Sender);
    void Label43Click(QObject *Sender);
    void Label52Click(QObject *Sender);
    // The fixed address of the information site and the default of URLEdit.
    static QString informationSiteAddress();
    static QString makerSiteAddress();
    // Copies the shipped files into Home where the user has none.
    void copyShippedFiles();
    void removeLeftoverWrites(); // of atomic writes killed half-way

    // ---- message table ----
    QString messageText(int index) const;
    void replaceMessageTable(const QStringList &lines);

    // ---- draw file and shown draw ----
    QString drawFilePath() const { return Home + ZahlenFile; }
    void SpeedButton5Click(QObject *Sender);
    void SpeedButton6Click(QObject *Sender);
    void SpeedButton7Click(QObject *Sender);
    // Builds "ZahlenPN.dat" from "Zahlen.dat" when only the old file exists; false on failure.
    bool migrateDrawFile(QString *error);
    // Only the old draw file is there: no writer may create the draw file before it is migrated.
    bool migrationPending() const;
    // Migrates again when the old draw file still waits; false, reported, when that fails.
    bool prepareDrawFile();
    void reportMigrationFailure(const QString &what);
    // Sets a date picker, falling back to its minimum when it refuses the date.
    static void setPickerDate(QDateEdit *picker, double dayNumber);
    static double pickerDayNumber(const QDateEdit *picker);

    // == tip rows ==
    int Komplettcheck();
    void Zettelcheck(const QString &Edit1T, const QString &Edit2T, const QString &Edit3T,
                     const QString &Edit4T, const QString &Edit5T, const QString &Edit6T,
                     const QString &Edit7T);
    void Edit1Change(QObject *Sender);
    void Edit6Change(QObject *Sender);
    void Edit1Exit(QObject *Sender);
    void Label30Click(QObject *Sender);
    void SpeedButton11Click(QObject *Sender);
    // The lock of row 1..12 (`Zeilensperre`): every reader asks here; a red row label shows it.
    bool isLocked(int row) const;
    void setLocked(int row, bool locked);
    // The seven texts of row 1..12: main numbers 1..5, euro 1, euro 2.
    std::array<QString, 7> tipRowTexts(int row) const;
    // Starts the win sound without waiting; the default beep when the sound file is missing.
    void playWinSound();
    // Guards, exits, row-label clicks and the clear button; runs before the saved texts are set.
    void wireTipRows();
    std::array<bool, 13> Zeilensperre{}; // indexes 1..12

    // == list view ==
    int Listengewinncheck(QObject *Sender);
    void StandardansichtClick(QObject *Sender);
    void ListenansichtClick(QObject *Sender);
    void ListenansichtOhneClick(QObject *Sender);
    void GewinnzahlenClick(QObject *Sender);
    void GewinnzahlenMouseDown(QObject *Sender);
    void GewinneClick(QObject *Sender);
    void GewinneMouseDown(QObject *Sender);
    void SpeedButton28Click(QObject *Sender);
    QStringList tipListLines() const;
    void setTipListLines(const QStringList &lines);
    void appendFilledRowsToList();
    // "gewinnzahlen.txt" in the program folder.
    QString tipListPath() const;
    // Reads the saved tip list the first time the list view is shown (saved lines first, lines
    // collected meanwhile after them); false, reported, when the file cannot be read.
    bool loadSavedTipList();
    // The saved list is in the list (or there was none): only then may closing replace the file.
    bool m_tipListLoaded = false;
    // The user emptied the list (clear button, "Liste löschen", a file read into it): closing
    // then saves the empty list; an empty list nobody emptied never overwrites the saved one.
    bool m_tipListEmptiedByUser = false;
    void wireListView();
    void linkListSelection(QListWidget *from, QListWidget *to);
    bool m_linkingSelection = false;

    // == statistics and chart ==
    void SpeedButton2Click(QObject *Sender);
    void Button2Click(QObject *Sender);
    void Button3Click(QObject *Sender);
    void Button4Click(QObject *Sender);
    void SpeedButton9Click(QObject *Sender);
    void Button5Click(QObject *Sender);
    void SpeedButton3Click(QObject *Sender);
    void Button8Click(QObject *Sender);
    void SpeedButton30Click(QObject *Sender);
    void Button6Click(QObject *Sender);
    void SuperseltenClick(QObject *Sender);
    // The statistics channel: the last statistic's bars and limits, as the generator reads them.
    StatisticsResult Statistikvektor;
    int chartAnimationCode = 0; // the Tag of BitBtn20: the last animatable chart
    StatisticsChart *statisticsChart = nullptr;
    QSpinBox *UpDown21 = nullptr;      // the chosen number of the pairs-with chart (Edit107)
    bool runStatistic(Statistic kind); // the handlers' common frame; false when it ended early
    // Set while a back-test's run draws its statistics: the handlers leave the page in front.
    bool keepPageInFront = false;
    void wireStatisticsAndNumberChoice();

    // == number choice ==
    void TippEdit(int Anfang, int Ende);
    void tipEditorClick(int row);
    void Tipp1EditClick(QObject *Sender);
    void Tipp2EditClick(QObject *Sender);
    void Tipp3EditClick(QObject *Sender);
    void Tipp4EditClick(QObject *Sender);
    void Tipp5EditClick(QObject *Sender);
    void Tipp6EditClick(QObject *Sender);
    void Tipp7EditClick(QObject *Sender);
    void Tipp8EditClick(QObject *Sender);
    void Tipp9EditClick(QObject *Sender);
    void Tipp10EditClick(QObject *Sender);
    void Tipp11EditClick(QObject *Sender);
    void Tipp12EditClick(QObject *Sender);
    TForm6 *numberChoiceDialog(); // Form6, or a dialog of this window when none was created

    // == generator ==
    void Label28Click(QObject *Sender);
    void SpeedButton13Click(QObject *Sender);
    // Connects the start button and the lucky-number button, and makes a close during a run
    // stop the run first.
    void wireGenerator();
    QString Tippsberechnen; // the idle caption of BitBtn4, taken at the first run

    // == download ==
    // Shown when a download is started while a back-test runs.
    static constexpr const char *kDownloadDuringBacktestText =
        "Die historische Analyse der Parameter läuft gerade. Stoppen Sie sie oder warten Sie, "
        "bis sie beendet ist, und laden Sie die Ziehungsdaten dann.";
    void ZifferonClick(QObject *Sender);
    void SpeedButton8Click(QObject *Sender);
    // Connects the download's buttons and the evaluation button; wireHandlers() runs it once.
    void wireDownload();
    // True while a download appends to the draw file; no other writer may touch the file then.
    bool downloadRunning() const;
    // For callers that need the download's end (the rebuild): lets events run until it ended.
    void waitForDownload();
    QDate downloadToday; // invalid: the real today (tests set a day)
    class DrawDownload *m_drawDownload = nullptr;
    QObject *m_downloadSender = nullptr;

    // == prize evaluation ==
    void auswertungClick(QObject *Sender);

    // == tip files and hand-over ==
    void Abgeben1Click(QObject *Sender);
    void OnlineTippClick(QObject *Sender);
    void SpeedButton15Click(QObject *Sender);   // save the tips to a tip file
    void SpeedButton16Click(QObject *Sender);   // load a tip file
    void BitBtn7Click(QObject *Sender);         // the listing "Tipp.txt"
    void GewinnzahlenDblClick(QObject *Sender); // save the list, then open the tip file
    void SpeedButton27Click(QObject *Sender);   // print the tips onto a paper slip
    // Writes the tip file (list form in the list mode, else row form); false after reporting.
    bool TippdateiSchreiben(const QString &path);
    // The default tip file name, "yyyymmdd.ztp" of the end date plus seven days.
    QString defaultTipFileName() const;
    // Writes the tips into the tip folder under the default name (also proposed to the save
    // dialog next time); the path, empty after a reported failure.
    QString writeDefaultTipFile();
    void wireTipFiles();
    // The file name the save dialog last proposed or that was written without it; the load
    // dialog proposes it.
    QString SaveDialog1FileName;

    // == history search and back-tests ==
    void SpeedButton4Click(QObject *Sender);
    void BitBtn9Click(QObject *Sender);
    void BitBtn19Click(QObject *Sender); // the database analysis
    // Ends a running back-test after its current week, which is still counted (its button, the
    // generator's start button, the menu "Berechnen").
    void stopBacktest();
    // Ends it at once for a close: the week under way is cut short and no report is written.
    void abandonBacktest();
    void wireHistorySearchAndBacktests();
    QToolButton *SpeedButton4 = nullptr;
    QPushButton *BitBtn9 = nullptr;
    QPushButton *BitBtn19 = nullptr;
    QPlainTextEdit *RichEdit1 = nullptr; // hidden: the report's lines before they are saved
    bool backtestRunning = false;
    bool backtestStopRequested = false;
    bool backtestAbandoned = false;

    // == draw file upkeep ==
    void BitBtn8Click(QObject *Sender); // enter or correct a draw
    void BitBtn4Click(QObject *Sender); // BitBtn6: delete the shown draw after asking
    // Shows why the draw file cannot be changed now; true while a download writes it.
    bool refuseWhileDownloading();
    void wireDrawFileUpkeep();

    // == chart view and animation ==
    void SpeedButton26Click(QObject *Sender);
    void Label89Click(QObject *Sender);
    void Label90Click(QObject *Sender);
    void Label91Click(QObject *Sender);
    void Label88Click(QObject *Sender);
    void SuperAusClick(QObject *Sender);
    void SpeedButton29Click(QObject *Sender); // "nächste"
    void BitBtn20Click(QObject *Sender);      // animation start
    void BitBtn21Click(QObject *Sender);      // animation stop
    void Timer1Timer(QObject *Sender);        // one animation step
    bool chartAnimationRunning() const { return m_chartAnimating; }
    // Stops a running animation and puts the end date back; nothing when none runs.
    void stopChartAnimation();
    void wireChartView();
    QTimer *Timer1 = nullptr; // single-shot, re-armed after each step
    double merkdatum = 0.0;   // the end date saved when an animation starts
    bool m_chartAnimating = false;

    // == draw file upkeep: the hidden functions ==
    void BitBtn3Click(QObject *Sender); // text export
    void BitBtn2Click(QObject *Sender); // rebuild by download
    void SpeedButton14Click(QObject *Sender);
    std::shared_ptr<DrawFileRebuild> m_rebuild; // set while a rebuild downloads
    // Ends a rebuild once its download ended: the new file replaces the draw file only when
    // the download ended well; says what happened.
    void finishRebuild();

    // == online broker cart ==
    void WarenkorbClick(QObject *Sender);
    void SpeedButton17Click(QObject *Sender); // the cart run
    void wireBrokerCart();
    // True from the click until the last batch is opened; another click is ignored meanwhile.
    bool cartRunning() const { return m_cartBusy; }
    TForm5 *cartOptionsDialog(); // Form5, or a dialog of this window when none was created
    QToolButton *Warenkorb = nullptr;
    int cartBatchDelayMs = 2000; // pause between two opened cart addresses
    BrokerCartRun *m_cartRun = nullptr;
    ServerMessageDialog *m_serverMessage = nullptr;
    TForm5 *m_ownCartDialog = nullptr;
    bool m_cartBusy = false;
    bool m_cartListView = false;

    // == languages ==
    void SpracheSetzen();
    void Deutsch1Click(QObject *Sender);
    void Englich1Click(QObject *Sender);
    void Franz1Click(QObject *Sender);
    void Spanisch1Click(QObject *Sender);
    void Italenisch1Click(QObject *Sender);
    void Russisch1Click(QObject *Sender);
    void rkisch1Click(QObject *Sender);
    void Niederlndisch1Click(QObject *Sender);
    void Polnisch1Click(QObject *Sender);
    void schechisch1Click(QObject *Sender);
    void Ungarisch1Click(QObject *Sender);
    void Grischisch1Click(QObject *Sender);
    void Schwedisch1Click(QObject *Sender);
    void Norwegisch1Click(QObject *Sender);
    void Dnisch1Click(QObject *Sender);
    void Slowakisch1Click(QObject *Sender);
    void Finnisch1Click(QObject *Sender);
    void Portugisisch1Click(QObject *Sender);
    void Chinese1Click(QObject *Sender);
    // Loads the base file Dateiname with the translation of the code Sprache and applies it.
    void DateiLaden1Click(const QString &Dateiname, const QString &Sprache);
    // Writes the base file and the translator's file from the running program.
    void Dateispeichern1Click(QObject *Sender);
    // What the nineteen menu handlers share.
    void languageMenuClick(int number);
    // The windows the language files cover, in their order of creation.
    QList<QWidget *> applicationForms();
    // The option group's items, as an option file gives them; the chosen position is kept.
    static void setOptionItems(QGroupBox *group, QButtonGroup *items, const QStringList &texts);
    QAction *languageItem[20] = {}; // by Sprachnummer, 1..19
    QAction *Dateispeichern1 = nullptr;
    // Sentences built of several controls (the cross-sum window, the runs link) follow their words.
    void placeSentenceParts();
    // The shown draw's cross sum and the chart's title in the messages just loaded.
    void redrawLiveTexts();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenu();
    void buildLanguageMenu();
    void buildTipPage();
    void buildLastDrawPage();
    void buildParameterPage();
    void buildDiagramPage();
    void buildDatabasePage();
    void buildInternetPage();
    void wireHandlers();
    void showDrawLine(int firstGap, int secondGap);
    void checkShownDraw(QObject *Sender);
    void showDrawAtPosition(const QVector<TZiehung> &records, QObject *Sender);
    void readSettings();
    void writeSettings();
    bool saveTipList(); // false (told to the user) when a list file could not be written

    bool m_shownOnce = false;
    std::function<void()> m_createDialogs; // until the first paint
    bool m_dialogsMissedResize = false;    // resized before the dialogs existed
    int m_messageCount = 0;
    bool m_closing = false;
    bool m_migrationFailed = false; // at start-up: the draws still wait in the old file
    int m_upDown7Before = 0;
    // "Edit1F8".."Edit6F8" read at start-up, put into TForm8 once it exists.
    std::array<std::optional<QString>, 7> m_form8Values{};
};

// Copies every file below sourceFolder that targetFolder lacks (a user's file is never
// replaced); returns the number of files copied.
int copyMissingFiles(const QString &sourceFolder, const QString &targetFolder);

// Proportional scaling: children positions, sizes and fonts become design × factor, so
// repeated scalings never drift. The design values are taken at the first call.
void scaleWidgetTree(QWidget *root, double factor, bool resizeRoot);

} // namespace pelkarun
