/*
 * Converts between dates and day numbers counted from a fixed epoch, translates the program's date
 * codes into Qt format strings, and formats or parses numbers in the user's locale without group
 * separators. The date-time conversions build on the date ones: a value splits into its floored
 * whole day and a fraction of a day in milliseconds. The date-code translation walks the code
 * string one run of equal letters at a time, and its result feeds formatDate and formatDateTime.
 */
#include "platform/regional.h"

#include <cmath>

namespace platform {

namespace {
const QDate kEpoch(1899, 12, 30);
}

double dateToDayNumber(const QDate &date) { return double(kEpoch.daysTo(date)); }

QDate dayNumberToDate(double days)
{
    // Non-finite input and magnitudes above three million days yield an invalid date instead of
    // reaching addDays.
    if (!std::isfinite(days) || std::fabs(days) > 3.0e6)
        return {};
    // Uses floor, not truncation, so negative fractions fall to the earlier day: -0.25 gives
    // 29.12.1899.
    return kEpoch.addDays(qint64(std::floor(days)));
}

double dateTimeToDayNumber(const QDateTime &dt)
{
    const double whole = dateToDayNumber(dt.date());
    // Example: 30.12.1899 at 06:00 is 0 + 21600000 / 86400000 = 0.25.
    return whole + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

QDateTime dayNumberToDateTime(double days)
{
    const QDate d = dayNumberToDate(days);
    if (!d.isValid())
        return {};
    // The fraction is always in [0, 1), even for negative input: -0.25 gives 29.12.1899 at 18:00.
    const double frac = days - std::floor(days);
    const int ms = int(std::nearbyint(frac * 86400000.0));
    // Rounding a fraction just below 1 can reach 86400000 ms; the cap keeps it at 23:59:59.999
    // instead of wrapping to midnight.
    return QDateTime(d, QTime(0, 0).addMSecs(std::min(ms, 86399999)));
}

QString qtDateFormat(const QString &f)
{
    QString out;
    const qsizetype n = f.size();
    bool lastWasHour = false;
    // Counts how many characters from position i equal c when lower-cased; c must already be
    // lower-case.
    auto runLength = [&](qsizetype i, QChar c) {
        qsizetype j = i;
        while (j < n && f.at(j).toLower() == c)
            ++j;
        return j - i;
    };
    for (qsizetype i = 0; i < n;) {
        const QChar c = f.at(i);
        const QChar lc = c.toLower();
        // A quoted span becomes a Qt literal in single quotes with its inner single quotes
        // doubled; an unclosed quote runs to the end of the string.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype end = f.indexOf(c, i + 1);
            const QString lit = f.mid(i + 1, (end < 0 ? n : end) - i - 1);
            out += QLatin1Char('\'') + QString(lit).replace(QLatin1String("'"), QLatin1String("''"))
                   + QLatin1Char('\'');
            i = end < 0 ? n : end + 1;
            continue;
        }
        if (lc == QLatin1Char('d')) {
            // Longer runs are clipped to four letters, e.g. "ddddd" gives "dddd", but the whole
            // run is consumed.
            const qsizetype len = std::min<qsizetype>(runLength(i, lc), 4);
            out += QString(len, QLatin1Char('d'));
            i += runLength(i, lc);
            lastWasHour = false;
        } else if (lc == QLatin1Char('m')) {
            // Separators do not reset lastWasHour, so "hh:mm" keeps minutes while "dd.mm.yyyy"
            // becomes "dd.MM.yyyy"; three or more m after an hour still become a month.
            const qsizetype len = runLength(i, lc);
            // "m" right after an hour code means minutes, as "n" does.
            if (lastWasHour && len <= 2)
                out += QString(len, QLatin1Char('m'));
            else
                out += QString(std::min<qsizetype>(len, 4), QLatin1Char('M'));
            i += len;
            lastWasHour = false;
        } else if (lc == QLatin1Char('n')) {
            const qsizetype len = runLength(i, lc);
            out += QString(std::min<qsizetype>(len, 2), QLatin1Char('m'));
            i += len;
            lastWasHour = false;
        } else if (lc == QLatin1Char('y')) {
            const qsizetype len = runLength(i, lc);
            // One or two y give a two-digit year, and any longer run gives four digits, so "yyy"
            // becomes "yyyy".
            out += len <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
            i += len;
            lastWasHour = false;
        } else if (lc == QLatin1Char('h')) {
            const qsizetype len = runLength(i, lc);
            out += QString(std::min<qsizetype>(len, 2), QLatin1Char('h'));
            i += len;
            lastWasHour = true;
        } else if (lc == QLatin1Char('s')) {
            const qsizetype len = runLength(i, lc);
            out += QString(std::min<qsizetype>(len, 2), QLatin1Char('s'));
            i += len;
        } else if (lc == QLatin1Char('z')) {
            const qsizetype len = runLength(i, lc);
            // One or two z give Qt's short millisecond form; three or more give the three-digit
            // form.
            out += len >= 3 ? QStringLiteral("zzz") : QStringLiteral("z");
            i += len;
        } else if (lc.isLetter()) {
            // Any other letter is literal text in the program's date codes.
            out += QLatin1Char('\'') + QString(c) + QLatin1Char('\'');
            ++i;
        } else {
            // Digits, punctuation and spaces are copied as they are.
            out += c;
            ++i;
        }
    }
    return out;
}

QString formatDate(const QDate &date, const QString &dateCodes, const QLocale &locale)
{
    return locale.toString(date, qtDateFormat(dateCodes));
}

QString formatDateTime(const QDateTime &dt, const QString &dateCodes, const QLocale &locale)
{
    return locale.toString(dt, qtDateFormat(dateCodes));
}

QLocale regionalLocale()
{
    QLocale l;
    // Output has no group separators, and input containing them fails: in a German locale
    // "1.234,5" is rejected while "1234,5" gives 1234.5.
    l.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return l;
}

QLocale germanLocale()
{
    QLocale l(QLocale::German, QLocale::Germany);
    l.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return l;
}

QString formatNumber(double value, char format, int precision)
{
    return regionalLocale().toString(value, format, precision);
}

std::optional<double> parseNumber(const QString &text)
{
    bool ok = false;
    // Surrounding whitespace is trimmed first; empty or partly numeric text gives nullopt.
    const double v = regionalLocale().toDouble(text.trimmed(), &ok);
    if (!ok)
        return std::nullopt;
    return v;
}

std::optional<int> parseInt(const QString &text)
{
    bool ok = false;
    const int v = regionalLocale().toInt(text.trimmed(), &ok);
    if (!ok)
        return std::nullopt;
    return v;
}

QString formatRegionalDate(const QDate &date)
{
    return regionalLocale().toString(date, QLocale::ShortFormat);
}

double roundHalfEven(double value) { return std::nearbyint(value); }

} // namespace platform
