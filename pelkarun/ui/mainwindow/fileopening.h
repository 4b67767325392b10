#pragma once
// Handing a file to the desktop for the user: a file that is not there, or that no program
// could be started for, is told in words instead of nothing happening.
#include <QString>

namespace pelkarun {

inline constexpr const char *kFileNotThereText = "Die Datei \"%1\" gibt es nicht.";
inline constexpr const char *kNoProgramToOpenText =
    "Die Datei \"%1\" konnte nicht geöffnet werden: Es ließ sich kein Programm dafür starten. "
    "Richten Sie ein Standardprogramm für Textdateien ein (xdg-open).";
inline constexpr const char *kNoEditorText =
    "Die Datei \"%1\" konnte nicht zum Bearbeiten geöffnet werden: Es ließ sich kein Editor "
    "starten. Tragen Sie einen Editor in die Umgebungsvariable EDITOR ein oder richten Sie ein "
    "Standardprogramm für Textdateien ein (xdg-open).";

// Opens path with the desktop's program for it; false after telling the user why not.
bool openFileForUser(const QString &path);
// Opens path in the user's editor; false after telling the user why not.
bool editFileForUser(const QString &path);

} // namespace pelkarun
