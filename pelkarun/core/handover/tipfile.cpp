/*
 * Converts tip rows between edit texts, tip-file lines and the printable listing. Rows are written
 * as comma-joined lines and read back into exactly twelve rows, while list lines are folded into
 * TAB-separated fields. Both listing builders start with the same three heading lines. Each row is
 * then formatted after its seven texts are converted to integers, and the build stops with an
 * error at the first text that is no whole number.
 */
#include "pelkarun/core/handover/tipfile.h"

#include "pelkarun/core/common/textfields.h"
#include "platform/regional.h"
#include "platform/textcodec.h"

namespace pelkarun {

namespace {

// Trims first, so " 7 " gives 7; an empty text or one such as "7a" or "3.5" gives nullopt.
std::optional<int> toWholeNumber(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

QString listingHeading(const QDate &drawDate, const ListingTexts &texts)
{
    // The heading date is seven days after drawDate, in the regional date format.
    return texts.heading + platform::formatRegionalDate(drawDate.addDays(7));
}

QString tipBody(const std::array<int, 7> &n, const ListingTexts &texts)
{
    // Numbers are right-aligned to width 2 with a space, so 7 becomes " 7" and 42 stays "42".
    const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2); };
    QString body = texts.tip + QStringLiteral(": ");
    for (int k = 0; k < 5; ++k) {
        if (k > 0)
            body += QStringLiteral("   ");
        body += two(n[size_t(k)]);
    }
    // The euro label and the two euro numbers follow the five main numbers, each part three blanks
    // from the next.
    body += QStringLiteral("   ") + texts.euro + QStringLiteral(": ") + two(n[5])
            + QStringLiteral("   ") + two(n[6]);
    return body;
}

std::optional<std::array<int, 7>> convertFields(const std::array<QString, 7> &fields,
                                                QString *error)
{
    std::array<int, 7> n{};
    // Stops at the first field that is no whole number, with the error quoting that text; all
    // seven must convert, the last one included.
    for (size_t k = 0; k < 7; ++k) {
        const auto v = toWholeNumber(fields[k]);
        if (!v) {
            if (error)
                *error = QStringLiteral("'%1' ist kein gültiger Integerwert").arg(fields[k]);
            return std::nullopt;
        }
        n[k] = *v;
    }
    return n;
}

QStringList headingLines(const QDate &drawDate, const ListingTexts &texts)
{
    // The heading, a rule of 46 tildes and an empty line open every listing.
    return {listingHeading(drawDate, texts), QString(46, QLatin1Char('~')), QString()};
}

} // namespace

bool isRowPresent(const TipRowTexts &row) { return !row[0].isEmpty(); }

QStringList tipFileLinesFromRows(const QList<TipRowTexts> &rows)
{
    QStringList lines;
    for (const auto &row : rows) {
        // Rows with an empty first edit are left out entirely, so the file holds only present
        // rows, in order.
        if (!isRowPresent(row))
            continue;
        lines << QStringList(row.begin(), row.end()).join(QLatin1Char(','));
    }
    return lines;
}

QByteArray tipFileBytes(const QStringList &lines)
{
    return platform::joinLines(lines, true).toUtf8();
}

bool writeTipFile(const QString &path, const QStringList &lines, QString *error)
{
    return platform::writeFileAtomic(path, tipFileBytes(lines), error);
}

std::optional<QStringList> readTipFileLines(const QString &path, QString *error)
{
    const auto text = platform::readTextFile(path, error);
    if (!text)
        return std::nullopt;
    return platform::splitLines(*text);
}

QStringList foldListLines(const QStringList &lines)
{
    QStringList out;
    out.reserve(lines.size());
    for (const QString &line : lines) {
        QString s = trimBlanksAndControls(line);
        // Each round halves the blank runs, rounding up, so four rounds bring runs of up to 16
        // blanks down to one: 5 → 3 → 2 → 1.
        for (int round = 0; round < 4; ++round)
            s.replace(QStringLiteral("  "), QStringLiteral(" "));
        // Blanks become commas first and then every comma a TAB, so "1, 2" becomes "1,,2" and then
        // "1\t\t2".
        s.replace(QLatin1Char(' '), QLatin1Char(','));
        s.replace(QLatin1Char(','), QLatin1Char('\t'));
        out << s;
    }
    return out;
}

TipRowTexts splitRowLine(const QString &line)
{
    TipRowTexts row;
    QString rest = line;
    // takeField is called six times on the same rest; whatever remains, commas included, becomes
    // the seventh text.
    for (size_t k = 0; k < 6; ++k)
        row[k] = takeField(rest, QLatin1Char(','));
    row[6] = rest;
    return row;
}

QList<TipRowTexts> rowsFromTipFileLines(const QStringList &lines)
{
    QList<TipRowTexts> rows;
    // Always twelve rows: lines past the twelfth are ignored, and missing ones give rows of empty
    // texts.
    for (int r = 0; r < 12; ++r)
        rows << (r < lines.size() ? splitRowLine(lines.at(r)) : TipRowTexts{});
    return rows;
}

QString defaultTipFileName(const QDate &endDate)
{
    return platform::formatDate(endDate.addDays(7), QStringLiteral("yyyymmdd"))
           + QStringLiteral(".ztp");
}

std::optional<QStringList> listingFromRows(const QList<TipRowTexts> &rows, const QDate &drawDate,
                                           const ListingTexts &texts, QString *error)
{
    QStringList lines = headingLines(drawDate, texts);
    // Only the first twelve rows are listed, each numbered by its row position even when earlier
    // rows are absent, so row 3 alone gives " 3. Tipp: …".
    for (int r = 0; r < rows.size() && r < 12; ++r) {
        if (!isRowPresent(rows.at(r)))
            continue;
        const auto n = convertFields(rows.at(r), error);
        if (!n)
            return std::nullopt;
        lines << QStringLiteral("%1. ").arg(r + 1, 2) + tipBody(*n, texts);
    }
    return lines;
}

std::optional<QStringList> listingFromList(const QStringList &listLines, const QDate &drawDate,
                                           const ListingTexts &texts, QString *error)
{
    QStringList lines = headingLines(drawDate, texts);
    for (int i = 0; i < listLines.size(); ++i) {
        QString rest = listLines.at(i);
        // One pass turns each run of three TABs into one.
        rest.replace(QStringLiteral("\t\t\t"), QStringLiteral("\t"));
        std::array<QString, 7> fields;
        for (size_t k = 0; k < 6; ++k)
            fields[k] = takeField(rest, QLatin1Char('\t'));
        fields[6] = rest;
        const auto n = convertFields(fields, error);
        if (!n)
            return std::nullopt;
        // List lines are numbered from 1 with width 3, giving "  1. " for the first.
        lines << QStringLiteral("%1. ").arg(i + 1, 3) + tipBody(*n, texts);
    }
    return lines;
}

} // namespace pelkarun
