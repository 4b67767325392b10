/*
 * A dialog for entering one draw: a date, five main numbers from 1 to 50, a hidden sixth spinner
 * from 0 to 255, and two euro numbers from 1 to 10, each euro spinner preceded by a red "E:"
 * label. OK goes through the overridden accept, which asks invalidReason for a problem and shows
 * it as a warning instead of closing. Cancel rejects directly. Spinners sit in UpDown at the index
 * equal to their number, so index 0 stays null.
 */
#include "pelkarun/ui/mainwindow/tform3.h"
#include "platform/prompter.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QVBoxLayout>

namespace pelkarun {

TForm3::TForm3(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Zahlen der Ziehung eingeben"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 10, 10, 10);
    auto *row = new QHBoxLayout;
    outer->addLayout(row);

    DateTimePicker1 = new QDateEdit(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setMinimumDate(QDate(1900, 1, 1));
    row->addWidget(DateTimePicker1);

    // Spinners 1 to 5 take the main numbers, 6 is hidden and 7 and 8 take the euro numbers; the
    // labels before 7 and 8 are named Label1 and Label2 from i - 6.
    for (int i = 1; i <= 8; ++i) {
        if (i == 7 || i == 8) {
            auto *label = new QLabel(QStringLiteral("E:"), this);
            label->setObjectName(QStringLiteral("Label%1").arg(i - 6));
            label->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
            row->addWidget(label);
            (i == 7 ? Label1 : Label2) = label;
        }
        auto *spin = new QSpinBox(this);
        spin->setObjectName(QStringLiteral("UpDown%1").arg(i));
        // The spinner's inner line edit is named Edit1 to Edit8 so it can be found by that name.
        if (auto *edit = spin->findChild<QLineEdit *>())
            edit->setObjectName(QStringLiteral("Edit%1").arg(i));
        // the hidden sixth byte is carried over unchanged, whatever a stored draw holds
        spin->setRange(i == 6 ? 0 : 1, i == 6 ? 255 : (i >= 7 ? 10 : 50));
        row->addWidget(spin);
        if (i == 6)
            spin->setVisible(false);
        UpDown[std::size_t(i)] = spin;
    }

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BitBtn2 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setDefault(true);
    BitBtn1 = new QPushButton(QStringLiteral("Abbrechen"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn1);
    outer->addLayout(buttons);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm3::accept);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm3::reject);
    // The dialog's size follows the layout's size hint, so the user cannot resize it.
    outer->setSizeConstraint(QLayout::SetFixedSize);
}

QString TForm3::invalidReason() const
{
    if (!DateTimePicker1->date().isValid())
        return QStringLiteral("Das Datum ist ungültig.");
    // The set drops repeats. For 3, 7, 7, 12, 40 it holds four values, so the size check fails.
    // The hidden sixth spinner is never checked.
    QSet<int> main;
    for (int i = 1; i <= 5; ++i)
        main.insert(UpDown[std::size_t(i)]->value());
    if (main.size() != 5)
        return QStringLiteral("Die fünf Zahlen müssen verschieden sein.");
    if (UpDown[7]->value() == UpDown[8]->value())
        return QStringLiteral("Die beiden Eurozahlen müssen verschieden sein.");
    // An empty string means the draw is acceptable.
    return {};
}

void TForm3::accept()
{
    const QString reason = invalidReason();
    if (!reason.isEmpty()) {
        // The dialog stays open because QDialog::accept is skipped, so exec does not return
        // Accepted until the input is corrected.
        platform::prompter().ask(windowTitle(), reason, platform::Ok, platform::Icon::Warning);
        return;
    }
    QDialog::accept();
}

} // namespace pelkarun
