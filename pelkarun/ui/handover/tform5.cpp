/*
 * Offers the broker options: extra-game boxes with a live cost label, seven digit spinners for the
 * ticket number, and, when a history file of drawn numbers is found, a search and a check level
 * for new numbers. The last confirmed number is read from and written to the settings under
 * kCartTicketNumberSetting, so LosNr survives a restart. FormShow runs on each show and decides
 * which controls appear. The Warenkorb button, Escape and the close box all end with Accepted;
 * only Abbrechen rejects.
 */
#include "pelkarun/ui/handover/tform5.h"

#include "platform/prompter.h"
#include "platform/regional.h"
#include "platform/settings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>

namespace pelkarun {

namespace {

// Sets the object name and a fixed geometry in dialog pixels, since the dialog places its controls
// absolutely rather than through layouts.
template <typename W>
W *place(W *w, const char *name, int x, int y, int width, int height)
{
    w->setObjectName(QLatin1String(name));
    w->setGeometry(x, y, width, height);
    return w;
}

// Accepts exactly seven ASCII digits: "1234567" passes, while "123456" and "12345678" fail.
bool isTicketNumber(const QString &text)
{
    static const QRegularExpression sevenDigits(QStringLiteral("^[0-9]{7}$"));
    return sevenDigits.match(text).hasMatch();
}

} // namespace

TForm5::TForm5(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Übergabe des Tippscheins direkt an Lottohelden"));
    resize(kDesignWidth, kDesignHeight);

    Spiel77 = place(new QCheckBox(QStringLiteral("Spiel 77"), this), "Spiel77", 16, 12, 150, 22);
    Super6 = place(new QCheckBox(QStringLiteral("Super 6"), this), "Super6", 16, 36, 150, 22);
    glueck = place(new QCheckBox(QStringLiteral("Glücksspirale"), this), "glueck", 16, 60, 150, 22);
    // All three boxes share one handler, which normalises the extras and re-prices the order after
    // any click.
    for (QCheckBox *box : {Spiel77, Super6, glueck})
        connect(box, &QCheckBox::clicked, this, [this, box] { glueckClick(box); });
    Label3 = place(new QLabel(QStringLiteral("Kosten:"), this), "Label3", 200, 14, 60, 22);
    Label4 = place(new QLabel(this), "Label4", 262, 14, 122, 22);
    Label4->setProperty("Tag", 1); // the cost, written at run time: no language text
    QFont bold = Label4->font();
    bold.setBold(true);
    Label4->setFont(bold);

    // Spinners are numbered 3 to 9 and stored at the same indices of UpDown, so slots 0 to 2 stay
    // null. The first sits at x = 16 and the last at x = 16 + 6 × 44 = 280.
    for (int i = 3; i <= 9; ++i) {
        auto *spin = place(new QSpinBox(this), qPrintable(QStringLiteral("UpDown%1").arg(i)),
                           16 + (i - 3) * 44, 98, 40, 28);
        spin->setRange(0, 9);
        spin->setValue(0);
        spin->setAlignment(Qt::AlignCenter);
        // The spinner's inner edit gets the matching EditN name, so each pair can be found by
        // name.
        if (auto *edit = spin->findChild<QLineEdit *>())
            edit->setObjectName(QStringLiteral("Edit%1").arg(i));
        UpDown[std::size_t(i)] = spin;
    }
    SpeedButton2 = place(new QToolButton(this), "SpeedButton2", 330, 98, 28, 28);
    SpeedButton2->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    SpeedButton2->setToolTip(
        QStringLiteral("Neu Losnummer welche noch nie gezogen wurde erzeugen"));
    SpeedButton3 = place(new QToolButton(this), "SpeedButton3", 362, 98, 28, 28);
    SpeedButton3->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    SpeedButton3->setToolTip(QStringLiteral("Suchen ob diese Losnr schon gezogen wurde"));
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(SpeedButton2); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(SpeedButton3); });

    RadioGroup2 = place(new QGroupBox(QStringLiteral("Super6 und Spiel77 Option"), this),
                        "RadioGroup2", 16, 136, 368, 140);
    RadioGroup2Items = new QButtonGroup(RadioGroup2);
    const QStringList items = {QStringLiteral("einfach per Zufall bestimmen"),
                               QStringLiteral("Losnummer noch nie gezogen"),
                               QStringLiteral("letzten 6 Stellen der Losnummer nie gezogen"),
                               QStringLiteral("letzten 5 Stellen der Losnummer nie gezogen"),
                               QStringLiteral("letzten 4 Stellen der Losnummer nie gezogen")};
    for (int i = 0; i < items.size(); ++i) {
        auto *b =
            place(new QRadioButton(items.at(i), RadioGroup2),
                  qPrintable(QStringLiteral("RadioGroup2Item%1").arg(i)), 12, 22 + i * 22, 344, 20);
        // Button ids equal the item index 0 to 4, so checkedId yields the check level directly.
        RadioGroup2Items->addButton(b, i);
    }
    setRadioIndex(0);
    // Label5 shares RadioGroup2's place; FormShow shows one or the other.
    Label5 = place(
        new QLabel(
            QStringLiteral(
                "Klicken Sie auf \"Warenkorb\" um  zu übergeben.  Anschließend können Sie sich  "
                "einloggen oder neu registrieren."),
            this),
        "Label5", 16, 140, 368, 70);
    Label5->setWordWrap(true);
    Label5->hide();

    BitBtn3 =
        place(new QPushButton(QStringLiteral("&Warenkorb"), this), "BitBtn3", 180, 286, 110, 30);
    BitBtn3->setDefault(true);
    BitBtn1 =
        place(new QPushButton(QStringLiteral("Abbrechen"), this), "BitBtn1", 296, 286, 88, 30);
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(BitBtn3); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });

    // The ticket number of the last order, so that a run without this dialog has one after a
    // restart too.
    const std::optional<QString> stored = platform::SettingsStore(QStringLiteral("Pelkarun"))
                                              .readString(QLatin1String(kCartTicketNumberSetting));
    // A missing or malformed setting leaves LosNr empty.
    if (stored && isTicketNumber(*stored))
        LosNr = *stored;
    // Fills the cost label once at construction.
    glueckClick(this);
}

// Returns -1 when no button is checked.
int TForm5::radioIndex() const { return RadioGroup2Items->checkedId(); }

// An index with no button leaves the selection unchanged.
void TForm5::setRadioIndex(int index)
{
    if (QAbstractButton *b = RadioGroup2Items->button(index))
        b->setChecked(true);
}

// Digit i comes from UpDown[i + 3], so UpDown3 holds the first digit.
TicketDigits TForm5::ticketDigits() const
{
    TicketDigits d{};
    for (int i = 0; i < 7; ++i)
        d[std::size_t(i)] = UpDown[std::size_t(i + 3)]->value();
    return d;
}

void TForm5::setTicketDigits(const TicketDigits &digits)
{
    for (int i = 0; i < 7; ++i)
        UpDown[std::size_t(i + 3)]->setValue(digits[std::size_t(i)]);
}

CartExtras TForm5::extras() const
{
    CartExtras e;
    e.spiel77 = Spiel77->isChecked();
    e.super6 = Super6->isChecked();
    e.glueck = glueck->isChecked();
    return e;
}

QString TForm5::historyPath() const
{
    // Empty while no history has been found; callers treat empty as "no check".
    return Homedir.isEmpty() ? QString() : Homedir + Zahlenfile08;
}

void TForm5::glueckClick(QObject *)
{
    // Only Super6 is written back from the normalised extras. The cost uses Tipp and those extras,
    // formatted for the regional locale.
    const CartExtras e = normalizedExtras(extras());
    Super6->setChecked(e.super6);
    Label4->setText(cartCostText(cartCost(Tipp, e), platform::regionalLocale()));
}

void TForm5::SpeedButton2Click(QObject *)
{
    // A random number is always set first. A level of 0 or below, including -1 when nothing is
    // checked, keeps it unchanged.
    setTicketDigits(randomTicketDigits());
    SpielzahlTest = radioIndex();
    if (SpielzahlTest <= 0)
        return;
    const QString path = historyPath();
    if (path.isEmpty())
        return;
    bool ok = false;
    const QVector<TZiehung> history = readDrawRecords(path, &ok);
    // An unreadable history also keeps the random number. Otherwise checkedTicketNumber may draw
    // replacements through randomTicketDigits.
    if (!ok)
        return;
    setTicketDigits(
        checkedTicketNumber(ticketDigits(), SpielzahlTest, history, &randomTicketDigits));
}

void TForm5::SpeedButton3Click(QObject *)
{
    const QString path = historyPath();
    // Unlike SpeedButton2Click, this also requires the file to exist.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    bool ok = false;
    const QVector<TZiehung> history = readDrawRecords(path, &ok);
    if (!ok)
        return;
    platform::prompter().message(ticketSearchMessage(searchTicketNumber(ticketDigits(), history)));
}

void TForm5::BitBtn3Click(QObject *)
{
    // LosNr is taken from the spinners only here. It is synced to the settings at once, before the
    // dialog closes.
    LosNr = ticketNumberText(ticketDigits());
    platform::SettingsStore s(QStringLiteral("Pelkarun"));
    s.writeString(QLatin1String(kCartTicketNumberSetting), LosNr);
    s.sync();
    done(QDialog::Accepted);
}

void TForm5::FormShow(QObject *)
{
    const QString folder = extraGameHistoryFolder();
    const bool present = QFileInfo(folder + QLatin1String(kExtraGameHistoryFile)).isFile();
    // When the file is absent, Homedir keeps any folder found on an earlier show; only the
    // controls are hidden.
    if (present) {
        Homedir = folder;
        Zahlenfile08 = QString::fromLatin1(kExtraGameHistoryFile);
        SpielzahlTest = 0;
    }
    SpeedButton3->setVisible(present);
    RadioGroup2->setVisible(present);
    Label5->setVisible(!present);
    setRadioIndex(0);
}

void TForm5::showEvent(QShowEvent *event)
{
    // FormShow runs before the base class handles the show, so the controls are set when the
    // dialog appears.
    FormShow(this);
    QDialog::showEvent(event);
}

void TForm5::closeEvent(QCloseEvent *event)
{
    // The close box goes on with the run, without storing the number shown.
    if (isVisible())
        done(QDialog::Accepted);
    event->accept();
}

// Escape therefore stores the spinner number and accepts.
void TForm5::reject() { BitBtn3Click(this); }

} // namespace pelkarun
