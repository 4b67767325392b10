/*
 * Builds the main window in code and keeps it in proportion to its size. The constructor creates
 * the menu and the tab pages with fixed design coordinates, fills the message table, connects the
 * handlers, fixes the component order and then runs FormCreate. scaleWidgetTree stores each
 * widget's first geometry and point size in dynamic properties and later sets every font and
 * placed-by-hand rectangle to those values times one factor, so many resizes do not drift. Show,
 * resize and close events are passed to FormResize, FormShow and FormClose. When dialog creation
 * is pending, an AfterFirstPaint helper delays it, and then FormShow, until the window has been
 * painted once.
 */
#include "pelkarun/ui/mainwindow/tform1.h"

#include "pelkarun/ui/mainwindow/languagewalk.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>

namespace pelkarun {

namespace {

// Dynamic property names under which scaleOne records a widget's design rectangle and design point
// size. Whether the font property is present decides whether a widget has been recorded, so the
// first recorded values stay the reference for every later factor.
const char *kDesignGeometry = "pkDesignGeometry";
const char *kDesignFont = "pkDesignPointSize";

// Sets the object name and the absolute geometry and returns the same pointer with its own type,
// so one expression can create, name and place a control. The object names matter because
// placeSentenceParts finds controls with findChild, and the settings and language code address
// controls by name.
template <class W>
W *place(W *w, const char *name, int x, int y, int width, int height)
{
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(x, y, width, height);
    return w;
}

// The default height of 17 is the height of a tip row; kRowTops steps mostly by 17.
QLabel *label(QWidget *parent, const char *name, const QString &text, int x, int y, int w,
              int h = 17)
{
    return place(new QLabel(text, parent), name, x, y, w, h);
}

// The autoRaise rule keeps captionless and narrow buttons flat. For example, the 13×13 "…" editor
// buttons are flat because w < 20, while "Standard" (75 wide, with a caption) is raised.
QToolButton *speedButton(QWidget *parent, const char *name, const QString &text,
                         const QString &hint, int x, int y, int w = 25, int h = 25)
{
    auto *b = place(new QToolButton(parent), name, x, y, w, h);
    b->setText(text);
    b->setToolTip(hint);
    // A flat button with only a caption reads as a plain label; small and icon buttons stay flat.
    b->setAutoRaise(text.isEmpty() || w < 20);
    return b;
}

// Goes through speedButton with an empty caption, so an icon button is always flat. Its icon comes
// from the parent's style, so it follows the platform theme.
QToolButton *iconButton(QWidget *parent, const char *name, QStyle::StandardPixmap icon,
                        const QString &hint, int x, int y, int w = 25, int h = 25)
{
    auto *b = speedButton(parent, name, QString(), hint, x, y, w, h);
    b->setIcon(parent->style()->standardIcon(icon));
    return b;
}

// Clickable labels that open something are drawn as links.
QLabel *asLink(QLabel *l)
{
    l->setCursor(Qt::PointingHandCursor);
    l->setStyleSheet(QStringLiteral("color: #0645ad; text-decoration: underline;"));
    return l;
}

// The lucky-number button has no caption; a die says what it is for.
QIcon dieIcon()
{
    // Draws a white rounded square inset by 2.5 on a transparent 32×32 pixmap, so the 1.5-wide
    // outline stays inside the pixmap. The five pips sit at the four corners and the centre, like
    // the five face of a die.
    QPixmap pix(32, 32);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(2.5, 2.5, 27, 27), 5, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 40));
    for (const QPointF c :
         {QPointF(9, 9), QPointF(16, 16), QPointF(23, 23), QPointF(23, 9), QPointF(9, 23)})
        p.drawEllipse(c, 2.6, 2.6);
    return QIcon(pix);
}

// A push button whose height defaults to 25, like the speed buttons.
QPushButton *button(QWidget *parent, const char *name, const QString &text, const QString &hint,
                    int x, int y, int w, int h = 25)
{
    auto *b = place(new QPushButton(text, parent), name, x, y, w, h);
    b->setToolTip(hint);
    return b;
}

// The y of each of the twelve tip rows, mostly 17 apart with a few steps of 16 or 18. kMainLefts
// gives the x of the five main numbers, 32 apart. buildTipPage puts the two remaining columns at
// 288 and 312.
constexpr int kRowTops[12] = {69, 86, 103, 120, 137, 153, 170, 187, 204, 221, 238, 256};
constexpr int kMainLefts[5] = {112, 144, 176, 208, 240};
// These tables are indexed by row − 1 and give each row's caption, result and sum label its fixed
// object name. The names are not consecutive, so a loop counter cannot produce them.
constexpr const char *kRowLabels[12] = {"Label28", "Label30", "Label31", "Label32",
                                        "Label33", "Label34", "Label46", "Label48",
                                        "Label62", "Label61", "Label63", "Label64"};
constexpr const char *kResultLabels[12] = {"Label22", "Label23", "Label24", "Label25",
                                           "Label26", "Label27", "Label45", "Label47",
                                           "Label65", "Label66", "Label69", "Label70"};
constexpr const char *kSumLabels[12] = {"Label36", "Label37", "Label38", "Label39",
                                        "Label40", "Label41", "Label49", "Label50",
                                        "Label67", "Label68", "Label71", "Label72"};

// The range and starting value of one spinner. kSpinners is indexed by the spinner's own number,
// so entry 0 is unused. The values are applied only after all twenty spinners exist. For example,
// UpDown7 = {1, 30000, 50} starts at 50, and readSettings then derives LaufMax = 50 × 1000.
struct SpinnerDesign {
    int min, max, position;
};
// UpDown1..UpDown20: range and design position.
constexpr SpinnerDesign kSpinners[21] = {
    {0, 0, 0},    {21, 279, 50},  {21, 239, 200}, {0, 5, 2}, {0, 5, 0}, {0, 5, 1},
    {3, 7, 4},    {1, 30000, 50}, {1, 12, 5},     {0, 5, 2}, {0, 6, 2}, {0, 5, 2},
    {5, 75, 30},  {5, 75, 34},    {5, 75, 20},    {0, 6, 2}, {0, 6, 2}, {2, 6, 3},
    {4, 128, 50}, {1, 3, 1},      {1, 3, 1}};

} // namespace

// Maps (row, column) to the N of the tip edit named "Edit<N>". Columns 1–5 are placed at
// kMainLefts, column 6 at 288 and column 7 at 312. The numbers skip 37–42, 55 and 80–92, so row r
// is not simply 6·(r−1)+c. The table is a function-local static, built once on first use.
const std::array<std::array<int, 7>, 12> &TForm1::tipEditNumbers()
{
    static const std::array<std::array<int, 7>, 12> numbers = {{
        {1, 2, 3, 4, 5, 6, 93},
        {7, 8, 9, 10, 11, 12, 94},
        {13, 14, 15, 16, 17, 18, 95},
        {19, 20, 21, 22, 23, 24, 96},
        {25, 26, 27, 28, 29, 30, 97},
        {31, 32, 33, 34, 35, 36, 98},
        {43, 44, 45, 46, 47, 48, 99},
        {49, 50, 51, 52, 53, 54, 100},
        {56, 57, 58, 59, 60, 61, 101},
        {62, 63, 64, 65, 66, 67, 102},
        {68, 69, 70, 71, 72, 73, 103},
        {74, 75, 76, 77, 78, 79, 104},
    }};
    return numbers;
}

// Row and column are 1-based; anything outside 1..12 × 1..7 gives nullptr before the table is
// touched. For example, tipEdit(2, 7) reads numbers[1][6] = 94 and returns the edit inserted as
// "Edit94".
QLineEdit *TForm1::tipEdit(int row, int column) const
{
    if (row < 1 || row > 12 || column < 1 || column > 7)
        return nullptr;
    return tipEdits.value(tipEditNumbers()[row - 1][column - 1]);
}

// The order matters. The pages must exist before the message table, the wiring and FormCreate
// touch their controls. The design size must be set before FormCreate, and fixComponentOrder must
// run before FormCreate can raise the list view.
TForm1::TForm1(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Tarvelins EuroJackpot"));

    // Every page hangs under this tab widget. FormResize scales the whole window content by
    // passing it to scaleWidgetTree.
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    setCentralWidget(PageControl1);

    buildMenu();
    buildTipPage();
    buildLastDrawPage();
    buildParameterPage();
    buildDiagramPage();
    buildDatabasePage();
    buildInternetPage();

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    setStatusBar(StatusBar1);
    // setStatusText and statusText accept only index 0 and 1 of this two-element array.
    StatusPanel[0] = new QLabel(StatusBar1);
    StatusPanel[0]->setObjectName(QStringLiteral("StatusBar1Panel0"));
    // at least the designed width; a longer message (a failed download) widens it instead of being
    // cut
    StatusPanel[0]->setMinimumWidth(150);
    StatusPanel[1] = new QLabel(StatusBar1);
    StatusPanel[1]->setObjectName(QStringLiteral("StatusBar1Panel1"));
    StatusPanel[1]->setMinimumWidth(50); // a long hint must not widen the window
    StatusBar1->addWidget(StatusPanel[0]);
    // Stretch 1 gives the hint panel all the width left over after panel 0.
    StatusBar1->addWidget(StatusPanel[1], 1);
    for (QLabel *panel : StatusPanel)
        panel->setProperty("Tag", 1); // live texts, like the shown draw below

    // readSettings stores Groesse = height() before it resizes to the stored size, so Groesse is
    // the design height from this line on. The first FormResize then scales from the design height
    // to the restored size. readSettings also falls back to these sizes when a stored value is
    // below 100.
    resize(kDesignWidth, kDesignHeight);
    replaceMessageTable(builtInMessages());
    wireHandlers();
    wireGenerator();
    wireTipFiles();
    wireHistorySearchAndBacktests();
    wireDrawFileUpkeep();
    wireChartView();
    wireBrokerCart();

    // The language files follow the order of construction, fixed before anything is raised
    // (the stored list view raises its list).
    fixComponentOrder(this);
    // Runs last because readSettings writes stored values into the check boxes, spinners, edits
    // and radio groups that the build methods created above.
    FormCreate(this);
}

TForm1::~TForm1() = default;

// Three entries are plain actions on the menu bar, with Ctrl+A, Ctrl+R and Ctrl+G, and the
// language entry is a submenu that buildLanguageMenu fills.
void TForm1::buildMenu()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    Aktualisieren1 = bar->addAction(QStringLiteral("&Ziehungsdaten laden"));
    Aktualisieren1->setObjectName(QStringLiteral("Aktualisieren1"));
    Aktualisieren1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    Berechnen1 = bar->addAction(QStringLiteral("&Berechnen"));
    Berechnen1->setObjectName(QStringLiteral("Berechnen1"));
    Berechnen1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    SpracheLanguage1 = bar->addMenu(QStringLiteral("Sprache/&Language"));
    SpracheLanguage1->setObjectName(QStringLiteral("SpracheLanguage1"));
    buildLanguageMenu();
    Abgeben1 = bar->addAction(QStringLiteral("&Abgeben"));
    Abgeben1->setObjectName(QStringLiteral("Abgeben1"));
    Abgeben1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    Schlieen1 = bar->addAction(QStringLiteral("&Schließen"));
    Schlieen1->setObjectName(QStringLiteral("Schlieen1"));
    // Shortcuts of menu-bar actions must also work while the focus is in a tab page.
    for (QAction *a : {Aktualisieren1, Berechnen1, Abgeben1, Schlieen1})
        addAction(a);
}

// Lays out the first page with absolute design coordinates: the navigation bar, the view switches,
// twelve rows of seven number edits, the hidden list view, the action buttons and two link panels.
void TForm1::buildTipPage()
{
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    PageControl1->addTab(TabSheet1, QStringLiteral("Tipp-Übersicht"));
    QWidget *p = TabSheet1;

    // Bar at the top: download, previous draw, draw line, next draw, cross sum.
    iconButton(p, "SpeedButton10", QStyle::SP_BrowserReload, QStringLiteral("Ziehungsdaten laden"),
               8, 6, 28, 25);
    SpeedButton6 = iconButton(p, "SpeedButton6", QStyle::SP_ArrowLeft,
                              QStringLiteral("vorhergehende Ziehung anzeigen"), 60, 6);
    Label35 = label(p, "Label35", QString(), 88, 10, 400);
    Label35->setAlignment(Qt::AlignCenter);
    SpeedButton7 = iconButton(p, "SpeedButton7", QStyle::SP_ArrowRight,
                              QStringLiteral("nächste Ziehung anzeigen"), 490, 6);
    Label13 = label(p, "Label13", QStringLiteral("Quersumme"), 530, 10, 150);

    // Bar above the rows: lot number and the view switches.
    Losnummer = label(p, "Losnummer", QString(), 8, 42, 100);
    Standardansicht = speedButton(
        p, "Standardansicht", QStringLiteral("Standard"),
        QStringLiteral("Hier können auch bis zu 12 Tipp berechnet und ausgewertet werden"), 112, 38,
        75, 25);
    Listenansicht =
        speedButton(p, "Listenansicht", QStringLiteral("Listenansicht"),
                    QStringLiteral("Hier können auch größere Liste geladen und ausgewertet werden"),
                    190, 38, 90, 25);
    SpeedButton11 = iconButton(p, "SpeedButton11", QStyle::SP_DialogDiscardButton,
                               QStringLiteral("Löschen aller Tipps"), 288, 38);
    iconButton(p, "SpeedButton15", QStyle::SP_DialogSaveButton,
               QStringLiteral("Speichern des Tipps"), 318, 38);
    iconButton(p, "SpeedButton16", QStyle::SP_DialogOpenButton,
               QStringLiteral("Tipp laden aus Datei"), 348, 38);
    iconButton(p, "SpeedButton4", QStyle::SP_FileDialogContentsView,
               QStringLiteral("Hier können Sie suchen ob dieser Tipp schon einmal gezogen wurde"),
               378, 38);

    // Each pass builds one row: caption, seven edits, an editor button, a result label and a sum
    // label. For example, r = 0, c = 6 gives n = 93 and x = 312 at y = 69, which is the edit
    // "Edit93".
    const auto &numbers = tipEditNumbers();
    for (int r = 0; r < 12; ++r) {
        const int top = kRowTops[r];
        const int row = r + 1;
        // rowLabel, editorButton, resultLabel and sumLabel are indexed from 1, to match tipEdit's
        // row numbers.
        rowLabel[row] =
            label(p, kRowLabels[r], QStringLiteral("%1. Tipp").arg(row), 40, top, 66, 17);
        rowLabel[row]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        rowLabel[row]->setCursor(Qt::PointingHandCursor);
        rowLabel[row]->setToolTip(
            row <= 6 ? QStringLiteral(
                "Ist \"Tipp\" rot, wird diese Reihe nicht neu berechnet! Sind nur bis zu 3 "
                "Zahlen eingegeben werden die restlichen berechnet.")
                     : QStringLiteral("Ist \"Tipp\" rot, wird diese Reihe nicht neu berechnet!"));
        for (int c = 0; c < 7; ++c) {
            const int n = numbers[r][c];
            const int left = c < 5 ? kMainLefts[c] : (c == 5 ? 288 : 312);
            // place copies the name into a QString at once, so the temporary buffer from
            // qPrintable is only used inside this call.
            auto *e = place(new QLineEdit(p), qPrintable(QStringLiteral("Edit%1").arg(n)), left,
                            top, 25, 17);
            e->setAlignment(Qt::AlignCenter);
            tipEdits.insert(n, e);
        }
        // The 13×13 button at top + 2 sits centred in the 17-high row, and its width under 20
        // makes speedButton draw it flat.
        editorButton[row] =
            speedButton(p, qPrintable(QStringLiteral("Tipp%1Edit").arg(row)), QStringLiteral("…"),
                        QStringLiteral("Tipp bearbeiten"), 271, top + 2, 13, 13);
        resultLabel[row] = label(p, kResultLabels[r], QString(), 344, top, 78);
        sumLabel[row] = label(p, kSumLabels[r], QString(), 424, top, 40);
    }
    // Captions the program writes at run time: a language gives them no text, and the base
    // file's writer leaves them out, whatever they show when it runs.
    for (QLabel *l : {Label13, Losnummer, Label35})
        l->setProperty("Tag", 1);
    for (int row = 1; row <= 12; ++row) {
        resultLabel[row]->setProperty("Tag", 1);
        sumLabel[row]->setProperty("Tag", 1);
    }
    // The first two result labels are also reachable under their own names.
    Label22 = resultLabel[1];
    Label23 = resultLabel[2];
    Label22->setToolTip(QStringLiteral("E1"));
    Label23->setToolTip(QStringLiteral("E2"));
    // Their hints name the euro numbers; they are never shown as tool tips.
    Label22->installEventFilter(this);
    Label23->installEventFilter(this);
    // Tab order: row by row, main 1..5, euro 1, euro 2.
    QWidget *previous = nullptr;
    // Chains all 84 edits, row by row and column by column, through tipEdit, so the tab order
    // follows the grid and not the creation order.
    for (int r = 1; r <= 12; ++r)
        for (int c = 1; c <= 7; ++c) {
            QWidget *e = tipEdit(r, c);
            if (previous)
                QWidget::setTabOrder(previous, e);
            previous = e;
        }

    // List view, above the rows in the drawing order, hidden as designed.
    Gewinnzahlen = place(new QListWidget(p), "Gewinnzahlen", 46, 68, 366, 217);
    Gewinne = place(new QListWidget(p), "Gewinne", 418, 68, 63, 217);
    SpeedButton28 = iconButton(p, "SpeedButton28", QStyle::SP_FileDialogDetailedView,
                               QStringLiteral("Tippliste bearbeiten"), 195, 284, 30, 30);
    Gewinnzahlen->hide();
    Gewinne->hide();
    SpeedButton28->hide();

    // Below the rows: the generator's start, the tip count, printing, evaluation, hand-over.
    BitBtn4 = button(p, "BitBtn4", QStringLiteral("Tipps berechnen"),
                     QStringLiteral("Starten Sie hier die Berechnung der Tippreihen."), 112, 322,
                     130, 28);
    // Only UpDown8 is built on this page; the other spinners belong to the parameter page. Its
    // inner line edit, the first QLineEdit child, is renamed "Edit80", a number the tip grid never
    // uses.
    auto *tips = place(new QSpinBox(p), "UpDown8", 248, 324, 50, 24);
    UpDown[8] = tips;
    if (auto *edit = tips->findChild<QLineEdit *>())
        edit->setObjectName(QStringLiteral("Edit80"));
    button(p, "BitBtn7", QStringLiteral("Tipp ausdrucken"),
           QStringLiteral("Drucken SIe hier die berechneten Tipps aus"), 310, 322, 130, 28);
    speedButton(p, "SpeedButton27", QStringLiteral("Schein drucken (Test)"), QString(), 446, 322,
                140, 28);
    button(p, "Button6", QStringLiteral("Verteilung der Tipps"), QString(), 112, 358, 150, 25);
    speedButton(p, "auswertung", QStringLiteral("Auswertung"),
                QStringLiteral("Auswertung und Ermittlung der Gewinnsumme"), 270, 358, 90, 25);
    speedButton(p, "OnlineTipp", QStringLiteral("Valdrix"),
                QStringLiteral("Hier können Sie den Tipp Online abgeben"), 366, 358, 74, 25);
    Warenkorb =
        speedButton(p, "Warenkorb", QStringLiteral("Warenkorb"),
                    QStringLiteral("Die Tipps in den Warenkorb eines Online-Anbieters legen"), 446,
                    358, 80, 25);

    // Side panels that link to an information site.
    auto *panel2 = place(new QFrame(p), "Panel2", 490, 69, 190, 100);
    panel2->setFrameShape(QFrame::StyledPanel);
    panel2->setCursor(Qt::PointingHandCursor);
    auto *l43 = asLink(
        label(panel2, "Label43", QStringLiteral("EuroJackpot\nInformationen"), 8, 8, 174, 84));
    l43->setAlignment(Qt::AlignCenter);
    l43->setToolTip(QStringLiteral("Informationen rund um EuroJackpot im Internet"));
    auto *panel8 = place(new QFrame(p), "Panel8", 490, 180, 190, 100);
    panel8->setFrameShape(QFrame::StyledPanel);
    panel8->setCursor(Qt::PointingHandCursor);
    auto *l44 = asLink(
        label(panel8, "Label44", QStringLiteral("Gewinnquoten und\nHintergründe"), 8, 8, 174, 84));
    l44->setAlignment(Qt::AlignCenter);
    l44->setToolTip(QStringLiteral("Gewinnquoten und Hintergründe im Internet"));
}

void TForm1::buildLastDrawPage()
{
    TabSheetLastDraw = new QWidget;
    TabSheetLastDraw->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheetLastDraw, QStringLiteral("Zahlen der letzten Ziehung"));
    button(TabSheetLastDraw, "Button1", QStringLiteral("Lottozahlen aus dem Internet laden"),
           QString(), 20, 20, 260, 28);
}

// The helper lambdas register each control in CheckBox[n] or UpDown[n] by its number. These are
// the numbers readSettings and writeSettings use for "Chekcbox<N>" and "UpDown<N>", so the numbers
// follow no page order.
void TForm1::buildParameterPage()
{
    TabSheetParameter = new QWidget;
    TabSheetParameter->setObjectName(QStringLiteral("TabSheet3"));
    PageControl1->addTab(TabSheetParameter, QStringLiteral("Parameter"));
    ParameterTabs = place(new QTabWidget(TabSheetParameter), "PageControl2", 4, 4, 684, 440);

    auto page = [this](const char *name, const QString &caption) {
        auto *w = new QWidget;
        w->setObjectName(QString::fromLatin1(name));
        ParameterTabs->addTab(w, caption);
        return w;
    };
    // The default width is 420; longer sentences pass a wider value so their text is not cut.
    auto check = [this](QWidget *parent, int n, const QString &text, int x, int y, int w = 420) {
        auto *c = place(new QCheckBox(text, parent),
                        qPrintable(QStringLiteral("CheckBox%1").arg(n)), x, y, w, 20);
        CheckBox[n] = c;
        return c;
    };
    auto spin = [this](QWidget *parent, int n, int x, int y) {
        auto *s = place(new QSpinBox(parent), qPrintable(QStringLiteral("UpDown%1").arg(n)), x, y,
                        56, 22);
        UpDown[n] = s;
        return s;
    };

    QWidget *stat = page("TabSheet7", QStringLiteral("Statistisch"));
    check(stat, 1, QStringLiteral("Zahlen mit einer häufigen Paarebildung bevorzugen"), 10, 10,
          400);
    check(stat, 11, QStringLiteral("seltensten"), 420, 10, 110);
    speedButton(stat, "SpeedButton23", QStringLiteral("Diagramm"),
                QStringLiteral("im Diagramm anzeigen"), 536, 8, 80, 24);
    check(stat, 6, QStringLiteral("Zahlen mit einer häufigen Dreiergruppenbildung bevorzugen"), 10,
          36, 400);
    check(stat, 12, QStringLiteral("seltensten"), 420, 36, 110);
    speedButton(stat, "SpeedButton24", QStringLiteral("Diagramm"),
                QStringLiteral("im Diagramm anzeigen"), 536, 34, 80, 24);
    check(stat, 7, QStringLiteral("Zahlen mit einer häufigen Viergruppenbildung bevorzugen"), 10,
          62, 400);
    check(stat, 13, QStringLiteral("seltensten"), 420, 62, 110);
    speedButton(stat, "SpeedButton25", QStringLiteral("Diagramm"),
                QStringLiteral("im Diagramm anzeigen"), 536, 60, 80, 24);
    check(stat, 2, QStringLiteral("Zahlen die besonders oft gezogen wurden bevorzugen"), 10, 94,
          400);
    spin(stat, 12, 420, 93);
    label(stat, "Label78", QStringLiteral("%"), 480, 96, 20);
    speedButton(stat, "SpeedButton26", QStringLiteral("Diagramm"),
                QStringLiteral("im Diagramm anzeigen"), 536, 92, 80, 24);
    check(stat, 14, QStringLiteral("Zahlen die besonders selten gezogen wurden bevorzugen"), 10,
          122, 400);
    spin(stat, 14, 420, 121);
    label(stat, "Label79", QStringLiteral("%"), 480, 124, 20);
    check(stat, 10, QStringLiteral("Zahlen die länger überfällig sind als X Ziehungen"), 10, 150,
          400);
    spin(stat, 13, 420, 149);
    speedButton(stat, "SpeedButton22", QStringLiteral("Diagramm"),
                QStringLiteral("im Diagramm anzeigen"), 536, 148, 80, 24);
    check(stat, 19, QStringLiteral("benachbarte Zahlen der letzten Ziehung bevorzugen"), 10, 182);
    check(stat, 15, QStringLiteral("für den Tipp nur bevorzugte Zahlen verwenden!"), 10, 208);
    check(stat, 29,
          QStringLiteral("vermeiden der Zahlen 1-12 (Monat oft getippt durch Datums-Tipper) "), 10,
          240, 560);
    check(stat, 30,
          QStringLiteral(
              "Wertigkeit der Zahlen von 1-31 verringern (Datum)  -  selterner im Tipp enthalten"),
          10, 266, 600);

    QWidget *opt = page("TabSheet8", QStringLiteral("Schein Optimierung"));
    check(opt, 27,
          QStringLiteral("Min/Max bezogen auf Verhältnis jedes Tipps auf jeden Tipp anwenden"), 10,
          10, 560);
    check(opt, 3, QStringLiteral("maximale Übereinstimmungen mit anderen Tipps zulassen"), 10, 38);
    spin(opt, 3, 440, 37);
    check(opt, 24, QStringLiteral("minimale Übereinstimmungen mit anderen Tipps zulassen"), 10, 64);
    spin(opt, 9, 440, 63);
    check(opt, 4, QStringLiteral("maximal zu verwendente Zahlen der letzten Ziehung"), 10, 96);
    spin(opt, 4, 440, 95);
    check(opt, 5, QStringLiteral("maximal zu verwendente Zahlen der vorletzten Ziehung"), 10, 122);
    spin(opt, 5, 440, 121);
    check(opt, 23, QStringLiteral("maximal zu verwendente Zahlen der vorvorletzten Ziehung"), 10,
          148);
    spin(opt, 11, 440, 147);
    check(opt, 31, QStringLiteral("Eurozahlen in Übereinstimmungsberechnung mit einbeziehen!"), 10,
          176);
    check(opt, 9, QStringLiteral("Tipp darf noch keinen "), 10, 208, 170);
    spin(opt, 6, 182, 207);
    label(opt, "Label80", QStringLiteral("er aus der Datenbank entsprechen"), 244, 210, 260);
    check(opt, 28, QStringLiteral("Tipp darf keinen   "), 10, 240, 150);
    spin(opt, 17, 162, 239);
    label(opt, "Label81", QStringLiteral("er aus den letzten  "), 224, 242, 140);
    spin(opt, 18, 364, 239);
    label(opt, "Label82", QStringLiteral("Ziehungen sein"), 426, 242, 140);

    QWidget *math = page("TabSheet9", QStringLiteral("Mathematisch"));
    check(math, 8, QStringLiteral("eine Paarbildung pro Tipp erzwingen"), 10, 10);
    asLink(
        label(math, "Label89",
              QStringLiteral(
                  "Paare entstehen meist automatisch, aber hier können Sie auch erzwungen werden."),
              30, 32, 600));
    check(math, 18, QStringLiteral("keine Dreier, Vierer... Gruppen"), 10, 60);
    asLink(label(math, "Label91", QStringLiteral("Dreier, "), 30, 82, 50));
    asLink(label(math, "Label90",
                 QStringLiteral("Vierer ... (3-4-5  oder 28-29-30-31) entstehen relativ selten, "
                                "können hier ganz verhindert werden"),
                 0, 82, 590));
    // The two spinners stand in the blanks of the sentence; their places follow the font.
    const QString crossSums =
        QStringLiteral("Quersummen von                  bis                     im Tipp zulassen");
    // The blanks in the text reserve room for the two spinners. The spinners are created at x = 0
    // and placeSentenceParts moves them into the blanks.
    label(math, "Label42", crossSums, 10, 116, 500, 22);
    spin(math, 1, 0, 116);
    spin(math, 2, 0, 116);
    // Runs here because Label91, Label90, Label42, UpDown1 and UpDown2 now all exist. No scaling
    // has happened yet, so every position it reads is still the plain design geometry.
    placeSentenceParts();
    asLink(label(
        math, "Label88",
        QStringLiteral(
            "Die Quersummerverteilung der vergangenen Ziehungen sehen Sie im Diagramm unter QS  "),
        10, 142, 600));
    check(math, 25, QStringLiteral("mindest Anzahl von gerade Zahlen in jedem Tipp erzwingen"), 10,
          176);
    spin(math, 15, 440, 175);
    check(math, 26, QStringLiteral("mindest Anzahl von ungerade Zahlen in jedem Tipp erzwingen"),
          10, 202);
    spin(math, 16, 440, 201);
    check(math, 22, QStringLiteral("mindest Anzahl von Primzahlen in jedem Tipp erzwingen"), 10,
          228);
    spin(math, 10, 440, 227);

    TabSheet11 = page("TabSheet11", QStringLiteral("Eurozahlen"));
    QWidget *euro = TabSheet11;
    const QStringList items = {QStringLiteral("einfach per Zufall bestimmen"),
                               QStringLiteral("die am seltensten gezogen Eurozahl verwenden"),
                               QStringLiteral("die am längsten ausstehende Eurozahl verwenden")};
    // Builds a group box of three radio buttons whose ids are their item indexes 0..2, with id 0
    // checked. writeSettings stores checkedId, and readSettings falls back to id 0 when a stored
    // id has no button, for example 5.
    auto radioGroup = [&](const char *name, int y, QButtonGroup *&group) {
        auto *box =
            place(new QGroupBox(QStringLiteral("Eurozahlen Option"), euro), name, 10, y, 420, 100);
        box->setProperty("OptionFileItems", true); // its items come from the option file
        group = new QButtonGroup(box);
        for (int i = 0; i < items.size(); ++i) {
            auto *rb = place(new QRadioButton(items.at(i), box),
                             qPrintable(QStringLiteral("%1Item%2").arg(QLatin1String(name)).arg(i)),
                             10, 22 + 24 * i, 400, 20);
            group->addButton(rb, i);
        }
        group->button(0)->setChecked(true);
        return box;
    };
    label(euro, "Label92", QStringLiteral("Berechnungsoptionen für  den 1. Eurozahl"), 10, 8, 420);
    RadioGroup1 = radioGroup("RadioGroup1", 28, RadioGroup1Items);
    check(euro, 16, QStringLiteral("kein Stern aus den letzten Ziehungen verwenden"), 10, 134, 360);
    spin(euro, 19, 374, 133);
    speedButton(euro, "Superselten", QStringLiteral("Diagramm"),
                QStringLiteral("im Diagramm anzeigen"), 440, 132, 80, 24);
    label(euro, "Label77", QStringLiteral("Berechnungsoptionen für  den 2. Eurozahl"), 10, 170,
          420);
    RadioGroup2 = radioGroup("RadioGroup2", 190, RadioGroup2Items);
    check(euro, 17, QStringLiteral("kein Stern aus den letzten Ziehungen verwenden"), 10, 296, 360);
    spin(euro, 20, 374, 295);
    speedButton(euro, "SpeedButton18", QStringLiteral("Diagramm"),
                QStringLiteral("im Diagramm anzeigen"), 440, 294, 80, 24);
    auto *lucky = speedButton(
        euro, "SpeedButton13", QString(),
        QStringLiteral(
            "Hier können Sie den Zufall etwas nachhelfen und wirklich Ihren Tipp generieren"),
        10, 332, 40, 40);
    lucky->setIcon(dieIcon());
    lucky->setIconSize(QSize(32, 32));

    QWidget *general = page("TabSheet12", QStringLiteral("Allgemein"));
    label(general, "Label83", QStringLiteral("Max. Berechnungsläufe"), 10, 14, 160);
    spin(general, 7, 172, 11);
    label(general, "Label84", QStringLiteral("Tausend"), 234, 14, 80);
    check(general, 20, QStringLiteral("Liste für Zahlenreihengenerierung anzeigen / bearbeiten"),
          10, 44);
    // This box is created but hidden. Its state is stored under "Browser", not under "Chekcbox21".
    check(general, 21, QStringLiteral("Linkseite aktivieren"), 10, 70)->hide();
    Lottoportal = place(new QComboBox(general), "Lottoportal", 10, 100, 150, 22);
    Lottoportal->setEditable(true);
    Lottoportal->addItem(QStringLiteral("Lottoland"));
    Lottoportal->hide();
    // The two hidden price edits start with decimal-comma texts. They are stored as ZWEIPREIS and
    // EINPREIS through textSettings.
    Edit81 = place(new QLineEdit(QStringLiteral("0,50"), general), "Edit81", 170, 100, 60, 22);
    Edit81->hide();
    Edit82 = place(new QLineEdit(QStringLiteral("1,00"), general), "Edit82", 240, 100, 60, 22);
    Edit82->hide();

    // The range must come before the value. A new QSpinBox allows only 0..99, so UpDown2's
    // starting value 200 would otherwise be clamped to 99.
    for (int n = 1; n <= 20; ++n) {
        UpDown[n]->setRange(kSpinners[n].min, kSpinners[n].max);
        UpDown[n]->setValue(kSpinners[n].position);
    }
    // These defaults apply only until readSettings finds a stored value for a box.
    for (int n : {3, 4, 5, 9, 10, 18, 23, 24, 27, 28})
        CheckBox[n]->setChecked(true);
}

// Builds the database page: the draw-date picker with its evaluate button, the shown-draw label,
// the update and entry buttons, and the hidden memo.
void TForm1::buildDatabasePage()
{
    TabSheetDatenbank = new QWidget;
    TabSheetDatenbank->setObjectName(QStringLiteral("TabSheet4"));
    PageControl1->addTab(TabSheetDatenbank, QStringLiteral("Datenbank"));
    QWidget *p = TabSheetDatenbank;
    DateTimePicker1 = place(new QDateEdit(p), "DateTimePicker1", 20, 20, 110, 24);
    DateTimePicker1->setMinimumDate(minimumPickerDate());
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    DateTimePicker1->setDate(minimumPickerDate());
    SpeedButton5 =
        iconButton(p, "SpeedButton5", QStyle::SP_DialogApplyButton,
                   QStringLiteral("Bewertung des Tipps für die Ziehung des gewählten Datums"), 136,
                   20, 26, 24);
    Label29 = label(p, "Label29", QString(), 20, 56, 640, 20);
    Label29->setProperty("Tag", 1); // the shown draw
    button(p, "BitBtn1", QStringLiteral("&Datenbank aktualisieren"), QString(), 20, 92, 180, 28);
    speedButton(p, "SpeedButton8", QStringLiteral("Stopp"), QStringLiteral("Stoppt das Einlesen"),
                210, 92, 60, 28)
        ->hide();
    button(p, "BitBtn8", QStringLiteral("Eingeben"),
           QStringLiteral("manuelle eingaben der Ziehungsdaten"), 20, 128, 120, 28);
    button(p, "BitBtn6", QStringLiteral("Löschen"),
           QStringLiteral("Löschen der aktuell angezeigten Ziehung"), 150, 128, 120, 28);
    button(p, "BitBtn9",
           QStringLiteral("Historische Analyse der Parameter beginnenden mit oben gewähltem Datum"),
           QString(), 20, 164, 480, 28);

    // This hidden, read-only memo is the message table. messageText reads it block by block, so it
    // must never be edited.
    Memo2 = place(new QPlainTextEdit(p), "Memo2", 20, 200, 300, 100);
    Memo2->setReadOnly(true);
    Memo2->hide();
}

// Builds the internet page: a hidden, disabled address edit, the proxy host and port, and a column
// of link labels.
void TForm1::buildInternetPage()
{
    TabSheetInternet = new QWidget;
    TabSheetInternet->setObjectName(QStringLiteral("TabSheet6"));
    PageControl1->addTab(TabSheetInternet, QStringLiteral("Internet-Optionen"));
    QWidget *p = TabSheetInternet;
    // readSettings resets this text to makerSiteAddress before the stored text settings are
    // applied.
    URLEdit = place(new QLineEdit(makerSiteAddress(), p), "URLEdit", 20, 10, 300, 22);
    URLEdit->setEnabled(false);
    URLEdit->hide();
    label(p, "Label94", QStringLiteral("Proxy-Server"), 20, 20, 100);
    ProxyHostEdit = place(new QLineEdit(p), "ProxyHostEdit", 120, 18, 220, 22);
    label(p, "Label95", QStringLiteral("Port"), 350, 20, 40);
    // readSettings writes "80" into this edit again whenever the proxy host is empty.
    ProxyPortEdit = place(new QLineEdit(QStringLiteral("80"), p), "ProxyPortEdit", 390, 18, 60, 22);

    label(p, "Label96", QStringLiteral("Informationen im Internet:"), 20, 60, 300);
    struct Link {
        const char *name;
        const char *address;
    };
    static constexpr Link links[] = {
        {"Label12", "https://www.eurojackpot.com/"},
        {"Label52", "https://www.lotto.de/eurojackpot"},
        {"Label54", "https://www.eurojackpot.de/"},
        {"Label56", "https://www.lotto-bw.de/eurojackpot"},
        {"Label98", "https://www.tarvelin.example/"},
        {"Label99", "https://www.tarvelin.example/pelkarun"},
        {"Label100", "https://www.tarvelin.example/valdrix"},
        {"Label101", "https://www.tarvelin.example/zifferon"},
        {"Label102", "https://www.tarvelin.example/download"},
        {"Label103", "https://www.tarvelin.example/kontakt"},
    };
    // The ten labels stack 22 pixels apart, from y = 84 down to y = 282.
    int y = 84;
    for (const Link &l : links) {
        asLink(label(p, l.name, QString::fromLatin1(l.address), 30, y, 400));
        y += 22;
    }
}

namespace {
// Moves a control to a design x, keeping the proportional scaling's design values in step.
void moveToDesignX(QWidget *w, int designX, int designWidth, double factor)
{
    // Takes the recorded design rectangle if there is one, otherwise the current geometry, which
    // is still the design geometry before any scaling. The property is written back only when it
    // already existed, so scaleOne's first recording later picks up the moved geometry. y and
    // height stay as they are. For example, design x = 30 and factor 1.5 give x = 45.
    QRect design = w->property(kDesignGeometry).isValid() ? w->property(kDesignGeometry).toRect()
                                                          : w->geometry();
    design.moveLeft(designX);
    if (designWidth > 0)
        design.setWidth(designWidth);
    if (w->property(kDesignGeometry).isValid())
        w->setProperty(kDesignGeometry, design);
    w->setGeometry(int(std::nearbyint(design.x() * factor)), w->y(),
                   int(std::nearbyint(design.width() * factor)), w->height());
}

// Measures text with the recorded design point size, so widths come out in design units and can be
// added to design coordinates. A size that is missing or not positive falls back to the current
// font.
QFontMetrics designMetrics(const QWidget *w)
{
    QFont font = w->font();
    const QVariant size = w->property(kDesignFont);
    if (size.isValid() && size.toDouble() > 0)
        font.setPointSizeF(size.toDouble());
    return QFontMetrics(font);
}

// Recovers the factor currently applied from current width ÷ design width. For example, 750 ÷ 500
// gives 1.5; an unrecorded widget gives 1.0.
double scaleOf(const QWidget *w)
{
    const QVariant design = w->property(kDesignGeometry);
    return design.isValid() && design.toRect().width() > 0
               ? double(w->width()) / design.toRect().width()
               : 1.0;
}
} // namespace

// Places the parts of sentences built from several widgets, in design units, and then shows them
// at the current scale.
void TForm1::placeSentenceParts()
{
    // "Dreier, " and the rest of its sentence are two link labels; the second follows the first.
    auto *l91 = TabSheetParameter->findChild<QLabel *>(QStringLiteral("Label91"));
    auto *l90 = TabSheetParameter->findChild<QLabel *>(QStringLiteral("Label90"));
    if (l91 && l90) {
        const double factor = scaleOf(l91);
        const QRect design = l91->property(kDesignGeometry).isValid()
                                 ? l91->property(kDesignGeometry).toRect()
                                 : l91->geometry();
        // Two pixels of slack are added to the measured text. For example, an advance of 46 gives
        // a width of 48, and if Label91's design x is 30, Label90 then starts at 30 + 48 + 4 = 82.
        const int width = designMetrics(l91).horizontalAdvance(l91->text()) + 2;
        moveToDesignX(l91, design.x(), width, factor);
        moveToDesignX(l90, design.x() + width + 4, 0, factor);
    }
    auto *l42 = TabSheetParameter->findChild<QLabel *>(QStringLiteral("Label42"));
    if (!l42 || !UpDown[1] || !UpDown[2])
        return;
    // Each spinner stands at the start of a run of blanks, whatever the language's words; the
    // places are design places, so that the proportional scaling keeps them.
    const QString text = l42->text();
    const QFontMetrics fm = designMetrics(l42);
    const QRect labelDesign = l42->property(kDesignGeometry).isValid()
                                  ? l42->property(kDesignGeometry).toRect()
                                  : l42->geometry();
    const double factor = scaleOf(l42);
    int from = 0;
    for (QSpinBox *spinner : {UpDown[1], UpDown[2]}) {
        // Each spinner is placed one blank into the next run of two or more blanks. In the
        // built-in text the first run starts at index 14, right after "Quersummen von", so UpDown1
        // goes to label x + advance("Quersummen von ") + 2. If there are fewer than two runs, the
        // remaining spinners keep their current place.
        const qsizetype gap = text.indexOf(QLatin1String("  "), from);
        if (gap < 0)
            return;
        moveToDesignX(spinner, labelDesign.x() + fm.horizontalAdvance(text.left(gap + 1)) + 2, 0,
                      factor);
        // Skips the whole run of blanks, so the next search starts at the following word ("bis")
        // and finds the second gap.
        from = int(gap);
        while (from < text.size() && text.at(from) == QLatin1Char(' '))
            ++from;
    }
}

// Uses isHidden, not isVisible. readSettings switches the list view on before the window is shown,
// while every child still counts as not visible, and FormCreate checks listMode right after.
bool TForm1::listMode() const { return Gewinnzahlen && !Gewinnzahlen->isHidden(); }

// Shows or hides the list, its winnings column and its edit button together. Raising puts them
// over the tip rows, which share their parent.
void TForm1::setListMode(bool on)
{
    Gewinnzahlen->setVisible(on);
    Gewinne->setVisible(on);
    SpeedButton28->setVisible(on);
    if (on) {
        Gewinnzahlen->raise();
        Gewinne->raise();
        SpeedButton28->raise();
    }
}

// Any panel index other than 0 or 1 is ignored.
void TForm1::setStatusText(int panel, const QString &text)
{
    if (panel >= 0 && panel < 2)
        StatusPanel[panel]->setText(text);
}

// Any panel index other than 0 or 1 gives an empty string.
QString TForm1::statusText(int panel) const
{
    return panel >= 0 && panel < 2 ? StatusPanel[panel]->text() : QString();
}

// ---- proportional scaling ----

namespace {

// With apply false it only records, and only the first time; the font property marks a widget as
// recorded. With apply true it sets the font to design size × factor and, if geometry is set, the
// rectangle to design × factor rounded. For example, (112, 69, 25, 17) × 1.2 becomes (134, 83, 30,
// 20).
void scaleOne(QWidget *w, double factor, bool geometry, bool apply)
{
    if (!w->property(kDesignFont).isValid()) {
        w->setProperty(kDesignGeometry, w->geometry());
        w->setProperty(kDesignFont, w->font().pointSizeF());
    }
    if (!apply)
        return;
    const double size = w->property(kDesignFont).toDouble();
    // A font set in pixels reports a point size of −1; such fonts are left unscaled.
    if (size > 0) {
        QFont f = w->font();
        f.setPointSizeF(size * factor);
        w->setFont(f);
    }
    if (geometry) {
        const QRect r = w->property(kDesignGeometry).toRect();
        w->setGeometry(int(std::nearbyint(r.x() * factor)), int(std::nearbyint(r.y() * factor)),
                       int(std::nearbyint(r.width() * factor)),
                       int(std::nearbyint(r.height() * factor)));
    }
}

// Compares exact meta-objects, so only plain QWidget and QFrame count, plus group boxes. QLabel
// and the list widgets also derive from QFrame but are not entered, so their inner parts are never
// scaled.
bool isContainer(const QWidget *w)
{
    const QMetaObject *m = w->metaObject();
    return m == &QWidget::staticMetaObject || m == &QFrame::staticMetaObject
           || qobject_cast<const QGroupBox *>(w);
}

// Geometry is scaled only under a parent without a layout; where a layout places the children,
// only their fonts change. Child windows are skipped because dialogs are scaled by their own
// calls.
void scaleChildren(QWidget *container, double factor, bool apply)
{
    const bool placedByHand = container->layout() == nullptr;
    for (QObject *o : container->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (!w || w->isWindow())
            continue;
        scaleOne(w, factor, placedByHand, apply);
        // The pages sit in the tab widget's internal stack, not among its direct children, so they
        // are reached through widget(i).
        if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                scaleChildren(tabs->widget(i), factor, apply);
        } else if (isContainer(w)) {
            scaleChildren(w, factor, apply);
        }
    }
}
} // namespace

// The check !(factor > 0) rejects zero, negative and NaN factors as well as a null root. The
// root's font is scaled but its position is not; its size changes only when resizeRoot is set.
void scaleWidgetTree(QWidget *root, double factor, bool resizeRoot)
{
    if (!root || !(factor > 0))
        return;
    // The design values of the whole tree are taken before any font changes, since a
    // parent's new font would otherwise reach the children first.
    for (bool apply : {false, true}) {
        // On the first call the recording pass captures the whole tree. On later calls it records
        // only widgets that appeared since.
        scaleOne(root, factor, false, apply);
        if (auto *tabs = qobject_cast<QTabWidget *>(root)) {
            for (int i = 0; i < tabs->count(); ++i)
                scaleChildren(tabs->widget(i), factor, apply);
        } else {
            scaleChildren(root, factor, apply);
        }
    }
    // Dialogs are resized from their design size. The main window passes false, because its size
    // is the one the user just set.
    if (resizeRoot) {
        const QRect r = root->property(kDesignGeometry).toRect();
        root->resize(int(std::nearbyint(r.width() * factor)),
                     int(std::nearbyint(r.height() * factor)));
    }
}

namespace {

// Runs a function once, after the first paint of the watched window has finished.
class AfterFirstPaint : public QObject {
public:
    // Parented to the window, so it is destroyed with it even if no paint ever arrives.
    AfterFirstPaint(QWidget *window, std::function<void()> then)
        : QObject(window), m_then(std::move(then))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The call is queued so the function runs from the event loop after this paint has
        // finished, not inside it. Removing the filter stops later paints from reaching it.
        if (event->type() == QEvent::Paint && m_then) {
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // m_then is moved out and cleared before the call, so the function runs at
                    // most once. deleteLater takes effect only back in the event loop, after
                    // then() returns.
                    const std::function<void()> then = std::move(m_then);
                    m_then = nullptr;
                    deleteLater();
                    then();
                },
                Qt::QueuedConnection);
        }
        // Returning false lets the paint proceed as usual.
        return false;
    }

private:
    std::function<void()> m_then;
};

} // namespace

// Only stores the function; showEvent decides when it runs.
void TForm1::createDialogsAfterFirstPaint(std::function<void()> createDialogs)
{
    m_createDialogs = std::move(createDialogs);
}

// Only the first show does start-up work. With dialogs pending they are built after the first
// paint and FormShow follows them. Otherwise FormShow is queued.
void TForm1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        // Scales from the design height to the size readSettings restored. For example, a stored
        // height of 1.25 × the design height gives factor 1.25. On the pending-dialogs path the
        // dialog pointers are still null here, so the null-root check skips them. Form9 being null
        // sets m_dialogsMissedResize, so runDeferredStartup scales it later.
        FormResize(this);
        if (m_createDialogs) {
            // The window is painted first; the hidden dialogs, then FormShow, follow.
            new AfterFirstPaint(this, [this] {
                const std::function<void()> create = std::move(m_createDialogs);
                m_createDialogs = nullptr;
                create();
                FormShow(this);
            });
            return;
        }
        // Runs right after the window is on screen, so that a message box of the shown draw
        // or of the download appears over a painted window.
        QMetaObject::invokeMethod(
            this, [this] { FormShow(this); }, Qt::QueuedConnection);
    }
}

// Resizes before the first show, including those in the constructor and readSettings, are ignored,
// so Groesse still holds the design height when showEvent scales for the first time.
void TForm1::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (m_shownOnce)
        FormResize(this);
}

// m_closing makes FormClose, which saves settings and may ask a question, run at most once even if
// close events repeat.
void TForm1::closeEvent(QCloseEvent *event)
{
    if (!m_closing) {
        m_closing = true;
        FormClose(this);
    }
    QMainWindow::closeEvent(event);
}

} // namespace pelkarun
