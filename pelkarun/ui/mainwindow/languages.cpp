// The language menu: nineteen languages switched at run time from the files in "land", and the
// writer of the base file a translator starts from.
#include "pelkarun/core/common/languagefiles.h"
#include "pelkarun/core/draws/drawfile.h"
#include "pelkarun/core/generation/statistics.h"
#include "pelkarun/ui/generation/statisticschart.h"
#include "pelkarun/ui/mainwindow/forms.h"
#include "pelkarun/ui/mainwindow/languagewalk.h"
#include "pelkarun/ui/mainwindow/tform1.h"
#include "platform/prompter.h"
#include "platform/ui/qttranslations.h"

#include <QAction>
#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>

#include <QRadioButton>
#include <algorithm>

#include "pelkarun/ui/generation/tform9.h"
#include "pelkarun/ui/handover/tabgabeform.h"
#include "pelkarun/ui/handover/tform5.h"
#include "pelkarun/ui/handover/tform8.h"
#include "pelkarun/ui/handover/tzcrform.h"
#include "pelkarun/ui/mainwindow/tform3.h"
#include "pelkarun/ui/mainwindow/tform6.h"

namespace pelkarun {

void TForm1::buildLanguageMenu()
{
    for (const Language &l : languages()) {
        QAction *a = SpracheLanguage1->addAction(QString::fromUtf8(l.menuCaption));
        a->setObjectName(QString::fromLatin1(l.menuName));
        a->setCheckable(true);
        languageItem[l.number] = a;
        const int number = l.number;
        connect(a, &QAction::triggered, this, [this, number] { languageMenuClick(number); });
    }
    QAction *separator = SpracheLanguage1->addSeparator();
    separator->setObjectName(QStringLiteral("N1"));
    separator->setVisible(false);
    Dateispeichern1 = SpracheLanguage1->addAction(QStringLiteral("Datei &speichern"));
    Dateispeichern1->setObjectName(QStringLiteral("Dateispeichern1"));
    connect(Dateispeichern1, &QAction::triggered, this,
            [this] { Dateispeichern1Click(Dateispeichern1); });
}

QList<QWidget *> TForm1::applicationForms()
{
    // A main window of a test that stands alone has no dialogs of the program.
    if (Form1 != this)
        return {this};
    QList<QWidget *> forms{Form1};
    for (QWidget *w :
         std::initializer_list<QWidget *>{Form3, Form5, Form6, Form8, Form9, ZCRForm, AbgabeForm})
        if (w)
            forms << w;
    return forms;
}

void TForm1::SpracheSetzen()
{
    if (languageByNumber(sprache))
        languageMenuClick(sprache);
    SpeedButton5Click(this);
    SpeedButton2Click(this);
}

void TForm1::languageMenuClick(int number)
{
    const Language *language = languageByNumber(number);
    if (!language)
        return;
    for (int n = 1; n <= 19; ++n)
        languageItem[n]->setChecked(n == number);
    DateiLaden1Click(baseFilePath(Home), QString::fromLatin1(language->code));
    sprache = number; // even when the language has no files
    // Qt's own dialogs follow where Qt speaks the language, else they stay German.
    if (!platform::useQtTranslations(languageLocale(*language)))
        platform::useQtTranslations(platform::defaultInterfaceLanguage());
}

void TForm1::Deutsch1Click(QObject *) { languageMenuClick(1); }
void TForm1::Englich1Click(QObject *) { languageMenuClick(2); }
void TForm1::Franz1Click(QObject *) { languageMenuClick(3); }
void TForm1::Spanisch1Click(QObject *) { languageMenuClick(4); }
void TForm1::Italenisch1Click(QObject *) { languageMenuClick(5); }
void TForm1::Russisch1Click(QObject *) { languageMenuClick(6); }
void TForm1::rkisch1Click(QObject *) { languageMenuClick(7); }
void TForm1::Niederlndisch1Click(QObject *) { languageMenuClick(8); }
void TForm1::Polnisch1Click(QObject *) { languageMenuClick(9); }
void TForm1::schechisch1Click(QObject *) { languageMenuClick(10); }
void TForm1::Ungarisch1Click(QObject *) { languageMenuClick(11); }
void TForm1::Grischisch1Click(QObject *) { languageMenuClick(12); }
void TForm1::Schwedisch1Click(QObject *) { languageMenuClick(13); }
void TForm1::Norwegisch1Click(QObject *) { languageMenuClick(14); }
void TForm1::Dnisch1Click(QObject *) { languageMenuClick(15); }
void TForm1::Slowakisch1Click(QObject *) { languageMenuClick(16); }
void TForm1::Finnisch1Click(QObject *) { languageMenuClick(17); }
void TForm1::Portugisisch1Click(QObject *) { languageMenuClick(18); }
void TForm1::Chinese1Click(QObject *) { languageMenuClick(19); }

void TForm1::setOptionItems(QGroupBox *group, QButtonGroup *items, const QStringList &texts)
{
    if (!group || !items || texts.isEmpty())
        return; // an empty file would leave the strategy without any item
    const int chosen = items->checkedId();
    QList<QAbstractButton *> buttons = items->buttons();
    std::sort(buttons.begin(), buttons.end(), [items](QAbstractButton *a, QAbstractButton *b) {
        return items->id(a) < items->id(b);
    });
    const int count = int(texts.size());
    while (buttons.size() > count) {
        QAbstractButton *b = buttons.takeLast();
        items->removeButton(b);
        delete b;
    }
    for (int i = int(buttons.size()); i < count; ++i) {
        auto *rb = new QRadioButton(group);
        rb->setObjectName(group->objectName() + QStringLiteral("Item%1").arg(i));
        rb->setGeometry(10, 22 + 24 * i, group->width() - 20, 20);
        rb->show();
        items->addButton(rb, i);
        buttons << rb;
    }
    for (int i = 0; i < count; ++i)
        buttons.at(i)->setText(texts.at(i));
    const int kept = keptOptionIndex(chosen, count);
    if (QAbstractButton *b = items->button(kept))
        b->setChecked(true);
}

void TForm1::DateiLaden1Click(const QString &Dateiname, const QString &Sprache)
{
    const auto base = readLanguageFile(Dateiname);
    if (!base)
        return;
    const auto translation = readLanguageFile(Dateiname + QLatin1Char('.') + Sprache);
    LanguageLookup lookup(*base, translation);

    // The generator's start button doubles as its run flag: a running generator keeps its stop
    // caption, and the idle caption follows the language.
    const bool running = !Tippsberechnen.isEmpty() && BitBtn4->text() == messageText(Msg::Stop);
    applyLanguage(applicationForms(), lookup);
    placeSentenceParts();

    if (const auto options = readLanguageFile(optionFilePath(Home, Sprache))) {
        setOptionItems(RadioGroup1, RadioGroup1Items, *options);
        setOptionItems(RadioGroup2, RadioGroup2Items, *options);
    }
    if (const auto messages = readLanguageFile(messageFilePath(Home, Sprache))) {
        QStringList current;
        for (int i = 0; i < m_messageCount; ++i)
            current << messageText(i);
        replaceMessageTable(mergedMessageTable(current, *messages, Msg::Count));
    }
    if (!Tippsberechnen.isEmpty() || running) {
        Tippsberechnen = BitBtn4->text();
        if (running)
            BitBtn4->setText(messageText(Msg::Stop));
    }
    redrawLiveTexts();
}

void TForm1::redrawLiveTexts()
{
    // Redrawn once now, so that the window never shows two languages side by side; the cross
    // sum only while it shows the shown draw's.
    const QString sum = QString::number(crossSum(Zahl));
    if (Label13 && Label13->text().endsWith(QLatin1Char(' ') + sum))
        Label13->setText(messageText(Msg::CrossSumLabel) + QLatin1Char(' ') + sum);
    if (statisticsChart) {
        StatisticsOptions o;
        o.message = [this](int index) { return messageText(index); };
        statisticsChart->retitle(o);
    }
}

namespace {
// A new file in the user's documents folder: a base file the program uses is overwritten only
// when the user picks it.
platform::FileDialogRequest baseFileRequest()
{
    platform::FileDialogRequest request;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    QString name = QStringLiteral("Pelkarun.txt");
    for (int n = 2; QFileInfo::exists(folder + QLatin1Char('/') + name); ++n)
        name = QStringLiteral("Pelkarun%1.txt").arg(n);
    request.directory = folder;
    request.fileName = name;
    request.filter = QStringLiteral("Textdatei (*.txt)");
    request.defaultSuffix = QStringLiteral("txt");
    return request;
}
} // namespace

void TForm1::Dateispeichern1Click(QObject *)
{
    const QString path = platform::prompter().saveFile(baseFileRequest());
    if (path.isEmpty())
        return;
    // A base file that cannot be created gives no message; the translator's file is still written.
    writeLanguageFiles(path, languageEntries(applicationForms()));
}

} // namespace pelkarun
