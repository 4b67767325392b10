/*
 * Builds the "Makroautomat" dialog: one grid row per macro slot, each with a path edit, a "..."
 * picker, an interval edit and a vertical scroll bar acting as its spinner, plus buttons to save
 * or load a script group and OK and Cancel. Every path and interval edit is reached through one
 * 1-based index in edit(), so a group file's lines map in order onto the path edits and then the
 * interval edits. Intervals pass through intervalFromText wherever they are read, set, loaded or
 * accepted. Loading a group and OK report each slot whose interval was corrected. The last chosen
 * file names are kept for the next file dialog.
 */
#include "kelvoro/ui/makros.h"

#include "kelvoro/core/scriptgroupfile.h"
#include "platform/prompter.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace kelvoro {

namespace {
// Title of the error boxes shown when a group file cannot be written or read.
const char kError[] = "Fehler / Error";
}

TForm1::TForm1(const QString &programFolder, QWidget *parent)
    : QDialog(parent), m_programFolder(programFolder)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Makroautomat"));
    auto *outer = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    auto *makros = new QLabel(QStringLiteral("Makros "), this);
    makros->setObjectName(QStringLiteral("MakrosLabel"));
    auto *intervall = new QLabel(QStringLiteral("Intervall in Min"), this);
    intervall->setObjectName(QStringLiteral("IntervallLabel"));
    grid->addWidget(makros, 0, 0, 1, 2);
    grid->addWidget(intervall, 0, 2, 1, 2);
    for (int k = 0; k < kMacroSlots; ++k) {
        auto *path = new QLineEdit(this);
        path->setObjectName(QStringLiteral("Edit%1").arg(k + 1));
        path->setMinimumWidth(320);
        auto *pick = new QToolButton(this);
        pick->setObjectName(QStringLiteral("SpeedButton%1").arg(k + 1));
        pick->setText(QStringLiteral("..."));
        // A new slot starts at the lowest interval, matching the scroll bar's minimum below.
        auto *interval = new QLineEdit(QString::number(kMinIntervalMinutes), this);
        interval->setObjectName(QStringLiteral("Edit%1").arg(k + 7));
        interval->setFixedWidth(48);
        auto *upDown = new QScrollBar(Qt::Vertical, this);
        upDown->setObjectName(QStringLiteral("UpDown%1").arg(k + 1));
        // The scroll bar's range is the allowed interval range, so the spinner can never produce a
        // value that normalising would change.
        upDown->setRange(kMinIntervalMinutes, kMaxIntervalMinutes);
        upDown->setInvertedControls(true); // the upper arrow counts up
        upDown->setInvertedAppearance(true);
        upDown->setFixedSize(16, interval->sizeHint().height());
        grid->addWidget(path, k + 1, 0);
        grid->addWidget(pick, k + 1, 1);
        grid->addWidget(interval, k + 1, 2);
        grid->addWidget(upDown, k + 1, 3);
        pathEdits[std::size_t(k)] = path;
        intervalEdits[std::size_t(k)] = interval;
        upDowns[std::size_t(k)] = upDown;
        pickers[std::size_t(k)] = pick;
        connect(pick, &QToolButton::clicked, this, [this, k] { pickScript(k + 1); });
        // Spinner to text: every value change rewrites the edit.
        connect(upDown, &QScrollBar::valueChanged, interval,
                [interval](int v) { interval->setText(QString::number(v)); });
        // Text to spinner: only a whole number inside the range moves the bar. Typing "500" leaves
        // the bar where it was. The blocker keeps the bar's valueChanged from writing the text
        // back, so an entry such as " 07" is not replaced by "7" while it is being typed.
        connect(interval, &QLineEdit::textChanged, upDown, [upDown](const QString &t) {
            bool ok = false;
            const int v = t.trimmed().toInt(&ok);
            if (ok && v >= kMinIntervalMinutes && v <= kMaxIntervalMinutes) {
                const QSignalBlocker block(upDown);
                upDown->setValue(v);
            }
        });
    }
    outer->addLayout(grid);
    auto *bottom = new QHBoxLayout;
    SpeedButton7 = new QToolButton(this);
    SpeedButton7->setObjectName(QStringLiteral("SpeedButton7"));
    SpeedButton7->setText(QStringLiteral("Gruppe speichern"));
    SpeedButton8 = new QToolButton(this);
    SpeedButton8->setObjectName(QStringLiteral("SpeedButton8"));
    SpeedButton8->setText(QStringLiteral("Gruppe laden"));
    BitBtn2 = new QPushButton(QStringLiteral("Abbrechen"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Enter in the dialog triggers OK, which normalises before accepting.
    BitBtn1->setDefault(true);
    bottom->addWidget(SpeedButton7);
    bottom->addWidget(SpeedButton8);
    bottom->addStretch(1);
    bottom->addWidget(BitBtn2);
    bottom->addWidget(BitBtn1);
    outer->addLayout(bottom);
    connect(SpeedButton7, &QToolButton::clicked, this, &TForm1::SpeedButton7Click);
    connect(SpeedButton8, &QToolButton::clicked, this, &TForm1::SpeedButton8Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1Click);
    // Cancel closes without normalising or reporting anything.
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

// Indexes 1 to kMacroSlots give the path edits, and higher indexes give the interval edits. With
// six slots, edit(7) returns intervalEdits[0] and edit(12) returns intervalEdits[5].
QLineEdit *TForm1::edit(int i) const
{
    return i <= kMacroSlots ? pathEdits[std::size_t(i - 1)]
                            : intervalEdits[std::size_t(i - 1 - kMacroSlots)];
}

MacroSlots TForm1::macroSlots() const
{
    MacroSlots s;
    for (int k = 0; k < kMacroSlots; ++k) {
        s[std::size_t(k)].path = pathEdits[std::size_t(k)]->text();
        // Each interval is read through intervalFromText, so what is returned follows the same
        // rule as OK, even if the edit still holds other text.
        s[std::size_t(k)].intervalMinutes = intervalFromText(intervalEdits[std::size_t(k)]->text());
    }
    return s;
}

void TForm1::setMacroSlots(const MacroSlots &value)
{
    for (int k = 0; k < kMacroSlots; ++k) {
        pathEdits[std::size_t(k)]->setText(value[std::size_t(k)].path);
        // The stored number goes through intervalFromText as text, so the edit shows the value as
        // normalising would leave it.
        intervalEdits[std::size_t(k)]->setText(QString::number(
            intervalFromText(QString::number(value[std::size_t(k)].intervalMinutes))));
    }
}

void TForm1::pickScript(int slot)
{
    // The dialog starts in the program folder with the last opened name, and uses zcr as the
    // default suffix.
    platform::FileDialogRequest r{QStringLiteral("Makro %1").arg(slot), m_programFolder,
                                  m_openFileName, QString::fromLatin1(kScriptFilter),
                                  QStringLiteral("zcr")};
    const QString path = platform::prompter().openFile(r);
    if (path.isEmpty())
        return;
    // m_openFileName is shared with group loading, so either dialog starts from the last file
    // opened by the other.
    m_openFileName = path;
    pathEdits[std::size_t(slot - 1)]->setText(path);
}

void TForm1::SpeedButton7Click()
{
    platform::FileDialogRequest r{QStringLiteral("Scriptgruppe speichern"), m_programFolder,
                                  m_saveFileName, QString::fromLatin1(kGroupSaveFilter),
                                  QStringLiteral("zgr")};
    const QString path = platform::prompter().saveFile(r);
    if (path.isEmpty())
        return;
    // The name is remembered before writing, so it is kept even when the write fails.
    m_saveFileName = path;
    QStringList lines;
    // The group is every edit in edit() order: all paths first, then all intervals.
    for (int i = 1; i <= kScriptGroupLines; ++i)
        lines.append(edit(i)->text());
    QString error;
    if (!writeScriptGroup(path, lines, &error))
        platform::prompter().ask(QString::fromLatin1(kError), error, platform::Ok,
                                 platform::Icon::Critical);
}

void TForm1::SpeedButton8Click()
{
    platform::FileDialogRequest r{QStringLiteral("Scriptgruppe laden"), m_programFolder,
                                  m_openFileName, QString::fromLatin1(kGroupLoadFilter),
                                  QStringLiteral("zgr")};
    const QString path = platform::prompter().openFile(r);
    if (path.isEmpty())
        return;
    QString error;
    const auto lines = readScriptGroup(path, &error);
    // When the reader gives no message, the path itself is shown as the error text.
    if (!lines) {
        platform::prompter().ask(QString::fromLatin1(kError), error.isEmpty() ? path : error,
                                 platform::Ok, platform::Icon::Critical);
        return;
    }
    m_openFileName = path;
    // Only as many edits are filled as the file has lines; the remaining edits keep their current
    // text.
    for (int i = 0; i < lines->size(); ++i)
        edit(i + 1)->setText(lines->at(i));
    // Loaded intervals are corrected right away, with one message line per corrected slot.
    const QStringList changed = normaliseIntervals();
    if (!changed.isEmpty())
        platform::prompter().message(changed.join(QLatin1Char('\n')));
}

QStringList TForm1::normaliseIntervals()
{
    QStringList messages;
    for (int k = 0; k < kMacroSlots; ++k) {
        QLineEdit *e = intervalEdits[std::size_t(k)];
        bool changed = false;
        // intervalFromText reports through changed whether the text differed from the number it
        // yields; only those slots are rewritten and reported, with k + 1 as the slot number.
        const int minutes = intervalFromText(e->text(), &changed);
        if (!changed)
            continue;
        e->setText(QString::number(minutes));
        messages.append(QString::fromUtf8(kIntervalClamped).arg(k + 1).arg(minutes));
    }
    return messages;
}

void TForm1::BitBtn1Click()
{
    // Accepting happens after the message, even when values were corrected, so the caller always
    // reads normalised intervals.
    const QStringList changed = normaliseIntervals();
    if (!changed.isEmpty())
        platform::prompter().message(changed.join(QLatin1Char('\n')));
    accept();
}

} // namespace kelvoro
