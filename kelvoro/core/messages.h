/*
 * Named texts of the message boxes, dialogs and status lines, held as compile-time string views
 * and grouped by script runs, data files and the window. Callers make a QString with toString() or
 * fill the %1 and %2 markers with arg(). runDataFile, for one, shows DataSaved with the file's
 * path and DataNotSaved with the path and a reason.
 */
#pragma once
// The texts Kelvoro shows in message boxes, dialogs and status lines, named once so that the
// engine and the windows say the same thing.
#include <QStringView>

namespace kelvoro::msg {

inline constexpr QStringView ErrorTitle = u"Fehler / Error";
// A file dialog filter in the usual form: a description, then the pattern in parentheses.
inline constexpr QStringView ScriptFilter = u"Travelins Klick Script (*.zcr)";
// TestScriptSaved names this file in its own text, so both change together.
inline constexpr QStringView TestScriptFile = u"Test.zcr";

// Running a script.
inline constexpr QStringView ScriptStarted = u"Script %1 gestartet";
inline constexpr QStringView TestStarted = u"Test gestartet";
inline constexpr QStringView TestScriptSaved = u"Script nach Test.zcr gespeichert";
inline constexpr QStringView StepFailed = u"Fehler in Timerfunktion!";
inline constexpr QStringView StoppedByUser = u"Abbruch durch Benutzer";
inline constexpr QStringView NoDocument =
    u"Laden Sie zuerst ein Seite oder verwenden Sie ein anderes Script";
inline constexpr QStringView ScriptHalted = u"Script angehalten";
inline constexpr QStringView ComputedNumber = u"%1 => diese Zahl wurde berechnet!";
inline constexpr QStringView MessageTitle = u"Meldung";
inline constexpr QStringView InputTitle = u"Eingabe";
inline constexpr QStringView ScriptFileMissing = u"Die Script-Datei \"%1\" gibt es nicht.";
inline constexpr QStringView ScriptFileUnreadable =
    u"Die Script-Datei \"%1\" kann nicht gelesen werden.";
inline constexpr QStringView SchedulerSlot = u"Automat, Platz %1: %2";

// Data files.
inline constexpr QStringView DataSaved = u"Daten gespeichert :%1";
inline constexpr QStringView DataNotSaved = u"Daten nicht gespeichert: %1 (%2)";
// Used as the reason (%2) of DataNotSaved, as is FileNotReadable when a failed read brings no
// error text of its own.
inline constexpr QStringView PlaceholderInFileName = u"Platzhalter im Dateinamen";
inline constexpr QStringView FileNotReadable = u"nicht lesbar";

// The window.
inline constexpr QStringView PopupBlocked = u"Popup wurde geblockt";
// %1 and %2 take the X and Y of the refused click.
inline constexpr QStringView ClickOutside =
    u"Klick bei X: %1 Y: %2 nicht m\u00f6glich: au\u00dferhalb des Programms";
inline constexpr QStringView KeyNotPossible = u"Taste %1 nicht m\u00f6glich";
inline constexpr QStringView BadSettingsValue = u"Ung\u00fcltiger Wert in den Einstellungen: %1";
inline constexpr QStringView SettingsNotSaved =
    u"Die Einstellungen konnten nicht gespeichert werden.";

} // namespace kelvoro::msg
