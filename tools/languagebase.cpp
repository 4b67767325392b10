// Writes Pelkarun's base language file (and the translator's file beside it) from the windows as
// the program builds them, through the program's own "Datei speichern", and beside it the German
// option and message files ("Radio.txt.de", "meldungen.txt.de") from the built-in texts:
//   languagebase <path/Pelkarun.txt>
// It runs offscreen on empty private folders, so no user's settings change the texts.
#include "pelkarun/core/common/languagefiles.h"
#include "pelkarun/ui/mainwindow/forms.h"
#include "pelkarun/ui/mainwindow/startup.h"
#include "pelkarun/ui/mainwindow/tform1.h"
#include "platform/prompter.h"
#include "platform/textcodec.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: languagebase <path/Pelkarun.txt>\n");
        return 2;
    }
    QTemporaryDir scratch;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("HOME", QFile::encodeName(scratch.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(scratch.path() + QStringLiteral("/data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(scratch.path() + QStringLiteral("/config")));
    QApplication app(argc, argv);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       scratch.path() + QStringLiteral("/config"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString target = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();

    pelkarun::createWindows();
    platform::ScriptedPrompter answers;
    answers.answer(target);
    pelkarun::Form1->Dateispeichern1Click(pelkarun::Form1);
    const QString folder = QFileInfo(target).absolutePath() + QLatin1Char('/');
    QStringList messages;
    for (int i = 0; i < pelkarun::Msg::Count; ++i)
        messages << pelkarun::Form1->messageText(i);
    QStringList options;
    for (int i = 0; i < pelkarun::Form1->RadioGroup1Items->buttons().size(); ++i)
        options << pelkarun::Form1->RadioGroup1Items->button(i)->text();
    const bool extrasWritten =
        platform::writeFileAtomic(folder + QStringLiteral("meldungen.txt.de"),
                                  pelkarun::encodeAnsiLines(messages))
        && platform::writeFileAtomic(folder + QStringLiteral("Radio.txt.de"),
                                     pelkarun::encodeAnsiLines(options));
    pelkarun::destroyWindows();
    if (!QFileInfo::exists(target) || !extrasWritten) {
        std::fprintf(stderr, "languagebase: %s was not written\n", qPrintable(target));
        return 1;
    }
    return 0;
}
