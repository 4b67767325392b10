/*
 * Writes and reads the list's tab-separated tip lines, folds loaded tip-file lines into that form,
 * and checks each line against the draw. checkTipList parses each line with readTipListLine and
 * judges it with zettelcheck. From those results it gathers the result texts, the hit table, the
 * best list code and a win flag.
 */
#include "pelkarun/core/tips/tiplist.h"

#include "platform/textcodec.h"

namespace pelkarun {

namespace {
const QString kTab = QStringLiteral("\t");

QString trimControls(const QString &s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    // Every code unit up to 0x20 counts, so tabs, line ends and control characters go along with
    // the blanks.
    while (begin < end && s.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && s.at(end - 1).unicode() <= 0x20)
        --end;
    return s.mid(begin, end - begin);
}
} // namespace

QString tipListLine(const TipTexts &t)
{
    // Mains 1 to 5 with euros 6 and 7 give "1\t2\t3\t4\t5\t\t\t6\t7", which readTipListLine splits
    // back into the seven texts.
    return t[0] + kTab + t[1] + kTab + t[2] + kTab + t[3] + kTab + t[4] + kTab + kTab + kTab + t[5]
           + kTab + t[6];
}

TipTexts readTipListLine(const QString &line)
{
    // QString::replace resumes behind each replacement, so six TABs become two.
    QString rest = line;
    rest.replace(QStringLiteral("\t\t\t"), kTab);
    TipTexts fields;
    for (size_t k = 0; k < 6; ++k) {
        const qsizetype tab = rest.indexOf(QLatin1Char('\t'));
        if (tab < 0)
            continue; // field stays empty, the rest is kept for the seventh
        fields[k] = rest.left(tab);
        rest.remove(0, tab + 1);
    }
    fields[6] = rest;
    return fields;
}

QStringList foldLoadedTipLines(const QStringList &lines)
{
    QStringList out;
    out.reserve(lines.size());
    for (const QString &raw : lines) {
        QString s = trimControls(raw);
        // Each round halves a run of blanks, rounding up: 16 blanks end as one, but 17 end as two
        // and so become two TABs.
        for (int round = 0; round < 4; ++round)
            s.replace(QStringLiteral("  "), QStringLiteral(" "));
        s.replace(QLatin1Char(' '), QLatin1Char(','));
        // A comma next to a blank therefore yields two TABs: "1, 2" becomes "1\t\t2".
        s.replace(QLatin1Char(','), QLatin1Char('\t'));
        out.append(s);
    }
    return out;
}

ListCheck checkTipList(DrawView zahl, const QStringList &lines)
{
    ListCheck check;
    check.results.reserve(lines.size());
    for (const QString &line : lines) {
        const ZettelResult r = zettelcheck(zahl, readTipListLine(line));
        QString text = QString::number(r.Gewinn);
        if (r.Zusatz && r.Super)
            text += QStringLiteral("+2");
        else if (r.Zusatz || r.Super)
            text += QStringLiteral("+1");
        check.statistik.count(r.Gewinn, r.euroHits());
        const int code = r.listCode();
        if (isWinningCode(code))
            check.anyWin = true;
        // best starts at 0, so an empty list or a list without hits leaves it at 0.
        if (code > check.best)
            check.best = code;
        check.results.append(text);
    }
    return check;
}

std::optional<QStringList> readTipListFile(const QString &path, QString *error)
{
    const auto text = platform::readTextFile(path, error);
    if (!text)
        return std::nullopt;
    return platform::splitLines(*text);
}

bool writeTipListFile(const QString &path, const QStringList &lines, QString *error)
{
    return platform::writeTextFile(path, platform::joinLines(lines, true), error);
}

} // namespace pelkarun
