/*
 * A dialog of 50 numbered check boxes in a seven-column grid, used to choose which numbers enter a
 * calculation. Each box's tooltip holds its weight. Toggling a box runs the weight rule in
 * CheckBox49Click: a tick raises the weight, a right press lowers it, and a weight of 0 unticks
 * the box. Hovering fills the status-bar label from the template kept in Panel1's tooltip. BitBtn4
 * starts a timer animation in which Timer1Timer redraws up to MaxTipp distinct numbers, and each
 * further press freezes one more position. The two speed buttons save and load weights as .zwl
 * value lists, one line per number. Every ending passes through done, which stops the animation
 * first.
 */
#include "pelkarun/ui/mainwindow/tform6.h"

#include "pelkarun/core/common/random.h"
#include "platform/prompter.h"
#include "platform/textcodec.h"

#include <QApplication>
#include <QDate>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <optional>

namespace pelkarun {

namespace {

// The number of check boxes; m_boxes is indexed from 1 to 50.
constexpr int kBoxes = 50;

// The weight display is longer than the dialog is wide; it is set smaller rather than cut off.
class FittingLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    // Shrinks the font in half-point steps until the text fits the room or the size reaches 6,
    // then draws one line, which is clipped if it is still too wide.
    void paintEvent(QPaintEvent *) override
    {
        const QRect room = contentsRect().adjusted(margin(), 0, -margin(), 0);
        QFont f = font();
        while (f.pointSizeF() > 6 && QFontMetrics(f).horizontalAdvance(text()) > room.width())
            f.setPointSizeF(f.pointSizeF() - 0.5);
        QPainter p(this);
        p.setFont(f);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(room, int(alignment()) | Qt::TextSingleLine, text());
    }
};

// Hides the tooltip of the panel: its hint is the weight display's format, not a tip.
class NoToolTipFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Consuming the ToolTip event keeps the template from popping up; every other event passes
        // on.
        if (event->type() == QEvent::ToolTip)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

// The weight a hint stands for, when it is a whole number.
std::optional<qint64> hintValue(const QString &hint)
{
    bool ok = false;
    // Trimming lets " 3 " count as 3; an empty or non-numeric hint gives nullopt.
    const qint64 v = hint.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

} // namespace

// Replaces each "%s" in turn with the next value. For example, the template with {"7", "2"} gives
// "Die Zahl 7 geht mit der Gewichtung 2 …". Extra values are ignored and extra placeholders stay.
QString fillPlaceholders(const QString &format, const QStringList &values)
{
    QString out = format;
    qsizetype from = 0;
    for (const QString &v : values) {
        const qsizetype at = out.indexOf(QLatin1String("%s"), from);
        if (at < 0)
            break;
        out.replace(at, 2, v);
        // Searching resumes after the inserted text, so a value that itself contains "%s" is not
        // filled again.
        from = at + v.size();
    }
    return out;
}

// ---- NumberCheckBox ---------------------------------------------------------------------------

NumberCheckBox::NumberCheckBox(int number, TForm6 *form, QWidget *parent)
    : QCheckBox(QString::number(number), parent), m_number(number), m_form(form)
{
    setObjectName(QStringLiteral("CheckBox%1").arg(number));
    setMouseTracking(true);
}

void NumberCheckBox::nextCheckState()
{
    // The toggled signal runs the weight rule synchronously inside the base call, so only a user
    // toggle sees this flag set; setChecked from code bypasses it.
    m_userChanging = true;
    QCheckBox::nextCheckState();
    m_userChanging = false;
}

void NumberCheckBox::mousePressEvent(QMouseEvent *e)
{
    // The form hears the press before the base class handles it, so Minus is already set when the
    // click toggles the box.
    m_form->CheckBox1MouseDown(this, e->button());
    QCheckBox::mousePressEvent(e);
}

void NumberCheckBox::enterEvent(QEnterEvent *e)
{
    m_form->CheckBox2MouseMove(this);
    QCheckBox::enterEvent(e);
}

void NumberCheckBox::mouseMoveEvent(QMouseEvent *e)
{
    m_form->CheckBox2MouseMove(this);
    QCheckBox::mouseMoveEvent(e);
}

// ---- TForm6 -----------------------------------------------------------------------------------

TForm6::TForm6(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("Welche Zahlen für die Berechnung"));
    setFixedSize(334, 284);

    // Column offsets for the seven-column grid; rows are 24 pixels apart starting at 16, giving
    // eight rows for 50 boxes.
    static const int lefts[7] = {32, 72, 112, 152, 192, 232, 272};
    for (int n = 1; n <= kBoxes; ++n) {
        auto *box = new NumberCheckBox(n, this, this);
        const int column = (n - 1) % 7;
        const int row = (n - 1) / 7;
        // Box 48 falls in column 5 (47 % 7) but sits at 231 instead of that column's 232.
        box->setGeometry(n == 48 ? 231 : lefts[column], 16 + 24 * row, 38, 17);
        // The signal is connected only afterwards, so this initial tick runs no weight rule.
        box->setChecked(true);
        // The box's colour (pale, or yellow for a chosen number) fills the whole box; a check
        // box would otherwise fill with the button colour and show its own only at the edges.
        box->setBackgroundRole(QPalette::Window);
        box->setAutoFillBackground(true);
        m_boxes[n] = box;
        // Every toggle, whether by the user or by code, runs the weight rule.
        connect(box, &QCheckBox::toggled, this, [this, box] { CheckBox49Click(box); });
    }

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setGeometry(0, 265, 334, 19);
    auto *panelText = new FittingLabel(StatusBar1);
    panelText->setObjectName(QStringLiteral("StatusPanel0"));
    panelText->setProperty("Tag", 1); // shows a live weight: no language text
    StatusBar1->addWidget(panelText, 1);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 228, 334, 37);
    Panel1->setToolTip(
        QStringLiteral("Die Zahl %s geht mit der Gewichtung %s in die Berechnung ein"));
    // The filter is parented to Panel1, so it is deleted with the panel.
    Panel1->installEventFilter(new NoToolTipFilter(Panel1));

    auto makeButton = [this](const char *name, const QString &text, int left, int width) {
        auto *b = new QPushButton(text, Panel1);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(left, 6, width, 25);
        // Enter does not trigger these buttons; only BitBtn1 is made the default.
        b->setAutoDefault(false);
        return b;
    };
    BitBtn2 = makeButton("BitBtn2", QStringLiteral("Abbrechen"), 16, 75);
    SpeedButton1 = makeButton("SpeedButton1", QString(), 104, 23);
    SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    SpeedButton1->setToolTip(QStringLiteral("Speichern der Liste"));
    SpeedButton2 = makeButton("SpeedButton2", QString(), 128, 23);
    SpeedButton2->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    SpeedButton2->setToolTip(QStringLiteral("Laden der Liste"));
    BitBtn4 = makeButton("BitBtn4", QStringLiteral("&Zufall"), 160, 75);
    BitBtn4->hide();
    BitBtn1 = makeButton("BitBtn1", QStringLiteral("OK"), 248, 75);
    BitBtn1->setDefault(true);
    // lies exactly over OK and hides it while visible
    BitBtn3 = makeButton("BitBtn3", QStringLiteral("&Rechnen"), 248, 75);
    // Raising puts Rechnen above OK in the stacking order, so clicks reach it while it is visible.
    BitBtn3->raise();

    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(mrAbort); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { done(mrRetry); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The random draw is redrawn every 25 ms while the timer runs.
    Timer1->setInterval(25);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

NumberCheckBox *TForm6::checkBox(int number) const
{
    // Numbers outside 1 to 50 give null, so hint, setHint and the colour accessors ignore them.
    return number >= 1 && number <= kBoxes ? m_boxes[number] : nullptr;
}

QString TForm6::hint(int number) const
{
    const NumberCheckBox *b = checkBox(number);
    return b ? b->toolTip() : QString();
}

void TForm6::setHint(int number, const QString &text)
{
    if (NumberCheckBox *b = checkBox(number))
        b->setToolTip(text);
}

QColor TForm6::boxColour(int number) const
{
    const NumberCheckBox *b = checkBox(number);
    return b ? b->palette().color(QPalette::Window) : QColor();
}

void TForm6::setBoxColour(int number, const QColor &colour)
{
    if (NumberCheckBox *b = checkBox(number)) {
        QPalette p = b->palette();
        p.setColor(QPalette::Window, colour);
        b->setPalette(p);
    }
}

QColor TForm6::paleColour() { return QApplication::palette().color(QPalette::ToolTipBase); }

QString TForm6::weightDisplay() const
{
    const auto *label = StatusBar1->findChild<QLabel *>(QStringLiteral("StatusPanel0"));
    return label ? label->text() : QString();
}

bool TForm6::animationRunning() const { return Timer1->isActive(); }

// The weight rule: a tick raises the weight, and with the right button lowers it; a weight of 0
// unticks the box. Only the user's own clicks lower: ticks set by the program (tip editor, value
// list, generator) always raise, and never drop a number because of a hint that is not a number.
void TForm6::CheckBox49Click(NumberCheckBox *box)
{
    if (!box)
        return;
    // A call counts as the user's when it comes from nextCheckState or from the right-press
    // handler.
    const bool byUser = box->userChanging() || m_rightPressing == box;
    const qint64 delta = (byUser && Minus) ? -1 : 1;

    bool skip = false;
    // Only a box that is ticked after the toggle has its weight changed. For example, a left-click
    // tick on hint "2" gives "3", and a right press on a ticked "1" gives "0".
    if (box->isChecked()) {
        std::optional<qint64> v = hintValue(box->toolTip());
        // A program tick on a non-numeric hint counts from 0, so the hint becomes "1".
        if (!v && !byUser)
            v = 0; // a number set by the program keeps its tick
        // A user tick on a non-numeric hint sets "0", which unticks the box below.
        if (!v) {
            box->setToolTip(QStringLiteral("0"));
            skip = true;
        } else {
            box->setToolTip(QString::number(*v + delta));
        }
    }
    // Normalises non-numeric or negative hints to "0", for instance when a box with hint "abc" is
    // unticked.
    if (!skip) {
        const std::optional<qint64> v = hintValue(box->toolTip());
        if (!v || *v < 0)
            box->setToolTip(QStringLiteral("0"));
    }
    if (box->toolTip() == QLatin1String("0") && box->isChecked())
        box->setChecked(false); // runs the rule again, which changes nothing more
    showWeight(box);
}

void TForm6::CheckBox1MouseDown(NumberCheckBox *box, Qt::MouseButton button)
{
    if (button == Qt::RightButton) {
        Minus = true;
        // Marks the box so the rule treats this direct call as the user's; a right press does not
        // toggle a QCheckBox by itself.
        m_rightPressing = box;
        CheckBox49Click(box);
        m_rightPressing = nullptr;
    } else {
        // Any other button clears Minus, so the following toggle raises the weight.
        Minus = false;
    }
}

void TForm6::CheckBox2MouseMove(NumberCheckBox *box) { showWeight(box); }

void TForm6::showWeight(NumberCheckBox *box)
{
    if (!box)
        return;
    // The status label is looked up by object name on every update.
    auto *label = StatusBar1->findChild<QLabel *>(QStringLiteral("StatusPanel0"));
    if (label)
        label->setText(fillPlaceholders(Panel1->toolTip(), {box->text(), box->toolTip()}));
}

void TForm6::BitBtn4Click()
{
    const int maxTipp = std::clamp(MaxTipp, 1, 26);
    // The first press starts the timer, unticks and paints all boxes pale, clears Tippreihe and
    // freezes no position yet. The unticking runs the weight rule, which leaves numeric hints as
    // they are.
    if (!Timer1->isActive()) {
        Timer1->start();
        for (int n = 1; n <= kBoxes; ++n) {
            m_boxes[n]->setChecked(false);
            setBoxColour(n, paleColour());
        }
        Tippreihe.fill(0);
        Losgeht = 1;
    } else if (Losgeht < maxTipp) {
        ++Losgeht; // one more position frozen
    } else {
        Timer1->stop();
        BitBtn4->setText(Zufall);
        Losgeht = 1;
    }
}

void TForm6::Timer1Timer()
{
    const int maxZahl = std::clamp(MaxZahl, 1, kBoxes);
    const int maxTipp = std::clamp(MaxTipp, 1, 26);
    // The button shows how many positions are in play, followed by the Stopp text.
    BitBtn4->setText(QString::number(Losgeht) + QLatin1Char(' ') + Stopp);
    for (int n = 1; n <= maxZahl; ++n) {
        m_boxes[n]->setChecked(false);
        setBoxColour(n, paleColour());
    }
    // Positions below Losgeht are frozen and are re-ticked in yellow each tick; cleared entries of
    // 0 find no box.
    for (int p = 1; p < Losgeht; ++p) {
        if (NumberCheckBox *b = checkBox(Tippreihe[p])) {
            b->setChecked(true);
            setBoxColour(Tippreihe[p], yellowColour());
        }
    }
    // Positions from Losgeht to maxTipp are drawn anew on every tick.
    for (int p = Losgeht; p <= maxTipp; ++p) {
        int ticked = 0;
        for (int n = 1; n <= maxZahl; ++n)
            ticked += m_boxes[n]->isChecked() ? 1 : 0;
        // Without this check the redraw loop below could never find a free box. With MaxZahl 5 and
        // MaxTipp 6, the sixth position stops here.
        if (ticked >= maxZahl)
            break; // no free number left to draw
        for (;;) {
            // A candidate whose box is already ticked is redrawn, which keeps the drawn numbers
            // distinct.
            const int n = int(Random::choose(std::uint32_t(maxZahl))) + 1;
            Tippreihe[p] = n;
            if (m_boxes[n]->isChecked())
                continue; // drawn already: draw again for this position
            m_boxes[n]->setChecked(true);
            setBoxColour(n, yellowColour());
            break;
        }
    }
}

void TForm6::FormClose()
{
    // Resets the animation so the next open starts from a stopped state.
    Timer1->stop();
    BitBtn4->setText(Zufall);
    Losgeht = 1;
}

void TForm6::done(int result)
{
    // All buttons and reject end here, so the timer never outlives the dialog's result.
    FormClose();
    QDialog::done(result);
}

// Escape and the close button end with mrCancel through done.
void TForm6::reject() { done(mrCancel); }

QWidget *TForm6::mainWindow()
{
    // The main window is found by the object name "Form1" among the top-level widgets.
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (QWidget *w : tops)
        if (w->objectName() == QLatin1String("Form1"))
            return w;
    return nullptr;
}

void TForm6::showEvent(QShowEvent *e)
{
    // the dialog has no parent (it lives as long as the program), so Qt would centre it on the
    // screen; it belongs centred on the main window
    if (!e->spontaneous() && !parentWidget()) {
        // The dialog's frame centre is placed on the main window's frame centre, and only when
        // that window is visible.
        if (QWidget *main = mainWindow(); main && main->isVisible())
            move(main->frameGeometry().center()
                 - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
    }
    QDialog::showEvent(e);
}

namespace {
// Both value-list dialogs propose today's list.
platform::FileDialogRequest valueListRequest()
{
    platform::FileDialogRequest req;
    // The proposed file is named after today's date in yyyyMMdd form.
    req.fileName =
        QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".zwl");
    req.filter = QStringLiteral("Werteliste (*.zwl)");
    req.defaultSuffix = QStringLiteral("zwl");
    return req;
}
} // namespace

void TForm6::SpeedButton1Click()
{
    const QString path = platform::prompter().saveFile(valueListRequest());
    if (path.isEmpty())
        return;

    const int maxZahl = std::clamp(MaxZahl, 0, kBoxes);
    QStringList lines;
    QList<int> emptyTicked;
    // Writes one line per number up to maxZahl: empty for an unticked box and the weight for a
    // ticked one. A ticked box with an empty hint is written as "1".
    for (int i = 1; i <= maxZahl; ++i) {
        if (!m_boxes[i]->isChecked()) {
            lines << QString();
        } else if (m_boxes[i]->toolTip().isEmpty()) {
            emptyTicked << i;
            lines << QStringLiteral("1");
        } else {
            lines << m_boxes[i]->toolTip();
        }
    }
    QString error;
    if (!platform::writeTextFile(path, platform::joinLines(lines, true), &error)) {
        platform::prompter().ask(windowTitle(),
                                 QStringLiteral("Die Werteliste kann nicht gespeichert werden: ")
                                     + path + QStringLiteral("\n") + error,
                                 platform::Ok, platform::Icon::Critical);
        return;
    }
    // Only after a successful write do the empty hints become "1", matching the file; a failed
    // write leaves them empty.
    for (int i : emptyTicked)
        m_boxes[i]->setToolTip(QStringLiteral("1"));
}

void TForm6::SpeedButton2Click()
{
    const QString path = platform::prompter().openFile(valueListRequest());
    if (path.isEmpty())
        return;

    QString error;
    const std::optional<QString> text = platform::readTextFile(path, &error);
    if (!text) {
        platform::prompter().ask(windowTitle(),
                                 QStringLiteral("Die Werteliste kann nicht gelesen werden: ") + path
                                     + QStringLiteral("\n") + error,
                                 platform::Ok, platform::Icon::Critical);
        return;
    }
    const QStringList lines = platform::splitLines(*text);
    const int maxZahl = std::clamp(MaxZahl, 0, kBoxes);
    for (int i = 1; i <= maxZahl; ++i) {
        // Lines missing from the file count as empty.
        const QString line = i - 1 < lines.size() ? lines[i - 1] : QString();
        NumberCheckBox *box = m_boxes[i];
        if (!line.isEmpty()) {
            // The tick runs the weight rule on the old hint, and the setToolTip call that follows
            // overwrites the result.
            box->setChecked(true);
            QString weight = line;
            // A numeric weight outside 0 to kMaxWeight is clamped, so "-3" becomes "0", while
            // non-numeric text is kept as it stands. Setting a tooltip does not run the rule, so a
            // weight of "0" leaves the box ticked.
            if (const std::optional<qint64> v = hintValue(line); v && (*v < 0 || *v > kMaxWeight))
                weight = QString::number(std::clamp<qint64>(*v, 0, kMaxWeight));
            box->setToolTip(weight);
        } else {
            // An empty line unticks the number and resets its weight to "1".
            box->setChecked(false);
            box->setToolTip(QStringLiteral("1"));
        }
    }
}

} // namespace pelkarun
