// The window shell: main menu, coupled spinner limits, status-bar hints and link labels.
#include "pelkarun/ui/mainwindow/tform1.h"
#include "platform/shell.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QSpinBox>
#include <QToolButton>
#include <QUrl>

namespace pelkarun {

namespace {
// What a watched control does with its mouse events.
enum Role : int {
    // The role is stored as an int property under kRole. A widget without that property reads as
    // 0, so it falls into NoRole and gets no hint handling.
    NoRole = 0,
    HintLabel,
    HintSpeedButton,
    HintBitBtn,
    HintButton,
    HintCheckBox,
    HintEdit,
    // The two link roles are stored under the separate "pkLink" property, so one widget can carry
    // both a hint role and a link role.
    LinkFixed,
    LinkCaption
};
const char *kRole = "pkRole";

// Both ends are inclusive; for example, names("Label", 30, 34) gives Label30..Label34. A start
// above the end gives an empty list.
QStringList names(const QString &prefix, int from, int to)
{
    QStringList out;
    for (int n = from; n <= to; ++n)
        out.append(prefix + QString::number(n));
    return out;
}
// The menu's short cuts come before an edit's own use of the same keys (Ctrl+A is "select all"
// in every edit and spin box, where the focus is most of the time).
class MenuShortcutsFirst : public QObject {
public:
    MenuShortcutsFirst(QWidget *window, QList<QAction *> actions)
        : QObject(window), m_window(window), m_actions(std::move(actions))
    {
    }

protected:
    // ShortcutOverride reaches the focused widget before any short cut fires. Ignoring it tells Qt
    // the widget does not claim the keys, so the menu action runs. Returning true keeps the widget
    // from claiming them itself.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ShortcutOverride)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        // Only widgets inside this window are affected; other windows keep their own key use.
        if (!widget || widget->window() != m_window)
            return false;
        const QKeySequence pressed(static_cast<QKeyEvent *>(event)->keyCombination());
        for (QAction *a : m_actions)
            if (a->isEnabled() && !a->shortcut().isEmpty() && a->shortcut() == pressed) {
                event->ignore(); // not claimed by the edit: the short cut runs
                return true;
            }
        return false;
    }

private:
    QWidget *m_window;
    QList<QAction *> m_actions;
};

// Yields Tipp1Edit..Tipp12Edit, the twelve row editor buttons.
QStringList editorButtonNames()
{
    QStringList out;
    for (int n = 1; n <= 12; ++n)
        out.append(QStringLiteral("Tipp%1Edit").arg(n));
    return out;
}
} // namespace

void TForm1::wireHandlers()
{
    wireTipRows();
    wireListView();
    wireStatisticsAndNumberChoice();
    wireDownload();
    connect(Aktualisieren1, &QAction::triggered, this,
            [this] { Aktualisieren1Click(Aktualisieren1); });
    connect(Berechnen1, &QAction::triggered, this, [this] { Berechnen1Click(Berechnen1); });
    connect(Abgeben1, &QAction::triggered, this, [this] { Abgeben1Click(Abgeben1); });
    connect(Schlieen1, &QAction::triggered, this, [this] { Schlieen1Click(Schlieen1); });
    // The filter is installed on the application so it sees every widget's key events. It narrows
    // them to this window itself.
    qApp->installEventFilter(
        new MenuShortcutsFirst(this, {Aktualisieren1, Berechnen1, Abgeben1, Schlieen1}));
    connect(SpeedButton5, &QAbstractButton::clicked, this,
            [this] { SpeedButton5Click(SpeedButton5); });
    connect(SpeedButton6, &QAbstractButton::clicked, this,
            [this] { SpeedButton6Click(SpeedButton6); });
    connect(SpeedButton7, &QAbstractButton::clicked, this,
            [this] { SpeedButton7Click(SpeedButton7); });

    // valueChanged gives only the new value, so the previous one is kept in m_upDown7Before. For
    // example, going from 3 to 4 calls UpDown7Changing(3), which sets LaufMax to 3000, and then
    // stores 4.
    connect(UpDown[7], &QSpinBox::valueChanged, this, [this](int value) {
        UpDown7Changing(m_upDown7Before);
        m_upDown7Before = value;
    });
    // These four spinners get their mouse presses and releases through this window's eventFilter,
    // which couples their limits.
    for (int n : {3, 9, 15, 16})
        UpDown[n]->installEventFilter(this);

    const QList<QPair<Role, QStringList>> roles = {
        {HintLabel, QStringList{QStringLiteral("Label28"), QStringLiteral("Label46"),
                                QStringLiteral("Label48"), QStringLiteral("Label43"),
                                QStringLiteral("Label44")}
                        + names(QStringLiteral("Label"), 30, 34)
                        + names(QStringLiteral("Label"), 61, 64)},
        {HintSpeedButton,
         QStringList{QStringLiteral("SpeedButton2"), QStringLiteral("SpeedButton13"),
                     QStringLiteral("SpeedButton15"), QStringLiteral("SpeedButton16"),
                     QStringLiteral("SpeedButton21"), QStringLiteral("BitBtn4"),
                     QStringLiteral("BitBtn7"), QStringLiteral("Button6"),
                     QStringLiteral("Standardansicht"), QStringLiteral("Listenansicht"),
                     QStringLiteral("auswertung"), QStringLiteral("OnlineTipp")}
             + names(QStringLiteral("SpeedButton"), 4, 11)
             + names(QStringLiteral("SpeedButton"), 28, 30) + editorButtonNames()},
        {HintBitBtn, QStringList{QStringLiteral("BitBtn1"), QStringLiteral("BitBtn2"),
                                 QStringLiteral("BitBtn3"), QStringLiteral("BitBtn6"),
                                 QStringLiteral("BitBtn8"), QStringLiteral("BitBtn9")}},
        {HintButton, names(QStringLiteral("Button"), 2, 5)},
        {HintCheckBox, names(QStringLiteral("CheckBox"), 1, 14)
                           + QStringList{QStringLiteral("CheckBox18"), QStringLiteral("CheckBox23"),
                                         QStringLiteral("CheckBox24"), QStringLiteral("CheckBox27"),
                                         QStringLiteral("CheckBox28")}},
        {HintEdit, names(QStringLiteral("Edit"), 40, 42) + names(QStringLiteral("Edit"), 84, 87)
                       + QStringList{QStringLiteral("Edit91"), QStringLiteral("Edit92")}},
    };
    // Names are looked up under PageControl1, and any that are not found are skipped. Mouse
    // tracking is needed so MouseMove arrives without a button held.
    for (const auto &[role, list] : roles)
        for (const QString &name : list)
            if (QWidget *w = PageControl1->findChild<QWidget *>(name)) {
                w->setProperty(kRole, int(role));
                w->setMouseTracking(true);
                w->installEventFilter(this);
            }
    // The link labels: the side panels open the information site, the labels of the
    // internet page open their own caption. (A hint label may also be a link.)
    for (const QString &name : {QStringLiteral("Panel2"), QStringLiteral("Panel8"),
                                QStringLiteral("Label43"), QStringLiteral("Label44")})
        if (QWidget *w = PageControl1->findChild<QWidget *>(name)) {
            // Label43 and Label44 also have a hint role, so they show a hint and open the site.
            w->setProperty("pkLink", int(LinkFixed));
            w->installEventFilter(this);
        }
    for (const QString &name : QStringList{QStringLiteral("Label12"), QStringLiteral("Label52"),
                                           QStringLiteral("Label54"), QStringLiteral("Label56")}
                                   + names(QStringLiteral("Label"), 98, 103))
        if (QWidget *w = PageControl1->findChild<QWidget *>(name)) {
            w->setProperty("pkLink", int(LinkCaption));
            w->installEventFilter(this);
        }
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Label22 and Label23 carry the euro names in their hints, never shown as tool tips.
    if (type == QEvent::ToolTip && (watched == Label22 || watched == Label23))
        return true;

    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease) {
        const bool press = type == QEvent::MouseButtonPress;
        // Spinners 15 and 16 refresh their limits on both press and release; spinner 3 only on
        // press and spinner 9 only on release.
        if (watched == UpDown[15])
            press ? UpDown15MouseDown(watched) : UpDown15MouseUp(watched);
        else if (watched == UpDown[16])
            press ? UpDown16MouseDown(watched) : UpDown16MouseUp(watched);
        else if (watched == UpDown[3] && press)
            UpDown3MouseDown(watched);
        else if (watched == UpDown[9] && !press)
            UpDown9MouseUp(watched);
        // A link opens on the release of the left button.
        if (!press && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            const int link = watched->property("pkLink").toInt();
            if (link == LinkFixed)
                Label43Click(watched);
            else if (link == LinkCaption)
                Label52Click(watched);
        }
    }

    // Enter is handled as well, so the hint appears as soon as the pointer enters, before any
    // movement.
    if (type == QEvent::MouseMove || type == QEvent::Enter) {
        switch (watched->property(kRole).toInt()) {
        case HintLabel: Label30MouseMove(watched); break;
        case HintSpeedButton: SpeedButton4MouseMove(watched); break;
        case HintBitBtn: BitBtn7MouseMove(watched); break;
        case HintButton: Button6MouseMove(watched); break;
        case HintCheckBox: CheckBox16MouseMove(watched); break;
        case HintEdit: Edit85MouseMove(watched); break;
        default: break;
        }
    }
    // The filter passes every event on, so mouse events still reach the watched control.
    return QMainWindow::eventFilter(watched, event);
}

// ---- spinner limits ----

void TForm1::UpDown7Changing(int positionBefore) { LaufMax = positionBefore * 1000; }
// Spinners 15 and 16 together never exceed 6, because each one's maximum is 6 minus the other's
// value. For example, with spinner 16 at 2, spinner 15 may go up to 4.
void TForm1::UpDown15MouseDown(QObject *) { UpDown[15]->setMaximum(6 - UpDown[16]->value()); }
void TForm1::UpDown15MouseUp(QObject *) { UpDown[15]->setMaximum(6 - UpDown[16]->value()); }
void TForm1::UpDown16MouseDown(QObject *) { UpDown[16]->setMaximum(6 - UpDown[15]->value()); }
void TForm1::UpDown16MouseUp(QObject *) { UpDown[16]->setMaximum(6 - UpDown[15]->value()); }

// This keeps spinner 9 at or below spinner 3. For example, with 3 at 7 and 9 at 4, spinner 9 may
// go up to 7 and spinner 3 down to 4.
void TForm1::UpDown3MouseDown(QObject *)
{
    UpDown[9]->setMaximum(UpDown[3]->value());
    UpDown[3]->setMinimum(UpDown[9]->value());
}

void TForm1::UpDown9MouseUp(QObject *) { UpDown[3]->setMinimum(UpDown[9]->value()); }

// ---- menu ----

void TForm1::Aktualisieren1Click(QObject *Sender) { ZifferonClick(Sender); }
// The menu entry toggles like its button: it stops a back-test that is running and otherwise
// starts the generator through Label28Click.
void TForm1::Berechnen1Click(QObject *Sender)
{
    // During a back-test the generator's start stops the back-test, as its button does.
    if (backtestRunning)
        stopBacktest();
    else
        Label28Click(Sender);
}
void TForm1::Schlieen1Click(QObject *) { close(); }

// ---- hints in the status bar ----

namespace {
// A sender that is not a widget gives an empty hint.
QString hintOf(QObject *sender)
{
    auto *w = qobject_cast<QWidget *>(sender);
    return w ? w->toolTip() : QString();
}
} // namespace

// All six hint handlers put the sender's tool tip into status field 1.
void TForm1::Label30MouseMove(QObject *Sender) { setStatusText(1, hintOf(Sender)); }
void TForm1::SpeedButton4MouseMove(QObject *Sender) { setStatusText(1, hintOf(Sender)); }
void TForm1::BitBtn7MouseMove(QObject *Sender) { setStatusText(1, hintOf(Sender)); }
void TForm1::Button6MouseMove(QObject *Sender) { setStatusText(1, hintOf(Sender)); }
void TForm1::CheckBox16MouseMove(QObject *Sender) { setStatusText(1, hintOf(Sender)); }
void TForm1::Edit85MouseMove(QObject *Sender) { setStatusText(1, hintOf(Sender)); }

// ---- links ----

void TForm1::Label43Click(QObject *) { platform::shell().openUrl(QUrl(informationSiteAddress())); }

// The caption is trimmed and parsed in strict mode, and it opens only if isWebUrl accepts the
// result.
void TForm1::Label52Click(QObject *Sender)
{
    auto *l = qobject_cast<QLabel *>(Sender);
    if (!l)
        return;
    // Only web addresses are opened; a caption that is anything else opens nothing.
    const QUrl url(l->text().trimmed(), QUrl::StrictMode);
    if (platform::isWebUrl(url))
        platform::shell().openUrl(url);
}

} // namespace pelkarun
