#pragma once
// The language files in "land": the base file (five lines an entry: owner, name, caption, hint,
// character set), its translations (two lines an entry: caption, hint), the option files (the
// euro strategies, one a line) and the message files (line i = message i). The windows walk
// their controls; everything about the files and the matching lives here.
#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace pelkarun {

struct Language {
    int number;              // the `Sprachnummer`, 1..19
    const char *menuName;    // objectName of its menu item
    const char *menuCaption; // the design caption of its menu item
    const char *code;        // file suffix: "Pelkarun.txt." + code
};
const std::array<Language, 19> &languages();
// nullptr outside 1..19.
const Language *languageByNumber(int number);
// The language and country a language of the menu stands for.
QLocale languageLocale(const Language &language);

// Names of the files, relative to the program folder.
QString languageFolder(const QString &home); // home + "land/"
QString baseFilePath(const QString &home);   // .../land/Pelkarun.txt
QString optionFilePath(const QString &home, const QString &code);
QString messageFilePath(const QString &home, const QString &code);

// One entry of the base file.
struct LanguageEntry {
    QString owner;
    QString name;
    QString caption;
    QString hint;
    QString charset; // a decimal number as written
};

// What a found entry supplies.
struct LanguageTexts {
    QString caption;
    QString hint;
    std::optional<int> charset; // none with a translation, or when not a whole number
};

// A caption or hint holding a line break is written as "\n" so that an entry stays five lines.
QString escapeLine(const QString &text);
QString unescapeLine(const QString &line);

// Whether a text converts to a floating-point number in the user's regional settings.
bool readsAsNumber(const QString &text);

// The lines of a language file, read through the project's codec; nullopt when it cannot be read.
std::optional<QStringList> readLanguageFile(const QString &path);

// One load: the base file's lines, the translation's lines (when one was found) and the last
// entry found. Each search looks at the eleven entries after the last one found (from the first
// entry at the start), so that up to ten entries of components the program lacks may lie
// between two that it finds.
class LanguageLookup {
public:
    static constexpr int kWindow = 10;

    LanguageLookup(QStringList baseLines, std::optional<QStringList> translationLines);
    std::optional<LanguageTexts> find(const QString &owner, const QString &name);
    bool translated() const { return m_translation.has_value(); }
    int lastFound() const { return m_lastFound; }
    int entryCount() const { return int((m_base.size() + 4) / 5); }

private:
    QString baseLine(qsizetype i) const;
    QStringList m_base;
    std::optional<QStringList> m_translation;
    int m_lastFound = -1;
};

// The base file's lines for the entries, and the translator's lines (caption, hint per entry).
QStringList baseFileLines(const QList<LanguageEntry> &entries);
QStringList translatorLines(const QList<LanguageEntry> &entries);

// A file "in the ANSI code page": Windows-1252 with CR LF; when a character does not fit, UTF-8
// with a byte-order mark, so that nothing is lost.
QByteArray encodeAnsiLines(const QStringList &lines);
// The translator's file: UTF-16 little-endian with a byte-order mark, CR LF.
QByteArray encodeUtf16Lines(const QStringList &lines);

// Writes the base file and, in any case, the translator's file beside it (path + ".trans").
struct LanguageWriteResult {
    bool baseWritten = false;
    bool translatorWritten = false;
};
LanguageWriteResult writeLanguageFiles(const QString &path, const QList<LanguageEntry> &entries);

// The message table after a message file: its lines replace the table's from the start, lines
// it lacks keep their current text; lines beyond the table's indexes are ignored.
QStringList mergedMessageTable(const QStringList &current, const QStringList &fileLines,
                               int tableSize);

// The chosen position of an option group after its items were replaced by count items.
int keptOptionIndex(int index, int count);

} // namespace pelkarun
