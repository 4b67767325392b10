/*
 * Maps language numbers and file suffixes to locales and file paths, and reads and writes
 * line-based language files. A base file holds five lines per component (owner, name, caption,
 * hint, charset). A translation holds two per component (caption, hint) in the same order. Line
 * breaks inside a text are escaped as a backslash and n. LanguageLookup searches only a short
 * window after its last hit, so callers must ask in the file's order.
 */
#include "pelkarun/core/common/languagefiles.h"

#include "platform/textcodec.h"

#include <QLocale>

#include <algorithm>

namespace pelkarun {

const std::array<Language, 19> &languages()
{
    static const std::array<Language, 19> table = {{
        {1, "Deutsch1", "Deutsch", "de"},        {2, "Englich1", "Englisch", "en"},
        {3, "Franz1", "Französisch", "fr"},      {4, "Spanisch1", "Spanisch", "es"},
        {5, "Italenisch1", "Italienisch", "it"}, {6, "Russisch1", "Russisch", "ru"},
        {7, "rkisch1", "Türkisch", "tr"},        {8, "Niederlndisch1", "Niederländisch", "nl"},
        {9, "Polnisch1", "Polnisch", "pl"},      {10, "schechisch1", "Tschechisch", "cz"},
        {11, "Ungarisch1", "Ungarisch", "hu"},   {12, "Grischisch1", "Griechisch", "gr"},
        {13, "Schwedisch1", "Schwedisch", "se"}, {14, "Norwegisch1", "Norwegisch", "nor"},
        {15, "Dnisch1", "Dänisch", "dae"},       {16, "Slowakisch1", "Slowakisch", "sk"},
        {17, "Finnisch1", "Finnisch", "fi"},     {18, "Portugisisch1", "Portugiesisch", "pt"},
        {19, "Chinese1", "Chinese", "cn"},
    }};
    return table;
}

const Language *languageByNumber(int number)
{
    // Linear scan; any number outside 1..19 gives nullptr.
    for (const Language &l : languages())
        if (l.number == number)
            return &l;
    return nullptr;
}

QLocale languageLocale(const Language &language)
{
    // The file suffixes are the maker's own; a few differ from the language codes.
    static const struct {
        const char *code;
        QLocale::Language language;
        QLocale::Territory territory;
    } table[] = {
        {"de", QLocale::German, QLocale::Germany},
        {"en", QLocale::English, QLocale::UnitedKingdom},
        {"fr", QLocale::French, QLocale::France},
        {"es", QLocale::Spanish, QLocale::Spain},
        {"it", QLocale::Italian, QLocale::Italy},
        {"ru", QLocale::Russian, QLocale::Russia},
        {"tr", QLocale::Turkish, QLocale::Turkey},
        {"nl", QLocale::Dutch, QLocale::Netherlands},
        {"pl", QLocale::Polish, QLocale::Poland},
        {"cz", QLocale::Czech, QLocale::CzechRepublic},
        {"hu", QLocale::Hungarian, QLocale::Hungary},
        {"gr", QLocale::Greek, QLocale::Greece},
        {"se", QLocale::Swedish, QLocale::Sweden},
        {"nor", QLocale::NorwegianBokmal, QLocale::Norway},
        {"dae", QLocale::Danish, QLocale::Denmark},
        {"sk", QLocale::Slovak, QLocale::Slovakia},
        {"fi", QLocale::Finnish, QLocale::Finland},
        {"pt", QLocale::Portuguese, QLocale::Portugal},
        {"cn", QLocale::Chinese, QLocale::China},
    };
    for (const auto &entry : table)
        if (qstrcmp(entry.code, language.code) == 0)
            return QLocale(entry.language, entry.territory);
    // Any code not in the table gives German in Germany.
    return QLocale(QLocale::German, QLocale::Germany);
}

QString languageFolder(const QString &home)
{
    QString h = home;
    // The slash is added only to a non-empty home: an empty home yields the relative land/, and
    // /opt/p becomes /opt/p/land/.
    if (!h.isEmpty() && !h.endsWith(QLatin1Char('/')))
        h += QLatin1Char('/');
    return h + QStringLiteral("land/");
}

QString baseFilePath(const QString &home)
{
    return languageFolder(home) + QStringLiteral("Pelkarun.txt");
}

QString optionFilePath(const QString &home, const QString &code)
{
    return languageFolder(home) + QStringLiteral("Radio.txt.") + code;
}

QString messageFilePath(const QString &home, const QString &code)
{
    return languageFolder(home) + QStringLiteral("meldungen.txt.") + code;
}

QString escapeLine(const QString &text)
{
    QString t = text;
    // CRLF must be replaced before a lone CR; otherwise a CR LF pair would become two escapes
    // instead of one.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return t;
}

QString unescapeLine(const QString &line)
{
    QString t = line;
    // Not an exact inverse: a literal backslash-n in the original text also comes back as a line
    // break, and every break comes back as LF.
    t.replace(QLatin1String("\\n"), QLatin1String("\n"));
    return t;
}

bool readsAsNumber(const QString &text)
{
    // Uses the default locale with group separators rejected. Under a German default, 1,5 reads as
    // a number and 1.000 does not.
    QLocale locale;
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    locale.toDouble(text.trimmed(), &ok);
    return ok;
}

std::optional<QStringList> readLanguageFile(const QString &path)
{
    const auto text = platform::readTextFile(path);
    if (!text)
        return std::nullopt;
    return platform::splitLines(*text);
}

LanguageLookup::LanguageLookup(QStringList baseLines, std::optional<QStringList> translationLines)
    : m_base(std::move(baseLines)), m_translation(std::move(translationLines))
{
}

QString LanguageLookup::baseLine(qsizetype i) const
{
    return i >= 0 && i < m_base.size() ? m_base.at(i) : QString();
}

std::optional<LanguageTexts> LanguageLookup::find(const QString &owner, const QString &name)
{
    const QString o = owner.trimmed();
    const QString n = name.trimmed();
    if (n.isEmpty())
        return std::nullopt;
    // The ten entries after the last one found may belong to components this program lacks.
    for (qsizetype i = qsizetype(m_lastFound) + 1; i <= qsizetype(m_lastFound) + 1 + kWindow; ++i) {
        if (i * 5 >= m_base.size())
            break; // the lines beyond the end read empty and match no name
        if (baseLine(5 * i).trimmed() != o || baseLine(5 * i + 1).trimmed() != n)
            continue;
        LanguageTexts t;
        if (m_translation) {
            // A translation that ends early leaves the component as it is.
            if (2 * i + 1 >= m_translation->size())
                return std::nullopt;
            t.caption = unescapeLine(m_translation->at(2 * i));
            t.hint = unescapeLine(m_translation->at(2 * i + 1));
        } else {
            t.caption = unescapeLine(baseLine(5 * i + 2));
            t.hint = unescapeLine(baseLine(5 * i + 3));
            bool ok = false;
            // The charset line may lie past the end and read empty. An unparsable line leaves
            // charset unchanged; a parsed one keeps its low byte, so 300 becomes 44.
            const int cs = baseLine(5 * i + 4).trimmed().toInt(&ok);
            if (ok)
                t.charset = cs & 0xFF;
        }
        // Only a hit moves the window. Misses and early-ending translations leave it where it was.
        m_lastFound = int(i);
        return t;
    }
    return std::nullopt;
}

QStringList baseFileLines(const QList<LanguageEntry> &entries)
{
    QStringList out;
    out.reserve(entries.size() * 5);
    for (const LanguageEntry &e : entries)
        out << escapeLine(e.owner) << escapeLine(e.name) << escapeLine(e.caption)
            << escapeLine(e.hint) << escapeLine(e.charset);
    return out;
}

QStringList translatorLines(const QList<LanguageEntry> &entries)
{
    QStringList out;
    out.reserve(entries.size() * 2);
    for (const LanguageEntry &e : entries)
        out << escapeLine(e.caption) << escapeLine(e.hint);
    return out;
}

QByteArray encodeAnsiLines(const QStringList &lines)
{
    const QString text = platform::joinLines(lines, true);
    const QByteArray ansi = platform::encodeWindows1252(text);
    // The round trip shows whether Windows-1252 holds every character. If it does not, the whole
    // text goes out as UTF-8 behind a fixed three-byte prefix.
    if (platform::decodeWindows1252(ansi) == text)
        return ansi;
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

QByteArray encodeUtf16Lines(const QStringList &lines)
{
    const QString text = platform::joinLines(lines, true);
    QByteArray out("\xFF\xFE", 2);
    out.reserve(2 + text.size() * 2);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Each UTF-16 code unit is written low byte first. Characters outside the basic plane pass
        // through as their two surrogate units.
        out.append(char(u & 0xFF));
        out.append(char(u >> 8));
    }
    return out;
}

LanguageWriteResult writeLanguageFiles(const QString &path, const QList<LanguageEntry> &entries)
{
    LanguageWriteResult r;
    // The two writes are independent: a failed base file does not stop the translator file, and
    // each outcome is reported on its own.
    r.baseWritten = platform::writeFileAtomic(path, encodeAnsiLines(baseFileLines(entries)));
    r.translatorWritten = platform::writeFileAtomic(path + QStringLiteral(".trans"),
                                                    encodeUtf16Lines(translatorLines(entries)));
    return r;
}

QStringList mergedMessageTable(const QStringList &current, const QStringList &fileLines,
                               int tableSize)
{
    QStringList out = current;
    // Only the file's first tableSize lines count, and later lines of current stay. For example,
    // current 6, file 2, size 4 gives 6 lines with the first 2 replaced. Current 3, file 5, size 4
    // gives the file's first 4 lines.
    const qsizetype n = std::min<qsizetype>(fileLines.size(), tableSize);
    while (out.size() < n)
        out << QString();
    for (qsizetype i = 0; i < n; ++i)
        out[i] = fileLines.at(i);
    return out;
}

int keptOptionIndex(int index, int count)
{
    // Clamps an index into count items, so 7 of 5 gives 4. An empty list gives -1, and a negative
    // index passes through.
    if (count <= 0)
        return -1;
    return std::min(index, count - 1);
}

} // namespace pelkarun
