/*
 * Connects the main window's twelve tip rows to the shared number-choice dialog. A row's editor
 * button sets the dialog title and calls TippEdit, which collects the row's five main-number
 * texts, ticks the numbers they name, runs the dialog modally and, on OK, writes back only the
 * edits that changed. prepareForTipEditing and restoreAfterTipEditing must bracket every exec. The
 * first hides BitBtn3, shows BitBtn4 and colours the ticks. The second reverses the buttons,
 * repaints every box pale and restores the caption and the random and stop texts. After editing, a
 * row whose fifth number is filled but whose first euro edit is empty gets a drawn euro pair.
 */
#include "pelkarun/ui/mainwindow/tipeditor.h"

#include "pelkarun/core/tips/tipediting.h"
#include "pelkarun/ui/mainwindow/forms.h"
#include "pelkarun/ui/mainwindow/tform1.h"
#include "pelkarun/ui/mainwindow/tform6.h"

#include <QLineEdit>
#include <QPushButton>

namespace pelkarun {

// All fifty boxes are first unticked and painted pale, so ticks left over from an earlier use of
// the shared dialog never reach this row. Each mark indexes checkBox, which gives nullptr outside
// 1..50, so every mark must lie in that range.
void prepareForTipEditing(TForm6 &dialog, const QString &zufall, const QString &stopp,
                          const QList<int> &marks)
{
    dialog.Zufall = zufall;
    dialog.Stopp = stopp;
    if (auto *b = dialog.findChild<QPushButton *>(QStringLiteral("BitBtn3")))
        b->hide();
    if (auto *b = dialog.findChild<QPushButton *>(QStringLiteral("BitBtn4")))
        b->show();
    // MaxTipp and MaxZahl are set back to 5 and 50 on every call, whatever values the dialog held
    // before.
    dialog.MaxTipp = 5;
    dialog.MaxZahl = 50;
    for (int n = 1; n <= 50; ++n) {
        dialog.checkBox(n)->setChecked(false);
        dialog.setBoxColour(n, TForm6::paleColour());
    }
    for (int n : marks) {
        dialog.checkBox(n)->setChecked(true);
        dialog.setBoxColour(n, TForm6::yellowColour());
    }
}

// Walks 1..50, so the list comes out in ascending order with no duplicates.
QList<int> tickedNumbers(const TForm6 &dialog)
{
    QList<int> out;
    for (int n = 1; n <= 50; ++n)
        if (dialog.checkBox(n)->isChecked())
            out << n;
    return out;
}

// Ticks are left as they are; only the buttons, colours, caption and texts are put back.
void restoreAfterTipEditing(TForm6 &dialog, const QString &caption, const QString &zufall,
                            const QString &stopp)
{
    if (auto *b = dialog.findChild<QPushButton *>(QStringLiteral("BitBtn3")))
        b->show();
    if (auto *b = dialog.findChild<QPushButton *>(QStringLiteral("BitBtn4")))
        b->hide();
    for (int n = 1; n <= 50; ++n)
        dialog.setBoxColour(n, TForm6::paleColour());
    dialog.setWindowTitle(caption);
    dialog.Zufall = zufall;
    dialog.Stopp = stopp;
}

// ---- the main window's tip editing ----------------------------------------------------------

TForm6 *TForm1::numberChoiceDialog()
{
    // Lookup order: the Form6 pointer, then a child object named "Form6", then a new dialog
    // parented to this window.
    if (Form6)
        return Form6;
    auto *own = findChild<TForm6 *>(QStringLiteral("Form6"));
    return own ? own : new TForm6(this);
}

// The row list has one text per edit from Anfang to Ende, and a missing edit gives an empty text,
// so index n - Anfang always matches edit n. For example, Anfang 11 and Ende 15 fill row[0..4]
// from edits 11..15.
void TForm1::TippEdit(int Anfang, int Ende)
{
    TForm6 &dialog = *numberChoiceDialog();
    QStringList row;
    for (int n = Anfang; n <= Ende; ++n)
        row << (tipEdits.value(n) ? tipEdits.value(n)->text() : QString());

    prepareForTipEditing(dialog, messageText(Msg::NumberChoiceRandom),
                         messageText(Msg::NumberChoiceStop), numbersToMark(row));
    const int result = dialog.exec();
    // Only OK writes anything back; the restore below runs after every result, including Cancel.
    if (result == TForm6::mrOk) {
        const QStringList after = rowAfterChoice(tickedNumbers(dialog), row);
        for (int n = Anfang; n <= Ende; ++n) {
            QLineEdit *edit = tipEdits.value(n);
            // The after list is indexed like row, so rowAfterChoice must return at least Ende -
            // Anfang + 1 entries. An edit is rewritten only when its text really differs.
            if (edit && after[n - Anfang] != row[n - Anfang])
                edit->setText(after[n - Anfang]);
        }
    }
    restoreAfterTipEditing(dialog, messageText(Msg::NumberChoiceCaption),
                           messageText(Msg::NumberChoiceRandom),
                           messageText(Msg::NumberChoiceStop));
}

void TForm1::tipEditorClick(int row)
{
    // Only the first and fifth edit numbers of the row are passed, so the dialog edits the five
    // main numbers and never the two euro edits.
    const auto &numbers = tipEditNumbers()[row - 1];
    numberChoiceDialog()->setWindowTitle(QString::number(row) + QLatin1Char('.')
                                         + messageText(Msg::TipEditCaption));
    TippEdit(numbers[0], numbers[4]);

    QLineEdit *main5 = tipEdit(row, 5);
    QLineEdit *euro1 = tipEdit(row, 6);
    QLineEdit *euro2 = tipEdit(row, 7);
    // The euro pair is drawn only when all three edits exist, the first euro edit is empty and the
    // fifth main number is filled.
    if (main5 && euro1 && euro2 && euro1->text().isEmpty() && !main5->text().isEmpty()) {
        const auto [e1, e2] = drawEuroPair(SternenzahlMax);
        euro1->setText(QString::number(e1));
        euro2->setText(QString::number(e2));
    }
}

// The twelve handlers differ only in the row number they pass, and each ignores its sender.
void TForm1::Tipp1EditClick(QObject *) { tipEditorClick(1); }
void TForm1::Tipp2EditClick(QObject *) { tipEditorClick(2); }
void TForm1::Tipp3EditClick(QObject *) { tipEditorClick(3); }
void TForm1::Tipp4EditClick(QObject *) { tipEditorClick(4); }
void TForm1::Tipp5EditClick(QObject *) { tipEditorClick(5); }
void TForm1::Tipp6EditClick(QObject *) { tipEditorClick(6); }
void TForm1::Tipp7EditClick(QObject *) { tipEditorClick(7); }
void TForm1::Tipp8EditClick(QObject *) { tipEditorClick(8); }
void TForm1::Tipp9EditClick(QObject *) { tipEditorClick(9); }
void TForm1::Tipp10EditClick(QObject *) { tipEditorClick(10); }
void TForm1::Tipp11EditClick(QObject *) { tipEditorClick(11); }
void TForm1::Tipp12EditClick(QObject *) { tipEditorClick(12); }

} // namespace pelkarun
