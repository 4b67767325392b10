#pragma once
// Dates as day numbers (days since 30 December 1899), the translation of the program's date codes
// (dd.mm.yyyy, hh:nn, DDD, yyyymmdd) to Qt's, and numbers in the user's regional settings.
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <optional>

namespace platform {

// Day numbers: 0 = 30.12.1899. Whole days for dates; the fraction is the time of day.
double dateToDayNumber(const QDate &date);
QDate dayNumberToDate(double days); // the whole day part (floor)
double dateTimeToDayNumber(const QDateTime &dt);
QDateTime dayNumberToDateTime(double days); // local time

// "dd.mm.yyyy" -> "dd.MM.yyyy", "hh:nn" -> "hh:mm", "DDD" -> "ddd"; quoted text stays literal.
QString qtDateFormat(const QString &dateCodes);
QString formatDate(const QDate &date, const QString &dateCodes, const QLocale &locale = QLocale());
QString formatDateTime(const QDateTime &dt, const QString &dateCodes,
                       const QLocale &locale = QLocale());

// The user's regional settings: output omits group separators, input rejects them.
QLocale regionalLocale();
// The fixed German format record ("." date separator, "," decimal, "." thousands).
QLocale germanLocale();

QString formatNumber(double value, char format = 'g', int precision = 15);
std::optional<double> parseNumber(const QString &text); // regional, no group separators
std::optional<int> parseInt(const QString &text);       // regional, no group separators
QString formatRegionalDate(const QDate &date);          // regional short date

// Rounding to a whole number: half to even.
double roundHalfEven(double value);

} // namespace platform
