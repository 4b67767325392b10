// Start-up, the settings file "Pelkarun", shut-down and the proportional scaling.
#include "platform/settings.h"
#include "pelkarun/core/common/languagefiles.h"
#include "pelkarun/core/common/random.h"
#include "pelkarun/core/draws/gamerules.h"
#include "pelkarun/core/tips/tiplist.h"
#include "pelkarun/ui/generation/tform9.h"
#include "pelkarun/ui/handover/tform5.h"
#include "pelkarun/ui/handover/tform8.h"
#include "pelkarun/ui/mainwindow/forms.h"
#include "pelkarun/ui/mainwindow/tform1.h"
#include "pelkarun/ui/mainwindow/tform6.h"
#include "platform/prompter.h"
#include "platform/regional.h"
#include "platform/textcodec.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QScreen>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>

namespace pelkarun {

namespace {
const QString kApplication = QStringLiteral("Pelkarun");

QString checkBoxValueName(int n) { return QStringLiteral("Chekcbox%1").arg(n); }

// Check boxes persisted as "Chekcbox<N>"; CheckBox21 is kept as "Browser".
QList<int> persistedCheckBoxes()
{
    QList<int> out;
    for (int n = 1; n <= 31; ++n)
        if (n != 21)
            out.append(n);
    return out;
}

// The settings that are an edit's text: read when present, always written back.
QList<std::pair<QString, QLineEdit *>> textSettings(const TForm1 &w)
{
    QList<std::pair<QString, QLineEdit *>> out;
    for (auto it = w.tipEdits.cbegin(); it != w.tipEdits.cend(); ++it)
        out.append({QStringLiteral("Edit%1").arg(it.key()), it.value()});
    out.append({{QStringLiteral("ZWEIPREIS"), w.Edit81},
                {QStringLiteral("EINPREIS"), w.Edit82},
                {QStringLiteral("URLEdit"), w.URLEdit},
                {QStringLiteral("ProxyHostEdit"), w.ProxyHostEdit},
                {QStringLiteral("ProxyPortEdit"), w.ProxyPortEdit}});
    return out;
}

bool setItemIndex(QButtonGroup *group, int index)
{
    if (QAbstractButton *b = group->button(index)) {
        b->setChecked(true);
        return true;
    }
    return false;
}
} // namespace

int TForm1::sternenzahlMaxFor(const QDate &today) { return sternenzahlMaxOn(today); }

QString TForm1::informationSiteAddress() { return QStringLiteral("https://www.eurojackpot.com/"); }
QString TForm1::makerSiteAddress() { return QStringLiteral("https://www.tarvelin.example/"); }

int copyMissingFiles(const QString &sourceFolder, const QString &targetFolder)
{
    int copied = 0;
    const QString source =
        sourceFolder.endsWith(QLatin1Char('/')) ? sourceFolder : sourceFolder + QLatin1Char('/');
    const QString target =
        targetFolder.endsWith(QLatin1Char('/')) ? targetFolder : targetFolder + QLatin1Char('/');
    QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString to = target + from.mid(source.size());
        if (QFileInfo::exists(to))
            continue; // never over a user's file
        QDir().mkpath(QFileInfo(to).absolutePath());
        if (QFile::copy(from, to)) {
            // Copies of read-only resources must stay writable for the user.
            QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                          | QFileDevice::ReadGroup | QFileDevice::ReadOther);
            ++copied;
        }
    }
    return copied;
}

void TForm1::copyShippedFiles() { copyMissingFiles(QStringLiteral(":/pelkarun"), Home); }

void TForm1::removeLeftoverWrites()
{
    // A write killed half-way leaves its temporary file beside the file it was to replace; the
    // file itself is whole, old or new. Only names this program writes count.
    const QStringList homeFiles{QStringLiteral("ZahlenPN.dat"), kTipListFile, kTipListTipFile,
                                QStringLiteral("Test.txt"), QStringLiteral("Tipp.txt")};
    platform::removeLeftoverWrites(Home, [&](const QString &n) { return homeFiles.contains(n); });
    // Tip files and filled scripts are named after a date ("yyyymmdd", "_n" for a second one).
    static const QRegularExpression dated(QStringLiteral("^\\d{8}(_\\d+)?\\.(ztp|zcr)$"));
    platform::removeLeftoverWrites(Home + QStringLiteral("Tipps"),
                                   [](const QString &n) { return dated.match(n).hasMatch(); });
    const QFileInfo settingsFile(platform::SettingsStore(kApplication).fileName());
    platform::removeLeftoverWrites(settingsFile.absolutePath(),
                                   [&](const QString &n) { return n == settingsFile.fileName(); });
}

void TForm1::FormCreate(QObject *Sender)
{
    FormatSettings = platform::germanLocale();
    Groesse = 0;
    const QDate today = QDate::currentDate();
    SternenzahlMax = sternenzahlMaxFor(today);
    dfb = platform::dateToDayNumber(today);

    Home = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (!Home.endsWith(QLatin1Char('/')))
        Home += QLatin1Char('/');
    QDir().mkpath(Home);
    removeLeftoverWrites();
    copyShippedFiles();
    SoundName = QStringLiteral("yippee.wav");
    LaufMax = 100000;
    sortieren = false;
    Berechnunglaeuft = false;

    readSettings();

    ZahlenFile = QStringLiteral("ZahlenPN.dat");
    QString error;
    const bool migrated = migrateDrawFile(&error);
    // Seeded on every way out of start-up: the generator never starts from a fixed state.
    Random::seedFromClock();
    if (!migrated) {
        m_migrationFailed = true;
        reportMigrationFailure(error);
        return;
    }

    aktDatum = pickerDayNumber(DateTimePicker2);
    DateTimePicker1->setDate(today);

    if (listMode()) {
        if (!loadSavedTipList())
            return;
        Listengewinncheck(Sender);
    }
}

void TForm1::readSettings()
{
    platform::SettingsStore s(kApplication);

    LosNr = s.readString(QStringLiteral("Losnummer")).value_or(QString());
    Losnummer->setText(LosNr);
    neuerSchein = s.readInt(QStringLiteral("NeuerSchein")).value_or(0);

    if (s.readInt(QStringLiteral("Ansicht")).value_or(0) == 1)
        setListMode(true);
    for (int n : persistedCheckBoxes())
        if (const auto v = s.readBool(checkBoxValueName(n)))
            CheckBox[n]->setChecked(*v);
    // Must come before the stored position of UpDown6, which this maximum bounds.
    UpDown[6]->setMaximum(CheckBox[31]->isChecked() ? 7 : 5);
    Land = s.readInt(QStringLiteral("Land")).value_or(1);

    Groesse = height();
    const auto storedHeight = s.readInt(QStringLiteral("height"));
    const auto storedWidth = s.readInt(QStringLiteral("width"));
    auto sane = [](const std::optional<int> &v) { return v && *v >= 100; };
    QSize size(sane(storedWidth) ? *storedWidth : width(),
               sane(storedHeight) ? *storedHeight : height());
    // Never larger than the screen can show, in either direction: a huge stored size would scale
    // every control up to it.
    if (const QScreen *shown = screen() ? screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(shown->availableGeometry().size());
    resize(size);

    TippTop = s.readInt(QStringLiteral("TippTop")).value_or(39);
    TippLeft = s.readInt(QStringLiteral("TippLeft")).value_or(47);
    sprache = 0;
    if (const auto v = s.readInt(QStringLiteral("Sprache")); v && *v >= 0 && *v <= 19)
        sprache = *v;

    if (!setItemIndex(RadioGroup1Items, s.readInt(QStringLiteral("RadioGroup1")).value_or(0)))
        setItemIndex(RadioGroup1Items, 0);
    if (!setItemIndex(RadioGroup2Items, s.readInt(QStringLiteral("RadioGroup2")).value_or(0)))
        setItemIndex(RadioGroup2Items, 0);

    for (int n = 1; n <= 20; ++n)
        if (const auto v = s.readInt(QStringLiteral("UpDown%1").arg(n)))
            UpDown[n]->setValue(*v); // out-of-range positions are clamped, as the spinner does
    if (const auto v = s.readString(QStringLiteral("Lottoportal")))
        Lottoportal->setCurrentText(*v);
    URLEdit->setText(makerSiteAddress());
    for (const auto &[name, edit] : textSettings(*this))
        if (const auto v = s.readString(name))
            edit->setText(*v);

    for (int n = 1; n <= 6; ++n)
        m_form8Values[n] = s.readString(QStringLiteral("Edit%1F8").arg(n));

    if (const auto v = s.readBool(QStringLiteral("Browser")))
        CheckBox[21]->setChecked(*v);
    else if (!s.readString(QStringLiteral("Browser")).value_or(QString()).isEmpty())
        CheckBox[21]->setChecked(false);

    sortieren = true;

    const auto start = s.readDouble(QStringLiteral("DateTimePicker2"));
    setPickerDate(DateTimePicker2, start.value_or(platform::dateToDayNumber(minimumPickerDate())));
    if (DateTimePicker2->date() > QDate::currentDate().addDays(-7))
        DateTimePicker2->setDate(DateTimePicker2->minimumDate());

    LaufMax = UpDown[7]->value() * 1000;
    m_upDown7Before = UpDown[7]->value();
    if (ProxyHostEdit->text().isEmpty())
        ProxyPortEdit->setText(QStringLiteral("80"));
}

void TForm1::runDeferredStartup()
{
    // "Edit1F8".."Edit6F8" wait for the paper-slip dialog.
    if (Form8) {
        QLineEdit *edits[7] = {nullptr,      Form8->Edit1, Form8->Edit2, Form8->Edit3,
                               Form8->Edit4, Form8->Edit5, Form8->Edit6};
        for (int n = 1; n <= 6; ++n)
            if (m_form8Values[n] && edits[n])
                edits[n]->setText(*m_form8Values[n]);
    }
    // The dialogs follow the main window's size from its design height on.
    const double factor = double(Groesse) / kDesignHeight;
    scaleWidgetTree(Form6, factor, true);
    scaleWidgetTree(Form5, factor, true);
    // A dialog made after the window was resized takes the scaling it missed.
    if (m_dialogsMissedResize)
        scaleWidgetTree(Form9, factor, true);
    m_dialogsMissedResize = false;
}

void TForm1::FormShow(QObject *)
{
    if (m_migrationFailed) {
        // The draws still wait in the old file and the one message has said so: no draw to show,
        // no chart to draw and no download that would fail the same way.
        if (languageByNumber(sprache))
            languageMenuClick(sprache);
        return;
    }
    SpracheSetzen();
    ZifferonClick(this);
}

void TForm1::FormResize(QObject *)
{
    const int h = height();
    if (Groesse == h || Groesse <= 0)
        return;
    // Always measured against the design height, so that many resizes do not drift.
    const double factor = double(h) / kDesignHeight;
    scaleWidgetTree(PageControl1, factor, false);
    scaleWidgetTree(Form6, factor, true);
    scaleWidgetTree(Form5, factor, true);
    scaleWidgetTree(Form9, factor, true);
    m_dialogsMissedResize = m_dialogsMissedResize || !Form9;
    Groesse = h;
}

bool TForm1::saveTipList()
{
    QStringList lines;
    for (int i = 0; i < Gewinnzahlen->count(); ++i)
        lines.append(Gewinnzahlen->item(i)->text());
    const QString text = platform::joinLines(lines, true);
    // Each file is replaced whole or not at all; a failure is told, never passed over.
    QString error;
    for (const QString &name : {kTipListFile, kTipListTipFile}) {
        if (!platform::writeTextFile(Home + name, text, &error)) {
            platform::prompter().error(
                QString::fromUtf8(kTipListNotSavedText).arg(Home + name, error));
            return false;
        }
    }
    return true;
}

void TForm1::FormClose(QObject *) { writeSettings(); }

void TForm1::writeSettings()
{
    // The question comes before any value is written: while it is open the program may be
    // killed, and the settings file must then still be the old one as a whole.
    bool saveList = false;
    if (listMode()) {
        // An empty list replaces the saved one only when the user emptied it (else deleted tips
        // would come back); an empty list that was never filled must not wipe the saved tips.
        saveList = Gewinnzahlen->count() > 0 || (m_tipListEmptiedByUser && m_tipListLoaded);
    } else {
        saveList = Gewinnzahlen->count() > 0
                   && platform::prompter().ask(
                          messageText(Msg::SaveTipListTitle), messageText(Msg::SaveTipListQuestion),
                          platform::Yes | platform::No, platform::Icon::Question)
                          == platform::Yes;
    }
    if (saveList)
        saveTipList();

    // Every value is written on its own, so that one bad value loses no other.
    platform::SettingsStore s(kApplication);
    s.writeInt(QStringLiteral("NeuerSchein"), neuerSchein);
    for (int n : persistedCheckBoxes())
        s.writeBool(checkBoxValueName(n), CheckBox[n]->isChecked());
    if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) {
        s.writeInt(QStringLiteral("height"), height());
        s.writeInt(QStringLiteral("width"), width());
    }
    s.writeInt(QStringLiteral("Ansicht"), listMode() ? 1 : 0);

    s.writeInt(QStringLiteral("Sprache"), sprache);
    s.writeInt(QStringLiteral("TippTop"), TippTop);
    s.writeInt(QStringLiteral("TippLeft"), TippLeft);
    s.writeInt(QStringLiteral("RadioGroup1"), RadioGroup1Items->checkedId());
    s.writeInt(QStringLiteral("RadioGroup2"), RadioGroup2Items->checkedId());
    for (int n = 1; n <= 20; ++n)
        s.writeInt(QStringLiteral("UpDown%1").arg(n), UpDown[n]->value());
    s.writeString(QStringLiteral("Lottoportal"), Lottoportal->currentText());
    for (const auto &[name, edit] : textSettings(*this))
        s.writeString(name, edit->text());
    s.writeBool(QStringLiteral("Browser"), CheckBox[21]->isChecked());
    s.writeDouble(QStringLiteral("DateTimePicker2"), pickerDayNumber(DateTimePicker2));
    s.writeInt(QStringLiteral("Land"), Land);
    if (Form8) {
        const QLineEdit *edits[7] = {nullptr,      Form8->Edit1, Form8->Edit2, Form8->Edit3,
                                     Form8->Edit4, Form8->Edit5, Form8->Edit6};
        for (int n = 1; n <= 6; ++n)
            if (edits[n])
                s.writeString(QStringLiteral("Edit%1F8").arg(n), edits[n]->text());
    }
    s.sync();
}

} // namespace pelkarun
