#pragma once
// Folders and stored values of the hand-over to Kelvoro.
#include <QDate>
#include <QString>

namespace pelkarun {

// The program folder Home (per-user data folder) with a trailing separator.
QString programFolder();
QString tipsFolder();   // Home + "Tipps"
QString scriptFolder(); // Home + "Script"

// The template of the default portal in the folder "Script".
QString defaultTemplatePath();

// Copies the shipped click-script templates into "Script" where missing, never over a user's file.
void installShippedScripts();

// The five values of the template dialog, kept in the "Drovanik" settings.
struct HandoverValues {
    QString script;
    QString zahl1;
    QString text1;
    QString zahl2;
    QString text2; // the portal password, stored sealed
    // The stored password could not be read (the keyring out of reach, say), so text2 is empty
    // without being the user's choice: storing then leaves the stored password as it is.
    bool text2Unreadable = false;
};
// Missing values read as empty, a missing script as the default template; error says why the
// password could not be read (text2Unreadable set then).
HandoverValues loadHandoverValues(QString *error = nullptr);
bool storeHandoverValues(const HandoverValues &values, QString *error = nullptr);

// The largest euro number on a date (8 before 4 October 2014, 10, 12 from 25 March 2022).
int euroMaxOn(const QDate &date);

} // namespace pelkarun
