// The paper-slip print from the main window: the tip file, the print-layout dialog with its layout
// derivation, typed layout, stored layout, placement slip by slip, and printing to PDF.
#include "support/waiting.h"
#include "tests/pelkarun/support.h"

#include "pelkarun/core/handover/slipplacement.h"
#include "pelkarun/ui/handover/pathedit.h"
#include "pelkarun/ui/handover/tform8.h"
#include "pelkarun/ui/handover/tzcrform.h"
#include "pelkarun/ui/mainwindow/forms.h"
#include "pelkarun/ui/mainwindow/startup.h"
#include "pelkarun/ui/mainwindow/tform1.h"
#include "platform/prompter.h"
#include "platform/secretstore.h"
#include "platform/shell.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <functional>

using namespace pelkarun;

namespace {

// One word of pdftotext's bounding-box output. The box is built from the reported xMin/yMin and
// xMax/yMax corners, so it is in the same point units as the page size.
struct PdfWord {
    QString text;
    QRectF box; // points
};

// One page of that output. Its words are kept in the order pdftotext lists them.
struct PdfPage {
    QSizeF size; // points
    QList<PdfWord> words;
};

// The words of a PDF with their boxes, as pdftotext -bbox reports them; empty when unavailable.
QList<PdfPage> pdfWords(const QString &pdf)
{
    // Runs pdftotext with "-" as the output file, so the HTML arrives on standard output. A
    // missing tool, a timeout after 30 s or a non-zero exit all give an empty list, just as a PDF
    // with no pages would.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    QList<PdfPage> pages;
    // A single alternation matches both page tags and word tags, so a global match walks them in
    // document order. Groups 1-2 come from a page tag and groups 3-7 from a word tag.
    static const QRegularExpression tag(QStringLiteral(
        R"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // A non-empty group 1 can only come from the page branch, and it starts a new page. Each
        // later word is added to that page until the next page tag.
        if (!m.captured(1).isEmpty()) {
            pages.append({QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()), {}});
        } else if (!pages.isEmpty()) {
            const QPointF a(m.captured(3).toDouble(), m.captured(4).toDouble());
            const QPointF b(m.captured(5).toDouble(), m.captured(6).toDouble());
            // The word text is taken exactly as captured between the tags. Callers compare it with
            // plain strings such as "x".
            pages.last().words.append({m.captured(7), QRectF(a, b)});
        }
    }
    return pages;
}

// Counts exact, case-sensitive matches of text across every page. It returns 0 for an empty page
// list, so an unreadable PDF also counts no marks.
int countWords(const QList<PdfPage> &pages, const QString &text)
{
    int n = 0;
    for (const PdfPage &page : pages)
        for (const PdfWord &w : page.words)
            n += w.text == text ? 1 : 0;
    return n;
}

bool havePdfToText()
{
    // Looks the tool up on PATH only. Tests that call this skip or leave out their PDF checks
    // instead of failing when poppler-utils is absent.
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

} // namespace

// The number of pictures a PDF holds, as pdfimages lists them; -1 when it cannot tell.
int pdfImageCount(const QString &pdf)
{
    // The same 30 s limit and exit-code check as pdfWords apply here. When either fails the result
    // is -1, which the caller's "> 0" comparison treats like no picture.
    QProcess p;
    p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return -1;
    // Two heading lines, then one line a picture.
    return int(QString::fromUtf8(p.readAllStandardOutput())
                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                   .size())
           - 2;
}

// Accepts the next modal dialog with its own accept button, as a user presses it unchanged;
// the dialog's class name is appended to seen.
void acceptNextModal(QStringList &seen)
{
    // Both timers live on the heap because the lambda outlives this call. It has to keep running
    // while a click elsewhere sits inside the modal dialog's exec(), which is why callers arm it
    // before they click.
    auto *poll = new QTimer;
    poll->setInterval(5);
    auto *guard = new QElapsedTimer;
    guard->start();
    // Polls every 5 ms for an active modal dialog that is not Form8 itself. It gives up after 10
    // s, in which case nothing is appended to seen and the caller's count check fails.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, guard, &seen] {
        auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        const bool ours = modal && modal != Form8;
        if (!ours && guard->elapsed() < 10000)
            return;
        // Once the poll stops, the timer is deleted with deleteLater because this slot is still
        // running inside it. The elapsed timer is deleted at once.
        poll->stop();
        poll->deleteLater();
        delete guard;
        if (!ours)
            return;
        seen << QString::fromLatin1(modal->metaObject()->className());
        // Walks every button box and keeps the last visible, enabled accept-role button it finds.
        // A real click on it goes through the dialog's own handling, for example the print
        // dialog's checks before it accepts.
        QAbstractButton *ok = nullptr;
        for (auto *box : modal->findChildren<QDialogButtonBox *>())
            for (QAbstractButton *b : box->buttons())
                if (box->buttonRole(b) == QDialogButtonBox::AcceptRole && b->isVisible()
                    && b->isEnabled())
                    ok = b;
        // When no such button exists, the dialog is accepted directly so the blocked caller can
        // still go on.
        if (ok)
            QTest::mouseClick(ok, Qt::LeftButton);
        else
            modal->accept();
    });
    poll->start();
}

// Each test shows the main window, presses the slip-print button and acts inside the modal TForm8.
// It then checks the tip file, prompts, stored settings and the PDFs produced through the replaced
// print hook.
class TestTForm8 : public QObject, public testsupport::WindowFixture<> {
    Q_OBJECT
    QTemporaryDir pdfFolder;
    // Filled by the print hook installed in init: slip1.pdf, slip2.pdf, … inside pdfFolder. Its
    // size is the number of accepted prints.
    QStringList printed; // the PDF of every print, in order
    // The dialog's own print hook, saved before init replaces it, so one test can put the real
    // print dialog back.
    std::function<bool(QPrinter *)> realPrintDialog;

    TForm1 &w() { return *Form1; }
    TForm8 &dialog() { return *Form8; }

    // Writes tip columns 1..7 of the given row. Missing entries in texts become empty strings
    // through value(), so a short list clears the remaining fields.
    void setRow(int row, const QStringList &texts)
    {
        for (int c = 1; c <= 7; ++c)
            w().tipEdit(row, c)->setText(texts.value(c - 1));
    }

    // Valid, different tips for rows 1..count.
    void fillRows(int count)
    {
        // Example: row 1 gives 1,13,25,37,39,2,7 and row 12 gives 12,24,36,48,50,1,6. The five
        // numbers stay within 1..50 and the last two within 1..12, and they differ from row to
        // row.
        for (int r = 1; r <= count; ++r)
            setRow(r, {QString::number(r), QString::number(r + 12), QString::number(r + 24),
                       QString::number(r + 36), QString::number(r + 38),
                       QString::number(r % 12 + 1), QString::number((r + 5) % 12 + 1)});
    }

    // Presses "Schein drucken (Test)", runs whileOpen in the shown dialog, closes it when still
    // open; returns the dialog's result.
    int openSlipDialog(const std::function<void()> &whileOpen)
    {
        // The single shot is queued before the click and only runs once the dialog's modal event
        // loop spins. So ran stays false, and -1 comes back, if the dialog never opened. Rejecting
        // afterwards makes the click return even when whileOpen left the dialog open.
        bool ran = false;
        QTimer::singleShot(0, &dialog(), [&] {
            ran = true;
            whileOpen();
            if (dialog().isVisible())
                dialog().reject();
        });
        // Looked up by object name inside TabSheet1. A missing button gives -1 without clicking
        // anything.
        auto *b = w().TabSheet1->findChild<QAbstractButton *>(QStringLiteral("SpeedButton27"));
        if (!b)
            return -1;
        b->click();
        return ran ? dialog().result() : -1;
    }

    QVariant stored(const QString &name)
    {
        // A fresh QSettings on the test's settings file on every call, so it reads whatever the
        // dialog wrote under the "druck" group when it closed.
        QSettings s(testsupport::settingsFile(), QSettings::IniFormat);
        return s.value(QStringLiteral("druck/") + name);
    }

    QStringList askTexts() const
    {
        QStringList out;
        for (const auto &e : prompts->entries)
            if (e.kind == platform::ScriptedPrompter::Kind::Ask)
                out << e.text;
        return out;
    }

private slots:
    // Turns the keyring off once for the whole run, before any fixture setUp.
    void initTestCase() { platform::SecretStore::setKeyringEnabled(false); }

    void init()
    {
        // Each test starts from a fresh fixture with the shell and an empty prompt log. The end
        // date and the euro maximum are fixed, because the tip file name and MaxEuroZahl are
        // checked against them.
        setUp(WithShell);
        prompts->clear();
        w().DateTimePicker1->setDate(QDate(2022, 4, 1));
        w().SternenzahlMax = 12;
        printed.clear();
        // Saves the real print hook before replacing it. The replacement prints straight to the
        // next numbered PDF and returns true as if the user had accepted the print dialog.
        realPrintDialog = dialog().printDialog;
        dialog().printDialog = [this](QPrinter *p) {
            printed << pdfFolder.filePath(QStringLiteral("slip%1.pdf").arg(printed.size() + 1));
            p->setOutputFormat(QPrinter::PdfFormat);
            p->setOutputFileName(printed.last());
            return true;
        };
    }
    void cleanup() { tearDown(); }

    void theTipsGoThroughTheTipFileIntoTheDialog()
    {
        // Row 2 is left empty. The expected file holds only rows 1 and 3, so empty rows are
        // skipped on the way into the tip file.
        setRow(1, {"7", "12", "23", "41", "50", "1", "10"});
        setRow(3, {"3", "14", "25", "36", "47", "2", "12"});
        QString memo, templ;
        int maxEuro = 0;
        QStringList edits;
        SlipLayout derived;
        QPointF seven, euro12;
        openSlipDialog([&] {
            memo = dialog().Memo1->toPlainText();
            templ = dialog().Reportvorlage->text();
            maxEuro = dialog().MaxEuroZahl;
            for (QLineEdit *e : {dialog().Edit16, dialog().Edit17, dialog().Edit1, dialog().Edit2,
                                 dialog().Edit3, dialog().Edit4, dialog().Edit12, dialog().Edit11,
                                 dialog().Edit15, dialog().Edit13})
                edits << e->text();
            derived = dialog().layout;
            // Zahl1_1 carries the 7 of block 1 and Stern2_2 the 12 of the second euro line. Their
            // shown positions are compared with the positions the layout functions compute.
            const SlipView *z = dialog().report().view(QStringLiteral("Zahl1_1"));
            const SlipView *s = dialog().report().view(QStringLiteral("Stern2_2"));
            seven = QPointF(z->left, z->top);
            euro12 = QPointF(s->left, s->top);
        });
        // Into the tip folder, under the name of the draw a week after the end date.
        const QString file = testsupport::home() + QStringLiteral("Tipps/20220408.ztp");
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The tip file uses commas and CRLF line ends, while the memo shows the same tips joined
        // with plain newlines.
        QCOMPARE(f.readAll(), QByteArray("7,12,23,41,50,1,10\r\n3,14,25,36,47,2,12\r\n"));
        QCOMPARE(w().SaveDialog1FileName, file);
        QCOMPARE(memo, QStringLiteral("7,12,23,41,50,1,10\n3,14,25,36,47,2,12"));
        QCOMPARE(maxEuro, 12);
        QCOMPARE(askTexts(), QStringList());
        // No stored layout: derived from the shipped template at show.
        QCOMPARE(templ, testsupport::home() + QStringLiteral("PN_Sachsen.fr3"));
        // The ten edits in the order listed above. The expected euro position below is built from
        // some of these values: x = 34 + 170 + 56 + 5·14 = 330 and y = 84 + 80 + 14 = 178.
        QCOMPARE(edits,
                 (QStringList{"34", "84", "14", "14", "136", "170", "14", "14", "56", "80"}));
        QCOMPARE(seven, numberCellPosition(derived, SlipGrid(), 1, 7));
        QCOMPARE(euro12, euroCellPosition(derived, SlipGrid(), 2, 12));
        QCOMPARE(euro12, QPointF(34 + 170 + 56 + 5 * 14, 84 + 80 + 14));
        // Stored at close.
        QCOMPARE(stored("Reportvorlage").toString(), templ);
        QCOMPARE(stored("BlockTop").toString(), QStringLiteral("136"));
        QCOMPARE(stored("EuroSpalten").toInt(), 6);
        QCOMPARE(stored("PaperSize").toString(), QStringLiteral("256"));
        QCOMPARE(stored("PaperWidth").toString(), QStringLiteral("100"));
        QCOMPARE(stored("PaperOr").toInt(), 1);
        QCOMPARE(stored("Checkbox1").toBool(), true);
    }

    void aListLineKeepsItsTabLayoutUntilTheShow()
    {
        // A list line with tab separators and two empty fields. In list mode it is written to the
        // tip file unchanged.
        w().setTipListLines({QStringLiteral("3\t14\t25\t36\t47\t\t\t2\t9")});
        w().setListMode(true);
        QString memo;
        openSlipDialog([&] { memo = dialog().Memo1->toPlainText(); });
        QFile f(w().SaveDialog1FileName);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("3\t14\t25\t36\t47\t\t\t2\t9\r\n"));
        // Only the memo shown in the dialog turns it into comma form, and the empty fields
        // disappear.
        QCOMPARE(memo, QStringLiteral("3,14,25,36,47,2,9"));
    }

    void printingToPdfPutsTheMarksOnTheirCells()
    {
        if (!havePdfToText())
            QSKIP("pdftotext (poppler-utils) is not installed");
        setRow(1, {"7", "12", "23", "41", "50", "1", "10"});
        // Print is pressed inside the dialog. The dialog then ends with kIgnoreResult, which
        // openSlipDialog reads after the modal loop returns.
        const int result = openSlipDialog([&] { dialog().BitBtn1->click(); });
        QCOMPARE(result, TForm8::kIgnoreResult);
        QCOMPARE(printed.size(), 1);
        const auto pages = pdfWords(printed[0]);
        QCOMPARE(pages.size(), 1);
        // The slip's paper: 100 × 210 mm.
        QVERIFY(qAbs(pages[0].size.width() - 100 / 25.4 * 72) < 1);
        QVERIFY(qAbs(pages[0].size.height() - 210 / 25.4 * 72) < 1);
        QList<PdfWord> marks;
        for (const PdfWord &word : pages[0].words)
            if (word.text == QStringLiteral("x"))
                marks << word;
        // Five numbers and two euro numbers make seven "x" words for one tip.
        QCOMPARE(marks.size(), 7);
        // Each mark within half a cell of the centre of its cell, computed from the layout.
        const SlipLayout l = dialog().layout;
        // Layout units are scaled to points by 72/96, so a 14-unit cell is 10.5 pt and half a cell
        // is 5.25 pt.
        const double pointsPerUnit = 72.0 / 96.0;
        const double halfCell = 7 * pointsPerUnit;
        QList<QPointF> cells;
        for (int n : {7, 12, 23, 41, 50})
            cells << numberCellPosition(l, SlipGrid(), 1, n);
        for (int e : {1, 10})
            cells << euroCellPosition(l, SlipGrid(), 1, e);
        for (const QPointF &cell : cells) {
            // Adding (7, 7) units moves from the cell's top-left corner to its centre before the
            // scaling.
            const QPointF centre = (cell + QPointF(7, 7)) * pointsPerUnit;
            int near = 0;
            for (const PdfWord &m : marks)
                near += qAbs(m.box.center().x() - centre.x()) < halfCell
                        && qAbs(m.box.center().y() - centre.y()) < halfCell;
            // Exactly one mark must lie near each cell, so a missing mark and a doubled mark both
            // fail.
            QVERIFY2(near == 1,
                     qPrintable(QStringLiteral("cell at %1,%2").arg(centre.x()).arg(centre.y())));
        }
    }

    // The real print and page-setup dialogs, accepted unchanged, keep the template's paper;
    // the picture is printed only for a plain-paper template.
    void realDialogsPrintOnTheTemplatesPaper_data()
    {
        // The sizes are in points: 283.5 × 595.3 matches 100 × 210 mm and 595.3 × 841.9 matches
        // 210 × 297 mm. storedPaper lists the three stored paper values in that order.
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<bool>("pageSetupFirst");
        QTest::addColumn<QSizeF>("points");
        QTest::addColumn<bool>("picturePrinted");
        QTest::addColumn<QStringList>("storedPaper"); // PaperSize, PaperWidth, PaperHeight
        QTest::newRow("slip 100 × 210 mm") << "PN_Sachsen.fr3" << false << QSizeF(283.5, 595.3)
                                           << false << QStringList{"256", "100", "210"};
        QTest::newRow("slip after Seite") << "PN_Sachsen.fr3" << true << QSizeF(283.5, 595.3)
                                          << false << QStringList{"256", "100", "210"};
        QTest::newRow("A4 plain paper") << "schein.fr3" << false << QSizeF(595.3, 841.9) << true
                                        << QStringList{"9", "210", "297"};
        QTest::newRow("A4 after Seite") << "schein.fr3" << true << QSizeF(595.3, 841.9) << true
                                        << QStringList{"9", "210", "297"};
    }
    void realDialogsPrintOnTheTemplatesPaper()
    {
        QFETCH(QString, templateName);
        QFETCH(bool, pageSetupFirst);
        QFETCH(QSizeF, points);
        QFETCH(bool, picturePrinted);
        QFETCH(QStringList, storedPaper);
        if (!havePdfToText()
            || QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty())
            QSKIP("pdftotext and pdfimages (poppler-utils) are not installed");
        // With any printer installed, the real dialog's default could send the job to it instead
        // of the PDF file.
        if (!QPrinterInfo::availablePrinters().isEmpty())
            QSKIP("a real printer is set up: the dialog would print on it");
        // Puts the real print dialog back for this test only. The next init installs the PDF hook
        // again.
        dialog().printDialog = realPrintDialog;
        setRow(1, {"7", "12", "23", "41", "50", "1", "10"});
        const QString pdf =
            pdfFolder.filePath(QStringLiteral("real-%1.pdf").arg(QTest::currentDataTag()));
        QStringList accepted;
        const int result = openSlipDialog([&] {
            auto click = [](QAbstractButton *b) {
                QVERIFY(b->isVisible() && b->isEnabled());
                QTest::mouseClick(b, Qt::LeftButton);
            };
            // Ctrl+A selects the whole template field, so the typed name replaces the old path
            // instead of being appended to it.
            QTest::keyClick(dialog().Reportvorlage, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(dialog().Reportvorlage, templateName);
            click(dialog().BitBtn2); // "Einstellungen einlesen"
            // The output file is set on the dialog's printer before the print dialog opens. That
            // dialog is then accepted unchanged and prints into this file.
            dialog().printer()->setOutputFileName(pdf);
            if (pageSetupFirst) {
                // Armed before each click, because the click does not return until the opened
                // modal dialog closes.
                acceptNextModal(accepted);
                click(dialog().Seite);
            }
            acceptNextModal(accepted);
            click(dialog().BitBtn1); // "&Drucken"
        });
        QCOMPARE(result, TForm8::kIgnoreResult);
        // One accepted dialog per click that opens one. The last one must be Qt's print dialog,
        // whatever class the page-setup step showed.
        QCOMPARE(accepted.size(), pageSetupFirst ? 2 : 1);
        QVERIFY2(accepted.last().contains(QLatin1String("QPrintDialog")),
                 qPrintable(accepted.last()));
        const auto pages = pdfWords(pdf);
        QCOMPARE(pages.size(), 1);
        QVERIFY2(qAbs(pages[0].size.width() - points.width()) < 1
                     && qAbs(pages[0].size.height() - points.height()) < 1,
                 qPrintable(QStringLiteral("%1 x %2 pt")
                                .arg(pages[0].size.width())
                                .arg(pages[0].size.height())));
        QCOMPARE(countWords(pages, QStringLiteral("x")), 7);
        // Only the plain-paper template is expected to put its background picture into the PDF.
        QCOMPARE(pdfImageCount(pdf) > 0, picturePrinted);
        QCOMPARE((QStringList{stored("PaperSize").toString(), stored("PaperWidth").toString(),
                              stored("PaperHeight").toString()}),
                 storedPaper);
    }

    // Long paths in the template and picture fields and in the click-script template box keep
    // their file name in sight; the tool tip holds the whole path.
    void longPathsShowTheirFileName_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("Fast Report Datei") << "Reportvorlage"
                                           << "PN_Sachsen.fr3";
        QTest::newRow("Hintergrund Bild") << "BackImage"
                                          << "PN_Sachsen.png";
        QTest::newRow("Click-Script template") << "LabeledEdit1"
                                               << "TestPage.zcr";
    }
    void longPathsShowTheirFileName()
    {
        QFETCH(QString, field);
        QFETCH(QString, fileName);
        // The click-script form is a local window. It is only shown for its own row and hidden
        // again at the end.
        TZCRForm scripts;
        QWidget *window = &dialog();
        PathLineEdit *edit = nullptr;
        if (field == QLatin1String("LabeledEdit1")) {
            window = &scripts;
            edit = qobject_cast<PathLineEdit *>(scripts.LabeledEdit1->lineEdit());
        } else {
            edit = dialog().findChild<PathLineEdit *>(field);
        }
        QVERIFY(edit);
        window->show();
        QVERIFY(testsupport::waitExposed(window));
        QVERIFY(edit->isVisible());
        // A focused field shows the whole path, so the test needs the field without focus when it
        // starts.
        QVERIFY(!edit->hasFocus()); // as the window opens, the path shows shortened
        // Twice as long as the field, set after the show, which puts its own choice there.
        QString folders = QStringLiteral("/home/spieler");
        // Appends numbered folders until the text is at least twice as wide as the field.
        // Shortening therefore cannot be avoided for any font or field width.
        for (int i = 1; edit->fontMetrics().horizontalAdvance(folders) < 2 * edit->width(); ++i)
            folders += QStringLiteral("/Ordner%1").arg(i);
        const QString path = folders + QLatin1Char('/') + fileName;
        // Set after the show, because the window puts its own value into the field when it opens.
        edit->setText(path);
        // With the focus it is a plain line edit; Tab moves on, as a user leaves the field.
        edit->setFocus();
        // Focus can be refused, for example by the window system. The plain-text check and the Tab
        // press then run only when the field actually got the focus.
        if (edit->hasFocus()) {
            QCOMPARE(edit->shownText(), path);
            QTest::keyClick(edit, Qt::Key_Tab);
        }
        QVERIFY(!edit->hasFocus());
        const QString shown = edit->shownText();
        // The shortened text keeps the "/home" start and the file name, and it marks the dropped
        // middle with an ellipsis.
        QVERIFY2(shown.endsWith(QLatin1Char('/') + fileName), qPrintable(shown));
        QVERIFY2(shown.startsWith(QLatin1String("/home")), qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("…")), qPrintable(shown));
        QVERIFY(edit->fontMetrics().horizontalAdvance(shown) < edit->width());
        // A synthetic tool-tip event at a point inside the field triggers the same handler as
        // hovering with the mouse.
        QHelpEvent hover(QEvent::ToolTip, QPoint(5, 5), edit->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(edit, &hover);
        QCOMPARE(QToolTip::text(), path);
        QToolTip::hideText();
        QCOMPARE(edit->text(), path); // the value itself stays whole
        window->hide();
    }

    void twelveTipsPrintSlipBySlip_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QList<int>>("marksPerPrint");
        // Twelve tips fill one slip of ten tips (70 marks) and leave two tips (14 marks) for a
        // second slip. Answering No to the one question drops the full slip, so only the two-tip
        // print remains.
        QTest::newRow("first slip printed") << int(platform::Yes) << QList<int>{70, 14};
        QTest::newRow("first slip skipped") << int(platform::No) << QList<int>{14};
    }
    void twelveTipsPrintSlipBySlip()
    {
        QFETCH(int, answer);
        QFETCH(QList<int>, marksPerPrint);
        fillRows(12);
        prompts->answer(platform::Button(answer));
        openSlipDialog([&] { dialog().BitBtn1->click(); });
        QCOMPARE(askTexts(), QStringList{QStringLiteral("Diesen Schein Drucken?")});
        QCOMPARE(prompts->entries.first().title, QStringLiteral("Drucken"));
        // The print count is checked before the possible skip, so it is tested even without
        // pdftotext.
        QCOMPARE(printed.size(), marksPerPrint.size());
        if (!havePdfToText())
            QSKIP("pdftotext (poppler-utils) is not installed");
        for (qsizetype i = 0; i < printed.size(); ++i)
            QCOMPARE(countWords(pdfWords(printed[i]), QStringLiteral("x")), marksPerPrint[i]);
    }

    void exactlyTenTipsPrintOneSlipWithoutAsking()
    {
        // Ten tips fit on one slip exactly. Here there is no question, and a single print carries
        // all 70 marks.
        fillRows(10);
        openSlipDialog([&] { dialog().BitBtn1->click(); });
        QCOMPARE(askTexts(), QStringList());
        QCOMPARE(printed.size(), 1);
        if (havePdfToText())
            QCOMPARE(countWords(pdfWords(printed[0]), QStringLiteral("x")), 70);
    }

    // "Einstellungen einlesen" shows the first slip and asks nothing; "Zahlen eintragen" places
    // every slip and asks before each full one.
    void readingTheSettingsShowsTheFirstSlipOnly()
    {
        fillRows(12);
        QStringList firstLine, shownAfterReading, shownAfterTyping;
        openSlipDialog([&] {
            // Reads the text and shown position of block 1's first number view. That position
            // tells which slip's tips were placed last.
            const auto shownBlock1 = [this] {
                const SlipView *v = dialog().report().view(QStringLiteral("Zahl1_1"));
                return QStringList{v->text, QString::number(v->left), QString::number(v->top)};
            };
            dialog().BitBtn2->click();
            shownAfterReading = shownBlock1();
            // Answers the question before the full slip, so placing every slip prints nothing.
            prompts->answer(platform::No);
            dialog().BitBtn3->click();
            shownAfterTyping = shownBlock1();
        });
        const SlipLayout l = dialog().layout;
        // Row 1's first number is 1 and row 11's is 11. With ten tips a slip, tip 11 is block 1 of
        // the second slip, the last one placed.
        const QPointF tip1 = numberCellPosition(l, SlipGrid(), 1, 1);   // row 1: 1, ...
        const QPointF tip11 = numberCellPosition(l, SlipGrid(), 1, 11); // row 11: 11, ...
        QCOMPARE(shownAfterReading,
                 (QStringList{"x", QString::number(tip1.x()), QString::number(tip1.y())}));
        QCOMPARE(shownAfterTyping,
                 (QStringList{"x", QString::number(tip11.x()), QString::number(tip11.y())}));
        QCOMPARE(askTexts(), QStringList{QStringLiteral("Diesen Schein Drucken?")});
        QCOMPARE(printed.size(), 0);
    }

    void theLayoutIsStoredAndRestored()
    {
        fillRows(1);
        openSlipDialog([&] {
            // Edit3 ends up as BlockTop, and UpDown6 ends up as Spalten in the checks below.
            dialog().Edit3->setText(QStringLiteral("140.5"));
            dialog().UpDown6->setValue(1);
            // The page-setup hook just turns the printer to landscape and reports acceptance, so
            // no real dialog opens.
            dialog().pageSetupDialog = [](QPrinter *p) {
                p->setPageOrientation(QPageLayout::Landscape);
                return true;
            };
            dialog().Seite->click();
        });
        QCOMPARE(stored("PaperOr").toInt(), 2);
        QCOMPARE(stored("BlockTop").toString(), QStringLiteral("140.5"));
        QCOMPARE(stored("Spalten").toInt(), 1);
        // After the landscape setup the stored width is 210, while the paper had been 100 × 210 in
        // portrait.
        QCOMPARE(stored("PaperWidth").toString(), QStringLiteral("210"));

        bool landscape = false;
        QPageLayout::Orientation printerOrientation = QPageLayout::Portrait;
        double blockTop = 0;
        QSizeF paper;
        openSlipDialog([&] {
            // A second opening of the dialog must restore the stored orientation, paper, block top
            // and column count.
            landscape = dialog().report().page().landscape;
            printerOrientation = dialog().printer()->pageLayout().orientation();
            blockTop = dialog().layout.blockTop;
            paper =
                QSizeF(dialog().report().page().paperWidth, dialog().report().page().paperHeight);
        });
        QVERIFY(landscape);
        QCOMPARE(printerOrientation, QPageLayout::Landscape);
        QCOMPARE(paper, QSizeF(210, 100));
        QCOMPARE(blockTop, 140.5);
        QCOMPARE(dialog().UpDown6->value(), 1);

        // "PaperOr" 1 sets portrait.
        {
            // Scoped so that QSettings writes its change and is destroyed before the dialog reads
            // the file again.
            QSettings s(testsupport::settingsFile(), QSettings::IniFormat);
            s.setValue(QStringLiteral("druck/PaperOr"), 1);
        }
        openSlipDialog([&] {
            landscape = dialog().report().page().landscape;
            printerOrientation = dialog().printer()->pageLayout().orientation();
        });
        QVERIFY(!landscape);
        QCOMPARE(printerOrientation, QPageLayout::Portrait);
    }

    void unusableTemplatesEndInOrder_data()
    {
        // The rows are in the order the checks stop a template: file, XML, page, reference view,
        // mark view. The message expected is the first question asked.
        QTest::addColumn<QByteArray>("content"); // of PN_Sachsen.fr3; empty: no template at all
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("derived");
        QTest::newRow("missing") << QByteArray() << "wurde nicht gefunden" << false;
        QTest::newRow("not well-formed") << QByteArray("<r><TfrxReportPage Name=\"Page1\">")
                                         << "kann nicht gelesen werden" << false;
        QTest::newRow("without Page1")
            << QByteArray("<r><TfrxReportPage Name=\"Seite\"/></r>") << "keine Seite" << false;
        QTest::newRow("without a reference view")
            << QByteArray("<r><TfrxReportPage Name=\"Page1\"><TfrxMemoView "
                          "Name=\"Zahl1_1\"/></TfrxReportPage></r>")
            << "hat kein Feld Zahl2_1" << false;
        // The shipped template with Zahl3_2 renamed still gives a derived layout. Only placing the
        // mark for that view fails.
        QFile shipped(QStringLiteral(TARVELIN_SOURCE_DIR "/pelkarun/resources/PN_Sachsen.fr3"));
        shipped.open(QIODevice::ReadOnly);
        QByteArray withoutView = shipped.readAll();
        withoutView.replace("Name=\"Zahl3_2\"", "Name=\"Zahl3_2x\"");
        QTest::newRow("without a mark view")
            << withoutView << "Fehler kann Feld Zahl3_2 nicht finden" << true;
    }
    void unusableTemplatesEndInOrder()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QFETCH(bool, derived);
        // Both template files are removed, so only the content written here can be found as a
        // template.
        QFile::remove(testsupport::home() + QStringLiteral("schein.fr3"));
        QFile::remove(testsupport::home() + QStringLiteral("PN_Sachsen.fr3"));
        if (!content.isEmpty())
            testsupport::writeBytes(testsupport::home() + QStringLiteral("PN_Sachsen.fr3"),
                                    content);
        fillRows(3);
        QString cellHeight;
        openSlipDialog([&] {
            cellHeight = dialog().Edit3->text();
            // Pressing print after a failed load asks again but prints nothing, and the dialog
            // stays open until openSlipDialog rejects it.
            dialog().BitBtn1->click(); // stops again, prints nothing, keeps the dialog
        });
        const QStringList asked = askTexts();
        QVERIFY(!asked.isEmpty());
        QVERIFY2(asked.first().contains(message), qPrintable(asked.first()));
        // Edit3 shows 136 only when the layout could be derived. Otherwise it keeps 5.
        QCOMPARE(cellHeight, derived ? QStringLiteral("136") : QStringLiteral("5"));
        QCOMPARE(printed.size(), 0);
    }

    // The buttons beside template and picture only change the names; "Einstellungen einlesen"
    // loads them, and a picture that is nowhere leaves the template's own.
    void choosingTemplateAndPictureChangesOnlyTheNames()
    {
        fillRows(1);
        const QString other = testsupport::home() + QStringLiteral("schein.fr3");
        // Scripted answers for the two file choosers, consumed in the order the buttons are
        // pressed: template first, then picture.
        prompts->answer(other);
        prompts->answer(QStringLiteral("/nowhere/bild.png"));
        QString loadedBefore, loadedAfter, picture, pictureName;
        openSlipDialog([&] {
            dialog().SpeedButton1->click();
            dialog().SpeedButton2->click();
            // Choosing a template only changes the name. The loaded report stays the old one until
            // "Einstellungen einlesen".
            loadedBefore = dialog().report().fileName();
            dialog().BitBtn2->click();
            loadedAfter = dialog().report().fileName();
            picture = dialog().report().page().backgroundPicture;
            pictureName = dialog().BackImage->text();
        });
        QCOMPARE(prompts->entries.size(), 2);
        QCOMPARE(prompts->entries[0].kind, platform::ScriptedPrompter::Kind::OpenFile);
        QCOMPARE(loadedBefore, testsupport::home() + QStringLiteral("PN_Sachsen.fr3"));
        QCOMPARE(loadedAfter, other);
        // The picture that does not exist is cleared from the field. The loaded template keeps its
        // own schein.png as background.
        QCOMPARE(pictureName, QString());
        QCOMPARE(picture, testsupport::home() + QStringLiteral("schein.png"));
        QCOMPARE(dialog().Edit16->text(), QStringLiteral("110")); // the slip 76 units in on A4
    }

    void aLineWithEmptyEuroFieldsStopsWithItsNumber()
    {
        fillRows(2);
        // Row 2 has five numbers but empty euro fields.
        setRow(2, {"1", "2", "3", "4", "5", "", ""});
        openSlipDialog([&] { dialog().BitBtn1->click(); });
        const QStringList asked = askTexts();
        QCOMPARE(asked.size(), 2); // at show and at the print
        // The message names the row, quotes the line with its empty fields and quotes the empty
        // value it could not read.
        QCOMPARE(asked[0], QStringLiteral("Zeile 2 („1,2,3,4,5,“): „“ ist keine ganze Zahl."));
        QCOMPARE(printed.size(), 0);
    }

    // The numbering check boxes change what the preview grid shows, never where marks go.
    void theNumberingOnlyChangesThePreviewGrid()
    {
        setRow(1, {"2", "6", "23", "41", "50", "1", "12"});
        QStringList before, after, gridCells;
        QPointF six;
        openSlipDialog([&] {
            const SlipView *v = dialog().report().view(QStringLiteral("Zahl2_1"));
            six = QPointF(v->left, v->top);
            // Two grid cells are captured before and three after the check boxes are toggled. The
            // expected list holds all five in that order.
            gridCells << dialog().DrawGrid1->item(0, 1)->text()
                      << dialog().StringGrid2->item(1, 5)->text();
            dialog().CheckBox1->click(); // column by column
            dialog().CheckBox2->click(); // from the bottom
            dialog().CheckBox3->click();
            gridCells << dialog().DrawGrid1->item(4, 1)->text()
                      << dialog().DrawGrid1->item(0, 0)->text()
                      << dialog().StringGrid2->item(0, 1)->text();
            // Placing again after the toggles must put Zahl2_1, the 6 of row 1, exactly where it
            // was before.
            dialog().BitBtn3->click();
            v = dialog().report().view(QStringLiteral("Zahl2_1"));
            after << QString::number(v->left) << QString::number(v->top);
        });
        QCOMPARE(gridCells, (QStringList{"2", "12", "6", "5", "3"}));
        QCOMPARE(after, (QStringList{QString::number(six.x()), QString::number(six.y())}));
        QCOMPARE(six, numberCellPosition(dialog().layout, SlipGrid(), 1, 6));
        // Checkbox1 started true, as the first test stores, so one click stores false. Checkbox2
        // is stored true.
        QCOMPARE(stored("Checkbox1").toBool(), false);
        QCOMPARE(stored("Checkbox2").toBool(), true);
    }
};

PELKARUN_TEST_MAIN(TestTForm8)
#include "tst_tform8.moc"
