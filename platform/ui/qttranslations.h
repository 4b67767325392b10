#pragma once
// Qt's own texts (the buttons of message boxes, the file and print dialogs) in the language of
// the interface, from the translations Qt ships (Debian: qt6-translations-l10n).
#include <QLocale>

namespace platform {

// Loads Qt's translations for language in place of those loaded before; false, changing
// nothing, when Qt ships none for it.
bool useQtTranslations(const QLocale &language);

// The interface language of both programs unless the user chose another: German.
inline QLocale defaultInterfaceLanguage() { return QLocale(QLocale::German, QLocale::Germany); }

} // namespace platform
