// The twelve tip rows: input guards, the row lock, the check against the shown draw and the
// clear button.
#include "pelkarun/core/tips/tipcheck.h"
#include "pelkarun/ui/mainwindow/tform1.h"

#include "platform/prompter.h"
#include "platform/shell.h"

#include <QApplication>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

namespace pelkarun {

namespace {

const QColor kLime(0, 255, 0);
const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);

// A drawn number gets a lime base colour. Otherwise the base colour comes from the application
// palette for this widget, so clearing goes back to the style's default, not to an earlier colour.
void setEditColour(QLineEdit *edit, bool drawn)
{
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, drawn ? kLime : QApplication::palette(edit).color(QPalette::Base));
    edit->setPalette(p);
}

void setFontColour(QLabel *label, const QColor &colour)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

// Row-label clicks and tip edits losing the focus reach the window's handlers through this.
class TipRowEvents : public QObject {
public:
    // A single instance is parented to the form and shared by every row label and tip edit, so it
    // lives as long as the form.
    explicit TipRowEvents(TForm1 *form) : QObject(form), m_form(form) {}

protected:
    // Returns the base class result for every event, so the watched widgets still receive their
    // own presses, releases and focus changes.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
                m_pressed = watched;
            break;
        case QEvent::MouseButtonRelease: {
            auto *me = static_cast<QMouseEvent *>(event);
            auto *w = qobject_cast<QWidget *>(watched);
            // A click counts only if the left button was pressed and released on the same widget
            // and the release lies inside its rectangle. Dragging off the label and letting go
            // there does not toggle the lock.
            const bool click = me->button() == Qt::LeftButton && m_pressed == watched && w
                               && w->rect().contains(me->position().toPoint());
            m_pressed = nullptr;
            // Tip edits also pass through here, but Label30Click acts only on a row label, so a
            // click on an edit changes nothing.
            if (click)
                m_form->Label30Click(watched);
            break;
        }
        case QEvent::FocusOut: {
            // Only a move of the focus inside the window counts as leaving the edit.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            // Losing the focus to a popup such as a context menu, or to another window, skips the
            // full recheck.
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                m_form->Edit1Exit(watched);
            break;
        }
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TForm1 *m_form;
    QObject *m_pressed = nullptr;
};

// The text is replaced only when the guard changed it. The setText raises textChanged again, and
// that nested call stops once the guard leaves the text unchanged.
void guardEdit(QObject *sender, int max)
{
    auto *edit = qobject_cast<QLineEdit *>(sender);
    if (!edit)
        return;
    const QString kept = guardedTipText(edit->text(), max);
    if (kept != edit->text())
        edit->setText(kept);
}

} // namespace

// Columns 1..5 are guarded against kMainMax and columns 6..7 against SternenzahlMax. The 12 row
// labels and all 84 edits share the one event filter.
void TForm1::wireTipRows()
{
    auto *events = new TipRowEvents(this);
    for (int row = 1; row <= 12; ++row) {
        rowLabel[row]->installEventFilter(events);
        for (int column = 1; column <= 7; ++column) {
            QLineEdit *edit = tipEdit(row, column);
            if (column <= 5)
                connect(edit, &QLineEdit::textChanged, this, [this, edit] { Edit1Change(edit); });
            else
                connect(edit, &QLineEdit::textChanged, this, [this, edit] { Edit6Change(edit); });
            edit->installEventFilter(events);
        }
    }
    connect(SpeedButton11, &QAbstractButton::clicked, this,
            [this] { SpeedButton11Click(SpeedButton11); });
}

void TForm1::Edit1Change(QObject *Sender) { guardEdit(Sender, kMainMax); }

void TForm1::Edit6Change(QObject *Sender) { guardEdit(Sender, SternenzahlMax); }

// The sender is ignored. Leaving any edit rechecks all twelve rows, but only while sortieren is
// set.
void TForm1::Edit1Exit(QObject *)
{
    if (sortieren)
        Komplettcheck();
}

// Zeilensperre is indexed 1..12, and any row outside that range counts as unlocked.
bool TForm1::isLocked(int row) const { return row >= 1 && row <= 12 && Zeilensperre[size_t(row)]; }

void TForm1::setLocked(int row, bool locked)
{
    if (row < 1 || row > 12)
        return;
    Zeilensperre[size_t(row)] = locked;
    // A locked row's label turns red; unlocking goes back to the platform's label text colour.
    setFontColour(rowLabel[row],
                  locked ? kRed : QApplication::palette(rowLabel[row]).color(QPalette::WindowText));
}

// Searches the labels for the sender; any other sender toggles nothing.
void TForm1::Label30Click(QObject *Sender)
{
    for (int row = 1; row <= 12; ++row)
        if (rowLabel[row] == Sender) {
            setLocked(row, !isLocked(row));
            return;
        }
}

std::array<QString, 7> TForm1::tipRowTexts(int row) const
{
    std::array<QString, 7> texts;
    for (int column = 1; column <= 7; ++column)
        if (const QLineEdit *edit = tipEdit(row, column))
            texts[size_t(column - 1)] = edit->text();
    return texts;
}

void TForm1::Zettelcheck(const QString &Edit1T, const QString &Edit2T, const QString &Edit3T,
                         const QString &Edit4T, const QString &Edit5T, const QString &Edit6T,
                         const QString &Edit7T)
{
    // Zahl is indexed from 1, so the view starts at Zahl[1] and spans the eight numbers of the
    // shown draw. The form's Treffer is 1-based and the result's is 0-based.
    const ZettelResult r =
        zettelcheck(DrawView(Zahl.data() + 1, 8),
                    TipTexts{Edit1T, Edit2T, Edit3T, Edit4T, Edit5T, Edit6T, Edit7T});
    Gewinn = r.Gewinn;
    for (int k = 1; k <= 5; ++k)
        Treffer[size_t(k)] = r.Treffer[size_t(k - 1)];
    Zusatz = r.Zusatz;
    Super = r.Super;
}

void TForm1::playWinSound()
{
    const QString path = Home + SoundName;
    // A missing sound file gives a beep, and playSound is still called with that path.
    if (!QFileInfo::exists(path))
        QApplication::beep();
    platform::shell().playSound(path);
}

int TForm1::Komplettcheck()
{
    // Statistik is reset before the sortieren check, so with sorting off the statistics stay empty
    // and the result is 0.
    Statistik.reset();
    if (!sortieren)
        return 0;

    int best = 0;
    bool anyWin = false;
    const DrawView zahl(Zahl.data() + 1, 8);
    for (int row = 1; row <= 12; ++row) {
        const RowCheck check =
            checkRow(zahl, tipRowTexts(row), Label22->toolTip(), Label23->toolTip());
        // An unchecked row loses its result text and all seven colours, while its sum label keeps
        // its old text.
        if (!check.checked) {
            resultLabel[row]->clear();
            for (int column = 1; column <= 7; ++column)
                setEditColour(tipEdit(row, column), false);
            continue;
        }
        sumLabel[row]->setText(check.sumText);
        // Writing the sorted texts back raises textChanged, so each edit's guard runs before the
        // texts are read again below.
        for (int column = 1; column <= 5; ++column)
            tipEdit(row, column)->setText(check.sorted[size_t(column - 1)]);

        // Compared as the edits hold the numbers now, after their guards.
        const auto texts = tipRowTexts(row);
        // The result goes through the form's fields Gewinn, Treffer, Zusatz and Super and is
        // copied back. After the loop those fields hold the last checked row's outcome.
        Zettelcheck(texts[0], texts[1], texts[2], texts[3], texts[4], texts[5], texts[6]);
        ZettelResult r;
        r.Gewinn = Gewinn;
        for (int k = 1; k <= 5; ++k)
            r.Treffer[size_t(k - 1)] = Treffer[size_t(k)];
        r.Zusatz = Zusatz;
        r.Super = Super;

        for (int column = 1; column <= 5; ++column)
            setEditColour(tipEdit(row, column), r.Treffer[size_t(column - 1)]);
        const int code = r.rowCode();
        Statistik.count(r.Gewinn, r.euroHits());
        const bool wins = isWinningCode(code);
        setFontColour(resultLabel[row], wins ? kRed : kBlack);
        anyWin = anyWin || wins;
        resultLabel[row]->setText(rowResultText(r, Label22->toolTip(), Label23->toolTip()));
        // best is the highest row code among the checked rows, or 0 when no row was checked.
        if (code > best)
            best = code;
        setEditColour(tipEdit(row, 6), r.Zusatz);
        setEditColour(tipEdit(row, 7), r.Super);
    }
    // Several winning rows are heard as one sound: a new start cuts the running one short.
    if (anyWin)
        playWinSound();
    return best;
}

void TForm1::SpeedButton11Click(QObject *)
{
    // While BitBtn4 shows the stop text, nothing is asked and the clearing goes ahead. Otherwise
    // anything but Yes cancels.
    if (BitBtn4->text() != messageText(Msg::Stop)
        && platform::prompter().ask(messageText(Msg::DeleteTipsTitle),
                                    messageText(Msg::DeleteTipsQuestion),
                                    platform::Yes | platform::No, platform::Icon::Question)
               != platform::Yes)
        return;
    // In list mode the row locks do not apply. The signal blockers keep both lists' handlers from
    // reacting to the clear, and the flag records that the user emptied them.
    if (listMode()) {
        const QSignalBlocker quietTips(Gewinnzahlen);
        const QSignalBlocker quietResults(Gewinne);
        Gewinnzahlen->clear();
        Gewinne->clear();
        m_tipListEmptiedByUser = true;
        return;
    }
    for (int row = 1; row <= 12; ++row) {
        // A locked row keeps its texts, colours, result and sum.
        if (isLocked(row))
            continue;
        for (int column = 1; column <= 7; ++column) {
            QLineEdit *edit = tipEdit(row, column);
            edit->clear();
            setEditColour(edit, false);
        }
        resultLabel[row]->clear();
        sumLabel[row]->clear();
    }
}

} // namespace pelkarun
