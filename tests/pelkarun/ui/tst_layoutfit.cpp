/*
 * Checks that hand-placed windows keep every caption whole and keep sibling controls apart.
 * clipped walks all widgets of a window and skips those hidden by anything other than a stacked
 * widget. It estimates each caption's width from font metrics plus fixed allowances, and reports
 * each short control with the width it needs and the width it has. overlapping intersects the
 * geometries of a page's shown direct children; inTheBlanks excuses a spinner that sits inside a
 * run of blanks in a label's sentence. The windows come from createWindows, and languages are
 * switched by triggering the main window's language actions.
 */
#include "tests/pelkarun/support.h"

#include "pelkarun/core/common/languagefiles.h"
#include "pelkarun/ui/mainwindow/forms.h"
#include "pelkarun/ui/mainwindow/startup.h"
#include "pelkarun/ui/mainwindow/tform1.h"
#include "pelkarun/ui/mainwindow/tform6.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

using namespace pelkarun;

namespace {
// The windows are placed by hand at design positions, so a caption longer than its control is
// cut off silently; these checks name every control whose text no longer fits.
QString withoutMnemonic(QString text)
{
    // A doubled ampersand is a literal '&', so it is parked as a control character while the
    // single mnemonic markers are removed, then restored: "Save && &Quit" becomes "Save & Quit".
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

bool shownOnItsOwn(const QWidget *w)
{
    // Climbs from the widget to its window, and any hidden widget on the way hides it. A page
    // hidden by its stacked widget does not count, so controls on tab pages behind the front one
    // are still checked.
    for (; w && !w->isWindow(); w = w->parentWidget())
        if (w->isHidden()
            && !qobject_cast<QStackedWidget *>(w->parentWidget())) // a tab page not in front
            return false;
    return true;
}

QStringList clipped(QWidget *window)
{
    QStringList out;
    auto complain = [&](const QWidget *w, const QString &text, int need, int have) {
        out << QStringLiteral("%1 \"%2\": needs %3, has %4")
                   .arg(w->objectName(), text)
                   .arg(need)
                   .arg(have);
    };
    // Every descendant is visited, not only direct children. The first matching branch decides the
    // rule, so a check box never falls into the generic button rule below.
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!shownOnItsOwn(w))
            continue;
        const QFontMetrics fm(w->font());
        if (qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w)) {
            const auto *b = static_cast<QAbstractButton *>(w);
            const bool radio = qobject_cast<QRadioButton *>(w);
            // Indicator, gap and text are taken as the style reports them: an indicator of 13,
            // spacing of 4 and text of 60 pixels need 77, so a 70-pixel box is reported.
            const int need = b->style()->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorWidth
                                                           : QStyle::PM_IndicatorWidth,
                                                     nullptr, b)
                             + b->style()->pixelMetric(radio ? QStyle::PM_RadioButtonLabelSpacing
                                                             : QStyle::PM_CheckBoxLabelSpacing,
                                                       nullptr, b)
                             + fm.horizontalAdvance(withoutMnemonic(b->text()));
            if (need > b->width())
                complain(b, b->text(), need, b->width());
        } else if (auto *b = qobject_cast<QAbstractButton *>(w); b && !b->text().isEmpty()) {
            const auto *flat = qobject_cast<QToolButton *>(b);
            // Eight pixels allow for frame and margins; an auto-raise tool button draws no frame
            // and gets none. An icon adds its own width plus four.
            const int padding = flat && flat->autoRaise() ? 0 : 8;
            const int need = fm.horizontalAdvance(withoutMnemonic(b->text())) + padding
                             + (b->icon().isNull() ? 0 : b->iconSize().width() + 4);
            if (need > b->width())
                complain(b, b->text(), need, b->width());
        } else if (auto *l = qobject_cast<QLabel *>(w);
                   l && !l->text().isEmpty() && !l->wordWrap()) {
            // Word-wrapped labels are left out because their hint does not bound their width. The
            // height gets two pixels of slack, yet the report gives widths only.
            const QSize need = l->sizeHint();
            if (need.width() > l->width() || need.height() > l->height() + 2)
                complain(l, l->text(), need.width(), l->width());
        } else if (auto *g = qobject_cast<QGroupBox *>(w); g && !g->title().isEmpty()) {
            // Sixteen pixels allow for the frame around the title; mnemonic markers are not
            // stripped here.
            const int need = fm.horizontalAdvance(g->title()) + 16;
            if (need > g->width())
                complain(g, g->title(), need, g->width());
        } else if (auto *t = qobject_cast<QTabWidget *>(w)) {
            // the main tab widget takes the window's width once shown
            const int have = t->parentWidget() == window ? window->width() : t->width();
            // The tab bar's hint is the width that all captions need side by side.
            const int need = t->tabBar()->sizeHint().width();
            if (need > have)
                complain(t, QStringLiteral("tab captions"), need, have);
        }
    }
    return out;
}

// The cross-sum sentence holds its two spinners in runs of blanks.
bool inTheBlanks(const QWidget *a, const QWidget *b)
{
    // The pair may come in either order; anything other than a label paired with a spin box is not
    // excused.
    const auto *l = qobject_cast<const QLabel *>(a);
    const QWidget *spinner = b;
    if (!l) {
        l = qobject_cast<const QLabel *>(b);
        spinner = a;
    }
    if (!l || !qobject_cast<const QSpinBox *>(spinner))
        return false;
    const QString text = l->text();
    const QFontMetrics fm(l->font());
    // The spinner's edges are measured from the label's left edge, so they can be compared with
    // the pixel advance of the label's text.
    const int left = spinner->x() - l->x();
    const int right = left + spinner->width();
    // Walks each run of two or more blanks. In "Summe  zwischen" the run starts at 5 and ends at
    // 7, and the spinner must lie between the advance of "Summe" and that of "Summe" plus both
    // blanks.
    for (int start = text.indexOf(QLatin1String("  ")); start >= 0;) {
        int end = start;
        while (end < text.size() && text.at(end) == QLatin1Char(' '))
            ++end;
        if (left >= fm.horizontalAdvance(text.left(start))
            && right <= fm.horizontalAdvance(text.left(end)))
            return true;
        start = text.indexOf(QLatin1String("  "), end);
    }
    return false;
}

// Children of a window that overlap a sibling that is shown at the same time.
QStringList overlapping(QWidget *container)
{
    QStringList out;
    QList<QWidget *> shown;
    // Only direct children that are neither windows nor hidden take part; controls nested inside a
    // child are not compared with each other here.
    for (QObject *o : container->children())
        if (auto *w = qobject_cast<QWidget *>(o); w && !w->isWindow() && !w->isHidden())
            shown << w;
    for (int i = 0; i < shown.size(); ++i)
        for (int j = i + 1; j < shown.size(); ++j)
            // the tip rows' design positions touch by one pixel
            if (const QRect common = shown[i]->geometry() & shown[j]->geometry();
                common.width() > 1 && common.height() > 1 && !inTheBlanks(shown[i], shown[j]))
                out << shown[i]->objectName() + QLatin1Char('/') + shown[j]->objectName();
    return out;
}
} // namespace

class TestLayoutFit : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The default locale is set before the windows are built, so locale-dependent texts are
        // created in German.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        createWindows();
    }
    void cleanupTestCase() { destroyWindows(); }

    // One row per window for the built-in texts, then one row per window and language for every
    // entry from languages().
    void captionsFit_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("language"); // 0: the built-in texts
        QTest::newRow("main window") << QStringLiteral("Form1") << 0;
        QTest::newRow("number choice") << QStringLiteral("Form6") << 0;
        // every shipped language, with the captions a translator gave
        for (const Language &l : languages()) {
            QTest::newRow(qPrintable(QStringLiteral("main window, ") + QLatin1String(l.code)))
                << QStringLiteral("Form1") << l.number;
            QTest::newRow(qPrintable(QStringLiteral("number choice, ") + QLatin1String(l.code)))
                << QStringLiteral("Form6") << l.number;
        }
    }
    void captionsFit()
    {
        QFETCH(QString, window);
        QFETCH(int, language);
        QWidget *w = window == QLatin1String("Form1") ? static_cast<QWidget *>(Form1)
                                                      : static_cast<QWidget *>(Form6);
        QVERIFY(w);
        // Triggering the main window's language action switches the texts before they are
        // measured.
        if (language > 0)
            Form1->languageItem[language]->trigger();
        else
            Form1->languageItem[1]
                ->trigger(); // German: the base file gives back the built-in texts
        const QStringList bad = clipped(w);
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join(QLatin1String("\n"))));
    }

    // A long host-not-found message in panel 0 and an over-long hint in panel 1 must neither be
    // cut nor widen the window. Clearing both must return panel 0 to 150 pixels.
    void statusMessagesShowWhole()
    {
        // laid out without showing: showing the window would start the download
        const int width = Form1->width();
        // Activating both layouts computes the geometries without the window being shown.
        auto relayout = [] {
            Form1->layout()->activate();
            Form1->statusBar()->layout()->activate();
        };
        const QString message = QStringLiteral("Host ziehungen.tarvelin.example nicht gefunden");
        Form1->setStatusText(0, message);
        Form1->setStatusText(
            1, QStringLiteral("Hier können Sie den Zufall etwas nachhelfen und wirklich Ihren Tipp "
                              "generieren, ein Hinweis länger als jedes Fenster breit ist"));
        relayout();
        auto *panel = Form1->findChild<QLabel *>(QStringLiteral("StatusBar1Panel0"));
        QVERIFY(panel);
        QVERIFY(panel->width() >= QFontMetrics(panel->font()).horizontalAdvance(message));
        QCOMPARE(Form1->width(), width);
        QVERIFY(Form1->minimumSizeHint().width() <= width);
        Form1->setStatusText(0, QString());
        Form1->setStatusText(1, QString());
        relayout();
        // Panel 0 shrinks back to its fixed width once the message is gone.
        QCOMPARE(panel->width(), 150);
    }

    void pagesHaveNoOverlaps_data()
    {
        QTest::addColumn<QString>("page");
        for (const char *name : {"TabSheet1", "TabSheet2", "TabSheet7", "TabSheet8", "TabSheet9",
                                 "TabSheet11", "TabSheet12", "TabSheet5", "TabSheet4", "TabSheet6"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    // Each listed tab page is checked on its own for overlapping controls.
    void pagesHaveNoOverlaps()
    {
        QFETCH(QString, page);
        auto *w = Form1->findChild<QWidget *>(page);
        QVERIFY(w);
        const QStringList bad = overlapping(w);
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join(QLatin1String("\n"))));
    }
};

PELKARUN_TEST_MAIN(TestLayoutFit)
#include "tst_layoutfit.moc"
