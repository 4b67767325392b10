#pragma once
// The tip file (extension "ztp") and the printable listing "Tipp.txt": pure text logic that the
// main window's save, load and listing handlers and the hand-over call.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace pelkarun {

// The seven edit texts of one tip row: main numbers 1 to 5, euro number 1, euro number 2.
using TipRowTexts = std::array<QString, 7>;

// A row counts when its first edit is not empty.
bool isRowPresent(const TipRowTexts &row);

// Row form: one line per present row, the seven texts joined by ",".
QStringList tipFileLinesFromRows(const QList<TipRowTexts> &rows);

// Every line followed by CR LF, no empty line at the end; UTF-8.
QByteArray tipFileBytes(const QStringList &lines);

// Replaces the file at path whole; a failure leaves the old file and sets error.
bool writeTipFile(const QString &path, const QStringList &lines, QString *error = nullptr);

// The lines of a tip file (byte-order mark, else UTF-8, else Windows-1252); nullopt when
// unreadable.
std::optional<QStringList> readTipFileLines(const QString &path, QString *error = nullptr);

// Loading into the list: each line trimmed of blanks and control characters, then runs of blanks
// halved four times, blanks and commas made TABs, so any mix of separators gives TAB fields.
QStringList foldListLines(const QStringList &lines);

// Loading into the rows: fields 1 to 6 are the texts up to the next comma, edit 7 takes the rest.
// The row edits' own guards empty what is no number.
TipRowTexts splitRowLine(const QString &line);
// The first twelve lines give rows 1 to 12; missing lines give empty rows.
QList<TipRowTexts> rowsFromTipFileLines(const QStringList &lines);

// "yyyymmdd.ztp" of the date seven days after the end date.
QString defaultTipFileName(const QDate &endDate);

// The fixed texts of the listing (messages 32, 28 and 33 of the message table).
struct ListingTexts {
    QString heading = QStringLiteral("Tarvelins Lotto-Tipp für ");
    QString tip = QStringLiteral("Tipp");
    QString euro = QStringLiteral("Eurozahl");
};

// The listing's lines for the rows (prefix by row number) or the list lines (prefix by line
// number). nullopt when a field is no whole number; error quotes the text.
std::optional<QStringList> listingFromRows(const QList<TipRowTexts> &rows, const QDate &drawDate,
                                           const ListingTexts &texts, QString *error = nullptr);
std::optional<QStringList> listingFromList(const QStringList &listLines, const QDate &drawDate,
                                           const ListingTexts &texts, QString *error = nullptr);

} // namespace pelkarun
