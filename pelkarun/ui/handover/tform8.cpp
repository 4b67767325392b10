/*
 * Builds the slip-print layout dialog: four tabs of settings (block layout, number-block cells,
 * euro-block cells, tip text) beside a print preview. The dialog owns a high-resolution, full-page
 * printer, which the preview draws on through paintPreview. It also holds print and page-setup
 * callbacks that open the slip dialogs on the current report's paper. The preview grids follow the
 * spinners and check boxes through CheckBox1Click. Button1Click runs once at the end of
 * construction. Non-spontaneous shows run FormShow, and every done() runs FormClose before the
 * dialog closes.
 */
#include "pelkarun/ui/handover/tform8.h"

#include "pelkarun/ui/handover/pathedit.h"
#include "pelkarun/ui/handover/slipdialogs.h"
#include "pelkarun/ui/handover/slippainter.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelkarun {

namespace {

// The 80-pixel maximum width keeps the short number fields narrow inside the group grids.
QLineEdit *lineEdit(const char *name, const QString &text)
{
    auto *e = new QLineEdit(text);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaximumWidth(80);
    return e;
}

// A spinner whose edit carries the edit's name, as the spinner and its edit belong together.
QSpinBox *spinner(const char *name, const char *editName, int low, int high, int value,
                  QLineEdit **edit)
{
    auto *s = new QSpinBox;
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(low, high);
    s->setValue(value);
    s->setMaximumWidth(80);
    *edit = s->findChild<QLineEdit *>();
    (*edit)->setObjectName(QString::fromLatin1(editName));
    return s;
}

// Builds a read-only preview table with no headers, scroll bars, editing, selection or focus, and
// a 6-point font; the cells are sized elsewhere.
QTableWidget *previewGrid(const char *name)
{
    auto *g = new QTableWidget;
    g->setObjectName(QString::fromLatin1(name));
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionMode(QAbstractItemView::NoSelection);
    g->setFocusPolicy(Qt::NoFocus);
    // Cells are as small as the slip's cells; two digits must still fit.
    g->setTextElideMode(Qt::ElideNone);
    g->setWordWrap(false);
    g->setStyleSheet(QStringLiteral("QTableWidget::item { padding: 0px; }"));
    QFont f = g->font();
    f.setPointSize(6);
    g->setFont(f);
    return g;
}

// Each row places its caption in column 0 and its widget in column 1. The stretch on the empty
// column 2 pushes both to the left.
QGroupBox *group(const QString &title, const QList<QPair<QString, QWidget *>> &rows)
{
    auto *box = new QGroupBox(title);
    auto *grid = new QGridLayout(box);
    int r = 0;
    for (const auto &[caption, widget] : rows) {
        grid->addWidget(new QLabel(caption), r, 0);
        grid->addWidget(widget, r, 1);
        ++r;
    }
    grid->setColumnStretch(2, 1);
    return box;
}

} // namespace

// The printer must exist before buildControls, because the preview widget is built on it.
TForm8::TForm8(QWidget *parent)
    : QDialog(parent), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("Form8"));
    setWindowTitle(QStringLiteral("Positionierung des Scheindruckes"));
    // Full page puts the painter's origin at the paper's corner, which matches the zero margins
    // from slipPageLayout.
    m_printer->setFullPage(true);
    m_printer->setDocName(QStringLiteral("Spielschein"));
    // The callbacks read m_report when they are called, so they open on the paper of whatever
    // report is loaded at that time.
    printDialog = [this](QPrinter *p) {
        return execSlipPrintDialog(p, slipPageLayout(m_report.page()), this);
    };
    pageSetupDialog = [this](QPrinter *p) {
        return execSlipPageSetupDialog(p, slipPageLayout(m_report.page()), this);
    };
    // Runs after the printer and the callbacks are set up.
    buildControls();
    resize(980, 680);
}

// Defaulted here, where QPrinter is a complete type, which std::unique_ptr<QPrinter> needs in
// order to delete it.
TForm8::~TForm8() = default;

void TForm8::buildControls()
{
    PageControl1 = new QTabWidget;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    // Tab "Spielschein": blocks of the slip, the first cell, the mark, template and picture.
    auto *slip = new QWidget;
    slip->setObjectName(QStringLiteral("TabSheet1"));
    // The slip's block grid has rows and columns from 1 to 10, starting at 5 rows by 2 columns.
    UpDown5 = spinner("UpDown5", "Edit7", 1, 10, 5, &Edit7);
    UpDown6 = spinner("UpDown6", "Edit8", 1, 10, 2, &Edit8);
    Edit3 = lineEdit("Edit3", QStringLiteral("5"));
    Edit4 = lineEdit("Edit4", QStringLiteral("5"));
    Edit17 = lineEdit("Edit17", QStringLiteral("5"));
    Edit16 = lineEdit("Edit16", QStringLiteral("5"));
    // The mark text starts as "x"; its size ranges from 3 to 10 to 16, starting at 10.
    Zeichen = lineEdit("Zeichen", QStringLiteral("x"));
    fontsize = spinner("fontsize", "Edit14", 3, 16, 10, &Edit14);
    // Starts with the same template name that SpeedButton27Click sets before opening the dialog.
    Reportvorlage = new PathLineEdit(QStringLiteral("PN_Sachsen.fr3"));
    Reportvorlage->setObjectName(QStringLiteral("Reportvorlage"));
    SpeedButton1 = new QToolButton;
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("…"));
    BackImage = new PathLineEdit;
    BackImage->setObjectName(QStringLiteral("BackImage"));
    SpeedButton2 = new QToolButton;
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setText(QStringLiteral("…"));
    StringGrid1 = previewGrid("StringGrid1");
    Label18 = new QLabel(QStringLiteral("Diese Funktion ist noch in der Testphase. Teilen Sie mir "
                                        "gern Ihre Erfahrungen mit oder Schicken Sie mir "
                                        "einen EuroJackpot Schein aus Ihrem Land."));
    Label18->setObjectName(QStringLiteral("Label18"));
    Label18->setWordWrap(true);
    {
        auto *v = new QVBoxLayout(slip);
        auto *top = new QHBoxLayout;
        top->addWidget(
            group(QStringLiteral("Blockverteilung"),
                  {{QStringLiteral("Zeilen:"), UpDown5}, {QStringLiteral("Spalten:"), UpDown6}}));
        top->addWidget(
            group(QStringLiteral("Blockabstand:"),
                  {{QStringLiteral("Höhe"), Edit3}, {QStringLiteral("Breite:"), Edit4}}));
        top->addWidget(group(QStringLiteral("1.Block 1.Zahl"),
                             {{QStringLiteral("Top"), Edit17}, {QStringLiteral("Left:"), Edit16}}));
        v->addLayout(top);
        auto *mark = new QHBoxLayout;
        mark->addWidget(new QLabel(QStringLiteral("Zeichen:")));
        mark->addWidget(Zeichen);
        mark->addWidget(new QLabel(QStringLiteral("Größe:")));
        mark->addWidget(fontsize);
        mark->addStretch(1);
        v->addLayout(mark);
        v->addWidget(new QLabel(QStringLiteral("Fast Report Datei (*.fr3)")));
        auto *file = new QHBoxLayout;
        file->addWidget(Reportvorlage);
        file->addWidget(SpeedButton1);
        v->addLayout(file);
        v->addWidget(new QLabel(QStringLiteral("Hintergrund Bild (*.png)")));
        auto *picture = new QHBoxLayout;
        picture->addWidget(BackImage);
        picture->addWidget(SpeedButton2);
        v->addLayout(picture);
        v->addWidget(StringGrid1, 0, Qt::AlignLeft);
        v->addWidget(Label18);
        v->addStretch(1);
    }
    PageControl1->addTab(slip, QStringLiteral("Spielschein"));

    // Tab "Zahlenfeld": the cells of a number block.
    auto *numbers = new QWidget;
    numbers->setObjectName(QStringLiteral("TabSheet2"));
    // The number block starts at 5 rows by 10 columns, which gives 50 cells, each spinner ranging
    // from 1 to 50.
    UpDown1 = spinner("UpDown1", "Edit5", 1, 50, 5, &Edit5);
    UpDown2 = spinner("UpDown2", "Edit6", 1, 50, 10, &Edit6);
    Edit1 = lineEdit("Edit1", QStringLiteral("14"));
    Edit2 = lineEdit("Edit2", QStringLiteral("14"));
    CheckBox1 = new QCheckBox(QStringLiteral("Zahlen Horizontal"));
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);
    CheckBox2 = new QCheckBox(QStringLiteral("unten Beginnen"));
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    DrawGrid1 = previewGrid("DrawGrid1");
    {
        auto *v = new QVBoxLayout(numbers);
        auto *top = new QHBoxLayout;
        top->addWidget(
            group(QStringLiteral("Zahlenblock"),
                  {{QStringLiteral("Zeilen:"), UpDown1}, {QStringLiteral("Spalten:"), UpDown2}}));
        top->addWidget(group(QString(), {{QStringLiteral("Feldhöhe:"), Edit1},
                                         {QStringLiteral("Feldweite:"), Edit2}}));
        v->addLayout(top);
        v->addWidget(CheckBox1);
        v->addWidget(CheckBox2);
        v->addWidget(DrawGrid1, 0, Qt::AlignLeft);
        v->addStretch(1);
    }
    PageControl1->addTab(numbers, QStringLiteral("Zahlenfeld"));

    // Tab "Eurozahlen": the cells of a euro block and where it lies in its block. Two rows of six
    // hold the euro numbers 1 to 12.
    auto *euro = new QWidget;
    euro->setObjectName(QStringLiteral("TabSheet3"));
    // The euro block starts at 2 rows by 6 columns; each spinner is limited to 1 to 11.
    UpDown7 = spinner("UpDown7", "Edit9", 1, 11, 2, &Edit9);
    UpDown8 = spinner("UpDown8", "Edit10", 1, 11, 6, &Edit10);
    Edit11 = lineEdit("Edit11", QStringLiteral("14"));
    Edit12 = lineEdit("Edit12", QStringLiteral("14"));
    // Offset and indent allow values from -1000 to 1000, so they may be negative.
    UpDown11 = spinner("UpDown11", "Edit13", -1000, 1000, 14, &Edit13);
    UpDown12 = spinner("UpDown12", "Edit15", -1000, 1000, 0, &Edit15);
    CheckBox3 = new QCheckBox(QStringLiteral("Zahlen Horizontal"));
    CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
    CheckBox3->setChecked(true);
    CheckBox4 = new QCheckBox(QStringLiteral("unten Beginnen"));
    CheckBox4->setObjectName(QStringLiteral("CheckBox4"));
    StringGrid2 = previewGrid("StringGrid2");
    {
        auto *v = new QVBoxLayout(euro);
        auto *top = new QHBoxLayout;
        top->addWidget(
            group(QStringLiteral("Zahlenblock"),
                  {{QStringLiteral("Zeilen:"), UpDown7}, {QStringLiteral("Spalten:"), UpDown8}}));
        top->addWidget(group(QString(), {{QStringLiteral("Feldhöhe:"), Edit11},
                                         {QStringLiteral("Feldweite:"), Edit12}}));
        top->addWidget(group(QString(), {{QStringLiteral("Abstand :"), UpDown11},
                                         {QStringLiteral("Einrücken:"), UpDown12}}));
        v->addLayout(top);
        v->addWidget(CheckBox3);
        v->addWidget(CheckBox4);
        v->addWidget(StringGrid2, 0, Qt::AlignLeft);
        v->addStretch(1);
    }
    PageControl1->addTab(euro, QStringLiteral("Eurozahlen"));

    auto *tips = new QWidget;
    tips->setObjectName(QStringLiteral("TabSheet4"));
    Memo1 = new QPlainTextEdit;
    Memo1->setObjectName(QStringLiteral("Memo1"));
    (new QVBoxLayout(tips))->addWidget(Memo1);
    PageControl1->addTab(tips, QStringLiteral("Zahlen"));

    // The preview renders at the dialog printer's resolution and paper. Each refresh emits
    // paintRequested, which paints through paintPreview.
    frxPreview1 = new QPrintPreviewWidget(m_printer.get());
    frxPreview1->setObjectName(QStringLiteral("frxPreview1"));
    frxPreview1->setZoomMode(QPrintPreviewWidget::FitInView);
    connect(frxPreview1, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter *p) { paintPreview(p); });

    // Turning autoDefault off keeps Enter in a field from pressing one of these buttons.
    const auto pushButton = [](const char *name, const QString &text) {
        auto *b = new QPushButton(text);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    BitBtn2 = pushButton("BitBtn2", QStringLiteral("Einstellungen einlesen"));
    Seite = pushButton("Seite", QStringLiteral("Seite"));
    BitBtn3 = pushButton("BitBtn3", QStringLiteral("Zahlen eintragen"));
    BitBtn1 = pushButton("BitBtn1", QStringLiteral("&Drucken"));
    Button1 = pushButton("Button1", QStringLiteral("Button1"));
    // Button1 stays hidden, but its handler still runs at the end of construction.
    Button1->hide();

    auto *main = new QVBoxLayout(this);
    auto *upper = new QHBoxLayout;
    // The tabs get a fixed width, and the preview takes all remaining stretch.
    PageControl1->setFixedWidth(430);
    upper->addWidget(PageControl1);
    upper->addWidget(frxPreview1, 1);
    main->addLayout(upper, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(BitBtn2);
    bottom->addWidget(Seite);
    bottom->addWidget(BitBtn3);
    bottom->addStretch(1);
    bottom->addWidget(Button1);
    bottom->addWidget(BitBtn1);
    main->addLayout(bottom);

    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(BitBtn2); });
    connect(Seite, &QPushButton::clicked, this, [this] { SeiteClick(Seite); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(BitBtn3); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(BitBtn1); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(Button1); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(SpeedButton1); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(SpeedButton2); });
    // All four check boxes share CheckBox1Click, each passing itself as the sender.
    for (QCheckBox *c : {CheckBox1, CheckBox2, CheckBox3, CheckBox4})
        connect(c, &QCheckBox::clicked, this, [this, c] { CheckBox1Click(c); });
    // The grids follow the spinners once they changed.
    for (QSpinBox *s : {UpDown1, UpDown2, UpDown7, UpDown8, UpDown11, UpDown12, UpDown5, UpDown6})
        connect(s, &QSpinBox::valueChanged, this, [this, s] { CheckBox1Click(s); });
    // Called last, once every control and connection exists.
    Button1Click(this);
}

void TForm8::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; only the dialog's own show runs FormShow.
    if (!event->spontaneous())
        FormShow(this);
}

void TForm8::done(int result)
{
    // FormClose runs on every way out, accept or reject, before the base class closes the dialog.
    FormClose(this);
    QDialog::done(result);
}

} // namespace pelkarun
