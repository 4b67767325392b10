#pragma once
// Kelvoro's stored settings ("Drovanik") and its address list "Adressen.txt", without widgets.
#include <QString>
#include <QStringList>
#include <array>

namespace kelvoro {

inline constexpr char kDefaultUserAgent[] = "Tarvelins Valdrix";
inline constexpr char kProductPage[] = "https://www.tarvelin.example/valdrix/";
inline constexpr char kGameStatusPage[] = "https://spiel.tarvelin.example/status.html";

struct DrovanikSettings {
    QString userAgent = QString::fromLatin1(kDefaultUserAgent);
    std::array<QString, 6> makroDatei;          // script path of scheduler slots 1 to 6
    std::array<int, 6> makro{2, 2, 2, 2, 2, 2}; // minutes, 2 to 480
    bool right = true;                          // scripted clicks use the left button
};

// Reads every value that is present. A value that cannot be read as its type keeps its default
// and is named in damaged; the other values are read all the same. Script paths that name no
// existing file are cleared; an empty slot 1 takes "Demo.zcr" of the program folder when it exists.
DrovanikSettings readDrovanikSettings(const QString &programFolder, QStringList *damaged = nullptr);
// False when the settings file could not be written.
bool writeDrovanikSettings(const DrovanikSettings &s);

// The design list of the address box.
QStringList defaultAddresses();
// The lines of "Adressen.txt" in the folder; ok is false when the file is missing or unreadable.
QStringList readAddressList(const QString &programFolder, bool *ok);
bool writeAddressList(const QString &programFolder, const QStringList &items,
                      QString *error = nullptr);
QString addressListPath(const QString &programFolder);

} // namespace kelvoro
