// The handlers of the print-layout dialog: layout restore and store, derivation from the template,
// typed layout, mark placement slip by slip, preview, page setup and printing.
#include "pelkarun/ui/handover/slippainter.h"
#include "pelkarun/ui/handover/tform8.h"
#include "pelkarun/ui/mainwindow/forms.h"
#include "pelkarun/ui/mainwindow/tform1.h"
#include "platform/prompter.h"
#include "platform/regional.h"
#include "platform/settings.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QImageReader>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableWidget>
#include <cmath>

namespace pelkarun {

namespace {

const QString kApplication = QStringLiteral("Pelkarun");
const QString kGroup = QStringLiteral("druck");
const QString kFallbackTemplate = QStringLiteral("schein.fr3");

// Layout values beyond this many units lie far off any paper; such a text is a typing slip.
constexpr double kMaxLayoutValue = 100000;

// Half to even at two decimals, as the edits show derived values.
double roundToHundredths(double v) { return std::nearbyint(v * 100) / 100; }

QString numberText(double v) { return platform::formatNumber(v); }

} // namespace

// Returns the main window's Home when a main window exists and its Home is non-empty; otherwise it
// returns the app-data location with a slash appended, so callers can append a bare file name
// directly.
QString TForm8::programFolder() const
{
    if (Form1 && !Form1->Home.isEmpty())
        return Form1->Home;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QLatin1Char('/');
}

// The six counts are read from the spinners on every call, so derivation, placement and the
// preview grids always use the counts currently shown, not a cached copy.
SlipGrid TForm8::grid() const
{
    SlipGrid g;
    g.blockRows = UpDown1->value();
    g.blockColumns = UpDown2->value();
    g.euroRows = UpDown7->value();
    g.euroColumns = UpDown8->value();
    g.slipRows = UpDown5->value();
    g.slipColumns = UpDown6->value();
    return g;
}

void TForm8::showError(const QString &text) { platform::prompter().error(text); }

// ---- template and picture ----

QString TForm8::resolveTemplate(const QString &name) const
{
    // The lookup order is the name as given, then its file name in the program folder, then the
    // fallback in the current folder, then the fallback in the program folder. It returns an empty
    // string when none of these is a file.
    if (!name.isEmpty() && QFileInfo(name).isFile())
        return QFileInfo(name).absoluteFilePath();
    const QString fileName = QFileInfo(name).fileName();
    if (!fileName.isEmpty() && QFileInfo(programFolder() + fileName).isFile())
        return programFolder() + fileName;
    // The shipped fallback lies in the program folder, whatever the current folder is.
    for (const QString &fallback : {kFallbackTemplate, programFolder() + kFallbackTemplate})
        if (QFileInfo(fallback).isFile())
            return QFileInfo(fallback).absoluteFilePath();
    return {};
}

// Only Load::Loaded gives true; each of the three failures shows its own message and gives false.
bool TForm8::loadTemplate(const QString &path)
{
    QString detail;
    switch (m_report.load(path, &detail)) {
    case SlipReport::Load::Loaded: return true;
    case SlipReport::Load::Missing:
        showError(
            slipmessages::kTemplateMissing.arg(path.isEmpty() ? Reportvorlage->text() : path));
        return false;
    case SlipReport::Load::Unreadable:
        showError(slipmessages::kTemplateUnreadable.arg(path, detail));
        return false;
    case SlipReport::Load::NoPage:
        showError(slipmessages::kTemplateWithoutPage.arg(path));
        return false;
    }
    // This is reached only for a Load value outside the four cases above.
    return false;
}

// A picture name that is not a file is swapped for the same file name in the program folder, or
// cleared. For example, a missing "D:/old/slip.png" becomes programFolder() + "slip.png" when that
// file exists. The edit is updated so that storeLayout saves the corrected name.
void TForm8::resolveBackground()
{
    QString name = BackImage->text();
    if (!name.isEmpty() && !QFileInfo(name).isFile()) {
        const QString inFolder = programFolder() + QFileInfo(name).fileName();
        name = QFileInfo(inFolder).isFile() ? inFolder : QString();
        BackImage->setText(name);
    }
    // Without a picture of its own the page keeps the template's.
    if (!name.isEmpty() && m_report.hasPage())
        m_report.page().backgroundPicture = QFileInfo(name).absoluteFilePath();
}

// The decoded picture is cached by path and reread only when the page's backgroundPicture changes,
// so preview repaints do not decode the file each time. A changed file under the same path is not
// reread.
const QImage &TForm8::backgroundImage()
{
    const QString path = m_report.page().backgroundPicture;
    if (path != m_backgroundPath) {
        m_backgroundPath = path;
        m_background = QImage();
        if (!path.isEmpty()) {
            QImageReader reader(path);
            m_background = reader.read(); // a damaged file gives no picture
        }
    }
    return m_background;
}

// ---- layout values ----

bool TForm8::layoutFromEdits()
{
    // Each entry ties an edit to the label used in its error message and to the SlipLayout member
    // it fills.
    struct Field {
        QLineEdit *edit;
        const char *label;
        double SlipLayout::*value;
    };
    const Field fields[] = {
        {Edit17, "Top", &SlipLayout::firstTop},
        {Edit16, "Left:", &SlipLayout::firstLeft},
        {Edit1, "Feldhöhe:", &SlipLayout::cellHeight},
        {Edit2, "Feldweite:", &SlipLayout::cellWidth},
        {Edit3, "Höhe", &SlipLayout::blockTop},
        {Edit4, "Breite:", &SlipLayout::blockLeft},
        {Edit12, "Feldweite:", &SlipLayout::euroWidth},
        {Edit11, "Feldhöhe:", &SlipLayout::euroHeight},
    };
    // The fields are parsed into a copy, so one bad edit leaves layout exactly as it was: every
    // field is taken, or none is.
    SlipLayout l = layout;
    for (const Field &f : fields) {
        const auto v = platform::parseNumber(f.edit->text());
        // Unparseable text, NaN or infinity, and magnitudes above 100000 are all rejected. For
        // example, "1e9" stops the parse at that field with a message.
        if (!v || !std::isfinite(*v) || std::abs(*v) > kMaxLayoutValue) {
            showError(slipmessages::kNotANumber.arg(QString::fromUtf8(f.label), f.edit->text()));
            return false;
        }
        l.*f.value = *v;
    }
    // The euro offsets come from the spinners, so they are always whole units.
    l.euroLeft = UpDown12->value();
    l.euroTop = UpDown11->value();
    layout = l;
    return true;
}

void TForm8::showLayoutInEdits()
{
    // Values are shown rounded to two decimals. For example, 2.125 becomes 212.5, nearbyint rounds
    // that to 212 under the default mode, and the edit shows 2.12. The next layoutFromEdits then
    // reads back 2.12, not 2.125.
    Edit17->setText(numberText(roundToHundredths(layout.firstTop)));
    Edit16->setText(numberText(roundToHundredths(layout.firstLeft)));
    Edit1->setText(numberText(roundToHundredths(layout.cellHeight)));
    Edit2->setText(numberText(roundToHundredths(layout.cellWidth)));
    Edit3->setText(numberText(roundToHundredths(layout.blockTop)));
    Edit4->setText(numberText(roundToHundredths(layout.blockLeft)));
    Edit12->setText(numberText(roundToHundredths(layout.euroWidth)));
    Edit11->setText(numberText(roundToHundredths(layout.euroHeight)));
    // The spinners take whole units; the fields keep the exact values until the next restore.
    UpDown12->setValue(int(platform::roundHalfEven(layout.euroLeft)));
    UpDown11->setValue(int(platform::roundHalfEven(layout.euroTop)));
}

// ---- show and close ----

void TForm8::FormShow(QObject *)
{
    // Placement during the show is preview-only, so restoreLayout's Tippsetzen call stops after
    // the first slip and asks nothing.
    oeffnen = true;
    Memo1->setPlainText(normaliseSlipText(Memo1->toPlainText()));
    restoreLayout();
    // The euro grid numbers up to the euro numbers of this print.
    Button1Click(this);
}

void TForm8::restoreLayout()
{
    // Without a stored group, the layout is derived from the template instead, and no stored value
    // is read.
    if (!platform::SettingsStore(kApplication).raw().childGroups().contains(kGroup)) {
        BitBtn2Click(this);
        return;
    }
    platform::SettingsStore s(kApplication, kGroup);
    const QList<QPair<QString, QCheckBox *>> checks = {{QStringLiteral("Checkbox1"), CheckBox1},
                                                       {QStringLiteral("Checkbox2"), CheckBox2},
                                                       {QStringLiteral("Checkbox3"), CheckBox3},
                                                       {QStringLiteral("Checkbox4"), CheckBox4}};
    // Only keys present in the settings override a control; absent keys leave the control's
    // current value.
    for (const auto &[name, box] : checks)
        if (const auto v = s.readBool(name))
            box->setChecked(*v);
    const QList<QPair<QString, QLineEdit *>> texts = {
        {QStringLiteral("AnfangTop"), Edit17}, {QStringLiteral("Anfangleft"), Edit16},
        {QStringLiteral("Hoehe"), Edit1},      {QStringLiteral("Breite"), Edit2},
        {QStringLiteral("BlockTop"), Edit3},   {QStringLiteral("BlockLeft"), Edit4},
        {QStringLiteral("EuroBreit"), Edit12}, {QStringLiteral("EuroHoch"), Edit11},
        {QStringLiteral("Zeichen"), Zeichen}};
    for (const auto &[name, edit] : texts)
        if (const auto v = s.readString(name))
            edit->setText(*v);
    const QList<QPair<QString, QSpinBox *>> spinners = {
        {QStringLiteral("EuroLeft"), UpDown12},   {QStringLiteral("EuroTop"), UpDown11},
        {QStringLiteral("BlockZeilen"), UpDown1}, {QStringLiteral("BlockSpalten"), UpDown2},
        {QStringLiteral("EuroZeilen"), UpDown7},  {QStringLiteral("EuroSpalten"), UpDown8},
        {QStringLiteral("Zeilen"), UpDown5},      {QStringLiteral("Spalten"), UpDown6},
        {QStringLiteral("FontSize"), fontsize}};
    for (const auto &[name, spin] : spinners)
        if (const auto v = s.readInt(name))
            spin->setValue(*v); // out-of-range values are clamped, as the spinner does
    // The restored edits are parsed before any template is loaded. A stored text that is no number
    // ends the restore here, without template, preview or placement.
    if (!layoutFromEdits())
        return;

    if (const auto v = s.readString(QStringLiteral("Reportvorlage")))
        Reportvorlage->setText(v->isEmpty() ? kFallbackTemplate : *v);
    const QString path = resolveTemplate(Reportvorlage->text());
    // The preview is still refreshed when the template fails to load, but the picture, paper
    // values and placement are skipped.
    if (!loadTemplate(path)) {
        refreshPreview();
        return;
    }
    if (const auto v = s.readString(QStringLiteral("BackImage")))
        BackImage->setText(*v);
    resolveBackground();

    if (m_report.hasPage()) {
        SlipPage &page = m_report.page();
        // Values out of any paper's range are left as the template has them.
        const auto millimetres = [&s](const QString &name) -> std::optional<double> {
            const auto text = s.readString(name);
            const auto v = text ? platform::parseNumber(*text) : std::nullopt;
            // Accepts only values from 1 to 10000 millimetres; anything else, including
            // unparseable text, leaves the template's value.
            return v && *v >= 1 && *v <= 10000 ? v : std::nullopt;
        };
        if (const auto code = s.readString(QStringLiteral("PaperSize")))
            if (const auto v = platform::parseInt(*code); v && *v >= 0)
                page.paperSize = *v;
        // storeLayout writes 2 for landscape and 1 for portrait; any stored value other than 1 is
        // read as landscape.
        if (const auto v = s.readInt(QStringLiteral("PaperOr")))
            page.setLandscape(*v != 1);
        if (const auto v = millimetres(QStringLiteral("PaperHeight")))
            page.paperHeight = *v;
        if (const auto v = millimetres(QStringLiteral("PaperWidth")))
            page.paperWidth = *v;
    }
    // The preview is refreshed before placement so that it reflects the paper values just applied;
    // Tippsetzen refreshes it again after placing.
    refreshPreview();
    Tippsetzen();
}

void TForm8::FormClose(QObject *) { storeLayout(); }

// The edits are stored as typed text, not as the parsed layout, so restoreLayout parses them again
// and the same validation applies. The paper values are written only when a template page is
// loaded.
void TForm8::storeLayout()
{
    platform::SettingsStore s(kApplication, kGroup);
    s.writeBool(QStringLiteral("Checkbox1"), CheckBox1->isChecked());
    s.writeBool(QStringLiteral("Checkbox2"), CheckBox2->isChecked());
    s.writeBool(QStringLiteral("Checkbox3"), CheckBox3->isChecked());
    s.writeBool(QStringLiteral("Checkbox4"), CheckBox4->isChecked());
    s.writeString(QStringLiteral("AnfangTop"), Edit17->text());
    s.writeString(QStringLiteral("Anfangleft"), Edit16->text());
    s.writeString(QStringLiteral("Hoehe"), Edit1->text());
    s.writeString(QStringLiteral("Breite"), Edit2->text());
    s.writeString(QStringLiteral("BlockTop"), Edit3->text());
    s.writeString(QStringLiteral("BlockLeft"), Edit4->text());
    s.writeInt(QStringLiteral("EuroLeft"), UpDown12->value());
    s.writeInt(QStringLiteral("EuroTop"), UpDown11->value());
    s.writeInt(QStringLiteral("BlockZeilen"), UpDown1->value());
    s.writeInt(QStringLiteral("BlockSpalten"), UpDown2->value());
    s.writeString(QStringLiteral("EuroBreit"), Edit12->text());
    s.writeString(QStringLiteral("EuroHoch"), Edit11->text());
    s.writeInt(QStringLiteral("EuroZeilen"), UpDown7->value());
    s.writeInt(QStringLiteral("EuroSpalten"), UpDown8->value());
    s.writeInt(QStringLiteral("Zeilen"), UpDown5->value());
    s.writeInt(QStringLiteral("Spalten"), UpDown6->value());
    s.writeString(QStringLiteral("Reportvorlage"), Reportvorlage->text());
    s.writeString(QStringLiteral("BackImage"), BackImage->text());
    s.writeInt(QStringLiteral("FontSize"), fontsize->value());
    s.writeString(QStringLiteral("Zeichen"), Zeichen->text());
    if (m_report.hasPage()) {
        const SlipPage &page = m_report.page();
        s.writeString(QStringLiteral("PaperSize"), QString::number(page.paperSize));
        s.writeString(QStringLiteral("PaperHeight"), numberText(page.paperHeight));
        s.writeString(QStringLiteral("PaperWidth"), numberText(page.paperWidth));
        s.writeInt(QStringLiteral("PaperOr"), page.landscape ? 2 : 1);
    }
    // Flushes the settings immediately rather than waiting for the store to be destroyed.
    s.sync();
}

// ---- buttons ----

void TForm8::BitBtn2Click(QObject *)
{
    // Deriving the layout is a preview placement as well: only the first slip is placed and
    // nothing is asked.
    oeffnen = true;
    const QString path = resolveTemplate(Reportvorlage->text());
    // The edit receives the resolved absolute path, so the stored setting points at the file
    // actually loaded.
    if (!path.isEmpty())
        Reportvorlage->setText(path);
    if (!loadTemplate(path)) {
        refreshPreview();
        return;
    }
    resolveBackground();
    QString missing;
    // Derivation needs the grid counts and the template's reference views; on failure, missing
    // names the view that was not found.
    const auto derived = deriveSlipLayout(m_report, grid(), &missing);
    if (!derived) {
        refreshPreview();
        showError(slipmessages::kMissingReferenceView.arg(path, missing));
        return;
    }
    // The derived layout replaces every value, including typed ones; the edits then show it
    // rounded to two decimals.
    layout = *derived;
    showLayoutInEdits();
    Tippsetzen();
    refreshPreview();
}

void TForm8::BitBtn3Click(QObject *)
{
    // With oeffnen false, the placement does not stop after the first slip and may offer slips for
    // printing through offerSlip.
    oeffnen = false;
    if (!layoutFromEdits())
        return;
    Tippsetzen();
    refreshPreview();
}

void TForm8::BitBtn1Click(QObject *)
{
    // As with BitBtn3Click, the placement is not preview-only here, so slips may be offered for
    // printing along the way.
    oeffnen = false;
    const bool placed = Tippsetzen();
    refreshPreview();
    // A slip whose placement stopped would print a wrong tip; the dialog stays for a correction.
    if (!placed)
        return;
    // The dialog closes with kIgnoreResult even when the print dialog was cancelled, because the
    // result of printShownSlip is not checked.
    printShownSlip();
    done(kIgnoreResult);
}

void TForm8::SeiteClick(QObject *)
{
    // The printer starts from the page's own layout. Nothing changes when no dialog function is
    // set or the user cancels. An accepted layout is copied back into the page.
    m_printer->setPageLayout(slipPageLayout(m_report.page()));
    if (!pageSetupDialog || !pageSetupDialog(m_printer.get()))
        return;
    takePageLayout(m_printer->pageLayout(), m_report.page());
    refreshPreview();
}

void TForm8::SpeedButton1Click(QObject *)
{
    platform::FileDialogRequest request;
    request.directory = programFolder();
    request.filter = QStringLiteral("Fast Report (*.fr3)");
    request.defaultSuffix = QStringLiteral("fr3");
    // Only the edit text changes; the chosen template is loaded later, by "Einstellungen einlesen"
    // or on the next restore.
    const QString chosen = platform::prompter().openFile(request);
    if (!chosen.isEmpty())
        Reportvorlage->setText(chosen);
}

void TForm8::SpeedButton2Click(QObject *)
{
    platform::FileDialogRequest request;
    request.directory = programFolder();
    request.filter = QStringLiteral("Bilddatei (*.png);;Bilddatei (*.jpg)");
    request.defaultSuffix = QStringLiteral("png");
    const QString chosen = platform::prompter().openFile(request);
    // Only the edit text changes; resolveBackground moves it into the page on the next template
    // load.
    if (!chosen.isEmpty())
        BackImage->setText(chosen);
}

// ---- placement, preview, printing ----

bool TForm8::Tippsetzen()
{
    const QStringList lines = slipTipLines(Memo1->toPlainText());
    // With no tip lines, nothing is placed, the preview is not refreshed, and the result counts as
    // success.
    if (lines.isEmpty())
        return true;
    SlipMarkStyle style;
    style.text = Zeichen->text();
    style.fontSize = fontsize->value();
    const SlipTipLimits limits{MaxZahl, MaxEuroZahl};
    // Refreshes the preview first, so the question concerns the slip being shown, and prints only
    // on Yes.
    const auto offerSlip = [this] {
        refreshPreview();
        if (platform::prompter().ask(slipmessages::kPrintCaption, slipmessages::kPrintQuestion,
                                     platform::Yes | platform::No, platform::Icon::Question)
            == platform::Yes)
            printShownSlip();
    };
    const SlipPlacement placed =
        placeSlipTips(m_report, lines, grid(), layout, style, limits, oeffnen, offerSlip);
    refreshPreview();
    // A stopped placement shows its error and returns false, which keeps the dialog open in
    // BitBtn1Click.
    if (placed.end == SlipPlacement::End::Stopped) {
        showError(placed.error);
        return false;
    }
    return true;
}

void TForm8::refreshPreview()
{
    // The preview uses a full-page printer with the page's layout, the same settings
    // printShownSlip applies before printing.
    m_printer->setFullPage(true);
    m_printer->setPageLayout(slipPageLayout(m_report.page()));
    frxPreview1->updatePreview();
}

// The preview always draws the background picture, unlike the real print, which draws it only on
// plain-paper templates.
void TForm8::paintPreview(QPrinter *printer)
{
    QPainter painter(printer);
    paintSlipPage(painter, m_report, backgroundImage());
}

// Returns false when no print dialog function is set, when the user cancels, or when the painter
// cannot start on the printer. slipsPrinted counts only slips that were actually painted.
bool TForm8::printShownSlip()
{
    m_printer->setFullPage(true);
    m_printer->setPageLayout(slipPageLayout(m_report.page()));
    if (!printDialog || !printDialog(m_printer.get()))
        return false;
    QPainter painter;
    if (!painter.begin(m_printer.get())) {
        showError(slipmessages::kPrinterFailed);
        return false;
    }
    // The real slip carries its picture already: only a plain-paper template prints it.
    paintSlipPage(painter, m_report, m_report.page().plainPaper ? backgroundImage() : QImage());
    painter.end();
    ++slipsPrinted;
    return true;
}

// ---- preview grids ----

void TForm8::CheckBox1Click(QObject *)
{
    // The number grid is resized to the current spinner counts, then all three grids are rebuilt.
    DrawGrid1->setRowCount(UpDown1->value());
    DrawGrid1->setColumnCount(UpDown2->value());
    Button1Click(this);
}

void TForm8::Button1Click(QObject *)
{
    // Cell sizes in pixels from the layout edits; an edit that is no number keeps the size.
    const auto pixels = [](const QLineEdit *e, int fallback) {
        const auto v = platform::parseNumber(e->text());
        return v && std::isfinite(*v) ? std::clamp(int(platform::roundHalfEven(*v)), 4, 200)
                                      : fallback;
    };
    const auto fill = [](QTableWidget *g, int rows, int columns, int width, int height,
                         const std::vector<std::vector<int>> &numbers) {
        g->setRowCount(rows);
        g->setColumnCount(columns);
        g->horizontalHeader()->setMinimumSectionSize(1);
        g->verticalHeader()->setMinimumSectionSize(1);
        g->horizontalHeader()->setDefaultSectionSize(width);
        g->verticalHeader()->setDefaultSectionSize(height);
        for (int c = 0; c < columns; ++c)
            g->setColumnWidth(c, width);
        for (int r = 0; r < rows; ++r)
            g->setRowHeight(r, height);
        // The grid is fixed to its cells plus a 20-pixel margin. For example, 10 columns of 12
        // pixels give a width of 140.
        g->setFixedSize(width * columns + 20, height * rows + 20);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                // An empty numbering leaves every cell blank. Otherwise it must hold at least rows
                // by columns entries.
                const int n = numbers.empty() ? 0 : numbers[size_t(r)][size_t(c)];
                // Zero or negative numbers leave their cell blank.
                auto *item = new QTableWidgetItem(n > 0 ? QString::number(n) : QString());
                item->setTextAlignment(Qt::AlignCenter);
                g->setItem(r, c, item);
            }
    };
    const int rows = UpDown1->value();
    const int columns = UpDown2->value();
    fill(DrawGrid1, rows, columns,
         pixels(Edit2, DrawGrid1->horizontalHeader()->defaultSectionSize()),
         pixels(Edit1, DrawGrid1->verticalHeader()->defaultSectionSize()),
         slipGridNumbering(rows, columns, MaxZahl, CheckBox1->isChecked(), CheckBox2->isChecked()));
    // The slip grid draws each block as 3 pixels per field cell, at least 4. For example, 7 cells
    // across give blocks 21 pixels wide.
    fill(StringGrid1, UpDown5->value(), UpDown6->value(), std::max(UpDown2->value() * 3, 4),
         std::max(UpDown1->value() * 3, 4), {});
    const int euroRows = UpDown7->value();
    const int euroColumns = UpDown8->value();
    // The euro grid is numbered up to MaxEuroZahl, which is why FormShow rebuilds the grids on
    // every show.
    fill(StringGrid2, euroRows, euroColumns,
         pixels(Edit12, StringGrid2->horizontalHeader()->defaultSectionSize()),
         pixels(Edit11, StringGrid2->verticalHeader()->defaultSectionSize()),
         slipGridNumbering(euroRows, euroColumns, MaxEuroZahl, CheckBox3->isChecked(),
                           CheckBox4->isChecked()));
}

} // namespace pelkarun
