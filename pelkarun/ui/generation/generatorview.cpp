// The tip generator in the main window: the start button (also the stop), the menu command and
// the lucky number. The window's controls become the generator's parameters; the run goes one
// attempt at a time with the window's events in between and writes each finished row.
#include "pelkarun/core/common/random.h"
#include "pelkarun/core/generation/generator.h"
#include "pelkarun/core/generation/statistics.h"
#include "pelkarun/ui/generation/chartview.h"
#include "pelkarun/ui/mainwindow/closeduringrun.h"
#include "pelkarun/ui/mainwindow/tform1.h"
#include "pelkarun/ui/mainwindow/tform6.h"
#include "platform/prompter.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace pelkarun {

namespace {

const char *const kCloseGuardName = "generatorCloseGuard";

// Runs in progress (a start click that arrives while a stopped run still winds down is not
// taken as a second, nested run).
int s_activeRuns = 0;

// The state a run changes, given back on every way out of the run.
class RunGuard {
public:
    explicit RunGuard(TForm1 &w)
        : m_w(w), m_checkBox8(w.CheckBox[8]->isChecked()), m_upDown4(w.UpDown[4]->value()),
          m_upDown5(w.UpDown[5]->value()), m_upDown6(w.UpDown[6]->value())
    {
        ++s_activeRuns;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~RunGuard()
    {
        restoreCursor();
        finish();
        --s_activeRuns;
        if (s_activeRuns == 0)
            if (CloseDuringRun *closer =
                    CloseDuringRun::of(&m_w, QString::fromLatin1(kCloseGuardName)))
                closer->runEnded();
    }
    void restoreCursor()
    {
        if (m_cursor) {
            QApplication::restoreOverrideCursor();
            m_cursor = false;
        }
    }
    // Settings back, idle again.
    void finish()
    {
        if (m_finished)
            return;
        m_finished = true;
        m_w.CheckBox[8]->setChecked(m_checkBox8);
        m_w.UpDown[4]->setValue(m_upDown4);
        m_w.UpDown[5]->setValue(m_upDown5);
        m_w.UpDown[6]->setValue(m_upDown6);
        m_w.sortieren = true;
        m_w.Berechnunglaeuft = false;
        m_w.BitBtn4->setText(m_w.Tippsberechnen);
    }

private:
    TForm1 &m_w;
    bool m_checkBox8;
    int m_upDown4, m_upDown5, m_upDown6;
    bool m_cursor = true;
    bool m_finished = false;
};

// Every control value the run reads; read at the start and again whenever one has changed.
void readControls(const TForm1 &w, GeneratorParams &p)
{
    auto cb = [&](int n) { return w.CheckBox[n] && w.CheckBox[n]->isChecked(); };
    auto ud = [&](int n) { return w.UpDown[n] ? w.UpDown[n]->value() : 0; };
    p.poolFrequentPairs = cb(1);
    p.poolRarestPairs = cb(11);
    p.poolFrequentRunsOf3 = cb(6);
    p.poolRarestRunsOf3 = cb(12);
    p.poolFrequentRunsOf4 = cb(7);
    p.poolRarestRunsOf4 = cb(13);
    p.poolFrequentNumbers = cb(2);
    p.frequentNumbersPercent = ud(12);
    p.poolRarestNumbers = cb(14);
    p.rarestNumbersPercent = ud(14);
    p.poolOverdueNumbers = cb(10);
    p.overdueMinAge = ud(13);
    p.poolNeighboursOfLastDraw = cb(19);
    p.poolWithoutBaseEntries = cb(15);
    p.poolDrop1To12 = cb(29);
    p.poolOneFewer1To31 = cb(30);
    p.showPoolInNumberChoice = cb(20);
    p.excludeLastDraw = cb(4);
    p.lastDrawMaxHits = ud(4);
    p.excludeSecondLastDraw = cb(5);
    p.secondLastDrawMaxHits = ud(5);
    p.excludeThirdLastDraw = cb(23);
    p.thirdLastDrawMaxHits = ud(11);
    p.attemptThousands = ud(7);
    p.tipCount = ud(8);
    p.overlapAgainstEveryTip = cb(27);
    p.overlapMaxOn = cb(3);
    p.overlapMax = ud(3);
    p.overlapMinOn = cb(24);
    p.overlapMin = ud(9);
    p.requirePair = cb(8);
    p.forbidRuns = cb(18);
    p.sumMin = ud(1);
    p.sumMax = ud(2);
    p.euroHitsCount = cb(31);
    p.minEvenOn = cb(25);
    p.minEven = ud(15);
    p.minOddOn = cb(26);
    p.minOdd = ud(16);
    p.historyHitLimitOn = cb(9);
    p.historyHitLimit = ud(6);
    p.historyHitLimitMax = w.UpDown[6] ? w.UpDown[6]->maximum() : 5;
    p.recentHitLimitOn = cb(28);
    p.recentHitLimit = ud(17);
    p.recentFortnights = ud(18);
    p.minPrimesOn = cb(22);
    p.minPrimes = ud(10);
    p.euro1Choice = w.RadioGroup1Items ? w.RadioGroup1Items->checkedId() : 0;
    p.euro1SkipRecentOn = cb(16);
    p.euro1SkipRecent = ud(19);
    p.euro2Choice = w.RadioGroup2Items ? w.RadioGroup2Items->checkedId() : 0;
    p.euro2SkipRecentOn = cb(17);
    p.euro2SkipRecent = ud(20);
    p.euroMax = w.SternenzahlMax;
    p.windowEnd = w.DateTimePicker1->date();
    p.windowStart = w.DateTimePicker2->date();
}

void readRows(const TForm1 &w, GeneratorParams &p)
{
    for (int r = 1; r <= 12; ++r) {
        TipRowInput &in = p.rows[std::size_t(r - 1)];
        in.locked = w.isLocked(r);
        for (int c = 1; c <= 7; ++c)
            in.texts[std::size_t(c - 1)] = w.tipEdit(r, c)->text();
    }
}

// Raises a flag whenever a control the run reads changes (by the user or by the run itself),
// so that the run reads its controls again only then, not on every attempt.
class ControlWatch : public QObject {
public:
    explicit ControlWatch(TForm1 &w)
    {
        auto mark = [this] { changed = true; };
        for (QCheckBox *box : w.CheckBox)
            if (box)
                connect(box, &QCheckBox::toggled, this, mark);
        for (QSpinBox *spin : w.UpDown)
            if (spin)
                connect(spin, &QSpinBox::valueChanged, this, mark);
        for (QButtonGroup *group : {w.RadioGroup1Items, w.RadioGroup2Items})
            if (group)
                connect(group, &QButtonGroup::idToggled, this, mark);
        for (QDateEdit *picker : {w.DateTimePicker1, w.DateTimePicker2})
            if (picker)
                connect(picker, &QDateEdit::dateChanged, this, mark);
    }
    bool changed = false;
};

// The relaxed rules as last shown in their controls.
struct ShownRelaxation {
    bool requirePair;
    int lastDrawMaxHits, secondLastDrawMaxHits, historyHitLimit;
    explicit ShownRelaxation(const GeneratorParams &p)
        : requirePair(p.requirePair), lastDrawMaxHits(p.lastDrawMaxHits),
          secondLastDrawMaxHits(p.secondLastDrawMaxHits), historyHitLimit(p.historyHitLimit)
    {
    }
    bool operator==(const ShownRelaxation &) const = default;
};

// The relaxed rules show in their controls while the run goes on.
void showRelaxation(TForm1 &w, const GeneratorParams &p)
{
    if (w.CheckBox[8]->isChecked() != p.requirePair)
        w.CheckBox[8]->setChecked(p.requirePair);
    if (w.UpDown[4]->value() != p.lastDrawMaxHits)
        w.UpDown[4]->setValue(p.lastDrawMaxHits);
    if (w.UpDown[5]->value() != p.secondLastDrawMaxHits)
        w.UpDown[5]->setValue(p.secondLastDrawMaxHits);
    if (w.UpDown[6]->value() != p.historyHitLimit)
        w.UpDown[6]->setValue(p.historyHitLimit);
}

void writeRow(TForm1 &w, int row, const TipRowResult &r)
{
    for (int c = 1; c <= 7; ++c) {
        const int n = r.numbers[std::size_t(c - 1)];
        w.tipEdit(row, c)->setText(n > 0 ? QString::number(n) : QString());
    }
    if (!r.kept && w.sumLabel[row])
        w.sumLabel[row]->setText(QString::number(r.sum));
}

enum class PoolChoice {
    Go,
    Abort,
    Failed
};

// The pool in the number-choice dialog: each number ticked when it has entries, its count as
// its weight. OK draws from the pool as built, "&Rechnen" rebuilds it from ticks and weights,
// anything else ends the run without drawing.
PoolChoice showPoolInNumberChoice(TForm1 &w, RunGuard &guard, NumberPool &pool, QString *why)
{
    w.PageControl1->setCurrentWidget(w.TabSheet1);
    TForm6 &dialog = *w.numberChoiceDialog();
    auto prepare = [&] {
        dialog.Zufall = w.messageText(Msg::NumberChoiceRandom);
        dialog.Stopp = w.messageText(Msg::NumberChoiceStop);
    };
    prepare();
    dialog.MaxZahl = 50;
    for (int n = 1; n <= 50; ++n) {
        const int count = pool.count(n);
        // Ticking runs the dialog's own click rule; the weight is set after it.
        dialog.checkBox(n)->setChecked(count > 0);
        dialog.setHint(n, QString::number(count));
    }
    guard.restoreCursor();
    const int result = dialog.exec();
    if (result == TForm6::mrOk)
        return PoolChoice::Go;
    if (result != TForm6::mrRetry)
        return PoolChoice::Abort;
    prepare();
    std::array<bool, 50> checked{};
    std::array<QString, 50> weights;
    for (int n = 1; n <= 50; ++n) {
        checked[std::size_t(n - 1)] = dialog.checkBox(n)->isChecked();
        weights[std::size_t(n - 1)] = dialog.hint(n);
    }
    if (const std::optional<int> bad = pool.rebuildFromChoice(checked, weights)) {
        *why = QStringLiteral("Gewichtung der Zahl %1 ist keine ganze Zahl: %2")
                   .arg(*bad)
                   .arg(weights[std::size_t(*bad - 1)]);
        return PoolChoice::Failed;
    }
    return PoolChoice::Go;
}

} // namespace

void TForm1::wireGenerator()
{
    // A close during a run stops it; the window closes once the run has given the relaxed
    // settings back.
    new CloseDuringRun(
        this, QString::fromLatin1(kCloseGuardName), [] { return s_activeRuns > 0; },
        [this] {
            if (BitBtn4->text() == messageText(Msg::Stop))
                BitBtn4->setText(Tippsberechnen);
        });
    // During a back-test the start button stops the back-test, not only its current week.
    connect(BitBtn4, &QPushButton::clicked, this, [this] { Berechnen1Click(BitBtn4); });
    if (auto *lucky = findChild<QToolButton *>(QStringLiteral("SpeedButton13")))
        connect(lucky, &QToolButton::clicked, this, [this, lucky] { SpeedButton13Click(lucky); });
}

void TForm1::Label28Click(QObject *Sender)
{
    if (Tippsberechnen.isEmpty())
        Tippsberechnen = BitBtn4->text();
    const QString stopCaption = messageText(Msg::Stop);
    if (BitBtn4->text() == stopCaption) {
        BitBtn4->setText(Tippsberechnen);
        return;
    }
    if (s_activeRuns > 0)
        return;
    stopChartAnimation(); // the run reads the end date, which a replay moves

    RunGuard guard(*this);
    BitBtn4->setText(stopCaption);
    sortieren = false;
    LaufMax = UpDown[7]->value() * 1000;

    GeneratorParams p;
    if (listMode()) {
        p.listMode = true;
        for (int i = 0; i < Gewinnzahlen->count(); ++i)
            p.listLines << Gewinnzahlen->item(i)->text();
        StandardansichtClick(Sender);
    }

    // The last three draws as the draw display shows them; then the end date's draw again.
    const QDate endDate = DateTimePicker1->date();
    SpeedButton5Click(Sender);
    p.lastDraws[0] = {Zahl[1], Zahl[2], Zahl[3], Zahl[4], Zahl[5], Zahl[6], Zahl[7], Zahl[8]};
    SpeedButton6Click(Sender);
    p.lastDraws[1] = {Zahl[1], Zahl[2], Zahl[3], Zahl[4], Zahl[5], Zahl[6], Zahl[7], Zahl[8]};
    SpeedButton6Click(Sender);
    p.lastDraws[2] = {Zahl[1], Zahl[2], Zahl[3], Zahl[4], Zahl[5], Zahl[6], Zahl[7], Zahl[8]};
    DateTimePicker1->setDate(endDate);
    SpeedButton5Click(Sender);

    SpeedButton11Click(Sender); // asks nothing while the button shows the stop caption
    readRows(*this, p);
    readControls(*this, p);

    // The history rules work on their own copy of the draws; the shown draw stays as it is.
    const QVector<TZiehung> draws = readDrawRecords(drawFilePath());
    GeneratorRun run(p, draws,
                     chartedStatistics(*this, makeStatisticsProvider(DrawSource(drawFilePath()))),
                     [this](int index) { return messageText(index); });
    run.onStatus = [this](const QString &text) { setStatusText(1, text); };
    run.onHistoryRule = [this] { clearChartForHistoryRule(*this); };
    if (!run.buildPool()) {
        const QString why = run.error();
        setStatusText(1, why);
        guard.restoreCursor();
        platform::prompter().ask(windowTitle(), why, platform::Ok, platform::Icon::Warning);
        return;
    }

    if (CheckBox[20]->isChecked()) {
        QString why;
        switch (showPoolInNumberChoice(*this, guard, run.pool(), &why)) {
        case PoolChoice::Go: break;
        case PoolChoice::Abort: return;
        case PoolChoice::Failed:
            setStatusText(1, why);
            platform::prompter().ask(windowTitle(), why, platform::Ok, platform::Icon::Warning);
            return;
        }
    }

    Berechnunglaeuft = true;
    // A back-test keeps its page in front, where its stop button is.
    if (!backtestRunning)
        PageControl1->setCurrentWidget(TabSheet1);
    int written = 0;
    QElapsedTimer sinceStatus;
    sinceStatus.start();
    ControlWatch controls(*this);
    ShownRelaxation shown(run.params());
    for (;;) {
        if (BitBtn4->text() != stopCaption)
            run.stop();
        if (controls.changed) {
            controls.changed = false;
            readControls(*this, run.params());
            run.paramsChanged();
            shown = ShownRelaxation(run.params());
        }
        const bool more = run.step();
        if (const ShownRelaxation now(run.params()); !(now == shown)) {
            showRelaxation(*this, run.params());
            shown = now;
        }
        for (; written < run.rowsWritten(); ++written)
            writeRow(*this, written + 1, run.row(written));
        if (!more)
            break;
        // The status line follows the attempts at a pace the eye can take; the tips never
        // depend on it.
        if (sinceStatus.elapsed() >= 40) {
            setStatusText(1, run.statusText());
            sinceStatus.restart();
        }
        QCoreApplication::processEvents();
    }

    sortieren = true;
    Komplettcheck();
    guard.restoreCursor();
    if (const QString why = run.error(); !why.isEmpty()) {
        setStatusText(1, why);
        guard.finish();
        platform::prompter().ask(windowTitle(), why, platform::Ok, platform::Icon::Warning);
        return;
    }
    setStatusText(1, messageText(run.endMessage()));
    guard.finish();
    if (run.listLineCount() > 0)
        ListenansichtOhneClick(Sender);
}

void TForm1::SpeedButton13Click(QObject *)
{
    const QString proposal = QString::number(Random::choose(99999));
    QString answer = proposal;
    if (!platform::prompter().input(messageText(Msg::LuckyNumberTitle),
                                    messageText(Msg::LuckyNumberLabel), answer))
        answer = proposal;
    bool ok = false;
    const int seed = answer.trimmed().toInt(&ok);
    if (ok) {
        Random::setSeed(seed);
        setStatusText(1, messageText(Msg::LuckyNumber) + QLatin1Char(' ') + QString::number(seed)
                             + QLatin1Char(' ') + messageText(Msg::LuckyNumberSet));
    } else {
        Random::seedFromClock();
    }
}

} // namespace pelkarun
