#include "pelkarun/ui/mainwindow/startup.h"

#include "pelkarun/ui/generation/tform9.h"
#include "pelkarun/ui/handover/tabgabeform.h"
#include "pelkarun/ui/handover/tform5.h"
#include "pelkarun/ui/handover/tform8.h"
#include "pelkarun/ui/handover/tzcrform.h"
#include "pelkarun/ui/mainwindow/forms.h"
#include "pelkarun/ui/mainwindow/languagewalk.h"
#include "pelkarun/ui/mainwindow/tform1.h"
#include "pelkarun/ui/mainwindow/tform3.h"
#include "pelkarun/ui/mainwindow/tform6.h"
#include "platform/settings.h"
#include "platform/ui/qttranslations.h"

#include <QApplication>

namespace pelkarun {

namespace {

void createMainWindow()
{
    QApplication::setOrganizationName(QStringLiteral("Tarvelin"));
    QApplication::setApplicationName(QStringLiteral("Pelkarun"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tarvelins EuroJackpot"));
    platform::preparePrivateSettingsFile(QStringLiteral("Pelkarun"));
    // Qt's own buttons and dialogs speak the interface language; a chosen language follows when
    // the window applies it, where Qt has that language.
    platform::useQtTranslations(platform::defaultInterfaceLanguage());
    Form1 = new TForm1; // fixes its component order itself
}

void createDialogs()
{
    Form3 = new TForm3;
    Form5 = new TForm5;
    Form6 = new TForm6;
    Form8 = new TForm8;
    Form9 = new TForm9;
    ZCRForm = new TZCRForm;
    AbgabeForm = new TAbgabeForm;
    // The language files meet each dialog's components in the order in which it was built.
    for (QWidget *form :
         std::initializer_list<QWidget *>{Form3, Form5, Form6, Form8, Form9, ZCRForm, AbgabeForm})
        fixComponentOrder(form);
    Form1->runDeferredStartup();
}

} // namespace

void createWindows()
{
    createMainWindow();
    createDialogs();
}

void destroyWindows()
{
    delete AbgabeForm;
    AbgabeForm = nullptr;
    delete ZCRForm;
    ZCRForm = nullptr;
    delete Form9;
    Form9 = nullptr;
    delete Form8;
    Form8 = nullptr;
    delete Form6;
    Form6 = nullptr;
    delete Form5;
    Form5 = nullptr;
    delete Form3;
    Form3 = nullptr;
    delete Form1;
    Form1 = nullptr;
}

void createAndShowWindows()
{
    // The dialogs stay hidden until asked for: the main window is painted before they are
    // made, and its FormShow runs once they exist.
    createMainWindow();
    Form1->createDialogsAfterFirstPaint(createDialogs);
    Form1->show();
}

int runPelkarun(int argc, char *argv[])
{
    QApplication app(argc, argv);
    createAndShowWindows();
    const int rc = app.exec();
    destroyWindows();
    return rc;
}

} // namespace pelkarun
