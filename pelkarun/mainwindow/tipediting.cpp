/*
 * Drives the number-choice dialog while a tip row is edited, and keeps the window-free row helpers
 * beside it. prepareForTipEditing sets the dialog's fields, hides BitBtn3, shows BitBtn4 and ticks
 * the marks. tickedNumbers reads the result back. restoreAfterTipEditing reverses the button swap,
 * repaints every box pale and puts back the caption, Zufall and Stopp. Here drawEuroPair draws
 * with Random::choose(8) plus one.
 */
#include "pelkarun/mainwindow/tipediting.h"

#include "pelkarun/common/random.h"
#include "pelkarun/mainwindow/tform6.h"

#include <QPushButton>

namespace pelkarun {

QList<int> numbersToMark(const QStringList &rowTexts)
{
    QList<int> out;
    for (const QString &t : rowTexts) {
        bool ok = false;
        const int n = t.trimmed().toInt(&ok);
        if (!ok || n < 1 || n > 50)
            break;
        out << n;
    }
    return out;
}

QStringList rowAfterChoice(const QList<int> &tickedAscending, const QStringList &rowTexts)
{
    QStringList out = rowTexts;
    qsizetype j = 0;
    for (int n : tickedAscending) {
        if (j >= out.size())
            break;
        out[j++] = QString::number(n);
    }
    return out;
}

std::pair<int, int> drawEuroPair()
{
    const int e1 = int(Random::choose(8)) + 1;
    int e2 = int(Random::choose(8)) + 1;
    while (e2 == e1)
        e2 = int(Random::choose(8)) + 1;
    return e2 < e1 ? std::pair{e2, e1} : std::pair{e1, e2};
}

void prepareForTipEditing(TForm6 &dialog, const QString &zufall, const QString &stopp, const QList<int> &marks)
{
    dialog.Zufall = zufall;
    dialog.Stopp = stopp;
    if (auto *b = dialog.findChild<QPushButton *>(QStringLiteral("BitBtn3")))
        b->hide();
    if (auto *b = dialog.findChild<QPushButton *>(QStringLiteral("BitBtn4")))
        b->show();
    dialog.MaxTipp = 5;
    dialog.MaxZahl = 50;
    // All 50 boxes are cleared and painted pale first, so no tick from an earlier use remains.
    for (int n = 1; n <= 50; ++n) {
        dialog.checkBox(n)->setChecked(false);
        dialog.setBoxColour(n, TForm6::paleColour());
    }
    // The marks are expected to lie in 1..50, which numbersToMark guarantees.
    for (int n : marks) {
        dialog.checkBox(n)->setChecked(true);
        dialog.setBoxColour(n, TForm6::yellowColour());
    }
}

QList<int> tickedNumbers(const TForm6 &dialog)
{
    QList<int> out;
    // Scanning from 1 to 50 yields the numbers in ascending order, as rowAfterChoice expects.
    for (int n = 1; n <= 50; ++n)
        if (dialog.checkBox(n)->isChecked())
            out << n;
    return out;
}

void restoreAfterTipEditing(TForm6 &dialog, const QString &caption, const QString &zufall, const QString &stopp)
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

} // namespace pelkarun
