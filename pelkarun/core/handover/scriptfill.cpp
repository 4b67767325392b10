/*
 * Turns tip-file lines into checked tips, splits them into batches and fills a click-script
 * template by replacing its placeholders. parseTipLines runs parseTipLine on each line, batchesOf
 * cuts the tips into twelves, and fillTemplate is applied once per batch with flags whose draw
 * days can come from drawDayFlagsFor. batchScriptName names each filled script. Only values that
 * passed the digit check reach a template.
 */
#include "pelkarun/core/handover/scriptfill.h"

#include "pelkarun/core/common/textfields.h"
#include "platform/regional.h"

namespace pelkarun {

namespace {

const QString kReady = QStringLiteral("Please check the numbers, then you are ready to play.");

std::optional<int> strictWholeNumber(const QString &text)
{
    // At most three digits keeps toInt from overflowing; signs, blanks and letters are rejected,
    // not converted, while "007" still reads as 7.
    if (text.isEmpty() || text.size() > 3)
        return std::nullopt;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    return text.toInt();
}

QString yesNo(bool v) { return v ? QStringLiteral("JA") : QStringLiteral("NEIN"); }

} // namespace

std::optional<Tip> parseTipLine(const QString &line, int euroMax, QString *why)
{
    QString s = line.trimmed();
    // Each pass halves a run of blanks, so three passes fold up to eight blanks into one (8 → 4 →
    // 2 → 1). A longer run leaves an extra comma and an empty field, and the line is rejected.
    for (int round = 0; round < 3; ++round)
        s.replace(QStringLiteral("  "), QStringLiteral(" "));
    s.replace(QLatin1Char(' '), QLatin1Char(','));
    // Two passes fold up to four TABs into one (4 → 2 → 1).
    for (int round = 0; round < 2; ++round)
        s.replace(QStringLiteral("\t\t"), QStringLiteral("\t"));
    s.replace(QLatin1Char('\t'), QLatin1Char(','));

    std::array<QString, 7> fields;
    for (size_t k = 0; k < 6; ++k)
        fields[k] = takeField(s, QLatin1Char(','));
    // Field seven is whatever is left after six takeField calls, so any further separator or
    // number there fails the digit check.
    fields[6] = s;

    Tip tip;
    for (size_t k = 0; k < 7; ++k) {
        const auto v = strictWholeNumber(fields[k]);
        // Example with euroMax 12: "1 2 3 4 5 6 13" passes fields 1 to 6 and fails at field 7,
        // because 13 is above 12.
        const int max = k < 5 ? 50 : euroMax;
        if (!v || *v < 1 || *v > max) {
            if (why)
                *why = QStringLiteral("Feld %1 ('%2') ist keine Zahl von 1 bis %3")
                           .arg(k + 1)
                           .arg(fields[k])
                           .arg(max);
            return std::nullopt;
        }
        if (k < 5)
            tip.main[k] = *v;
        else
            tip.euro[k - 5] = *v;
    }
    return tip;
}

ParsedTips parseTipLines(const QStringList &lines, int euroMax)
{
    ParsedTips out;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).trimmed().isEmpty())
            continue;
        QString why;
        if (const auto tip = parseTipLine(lines.at(i), euroMax, &why))
            out.tips << *tip;
        else
            out.rejected << QStringLiteral("%1: %2").arg(i + 1).arg(why);
    }
    return out;
}

QList<QList<Tip>> batchesOf(const QList<Tip> &tips, int size)
{
    QList<QList<Tip>> batches;
    // Example: 25 tips with size 12 give batches of 12, 12 and 1, because mid clips the last one.
    for (qsizetype i = 0; i < tips.size(); i += size)
        batches << tips.mid(i, size);
    // The empty batch lets a run without tips still produce one script.
    if (batches.isEmpty())
        batches << QList<Tip>();
    return batches;
}

QString fillTemplate(const QString &templ, const QList<Tip> &batch, const FillFlags &flags)
{
    QString text = templ;
    for (int n = 1; n <= kTipsPerBatch; ++n) {
        // Slots beyond the batch size get empty text, so placeholders of absent tips disappear
        // instead of staying as written.
        const bool used = n <= batch.size();
        const Tip tip = used ? batch.at(n - 1) : Tip{};
        const auto value = [used](int v) { return used ? QString::number(v) : QString(); };
        for (int k = 1; k <= 5; ++k)
            text.replace(QStringLiteral("[Z%1_%2]").arg(k).arg(n), value(tip.main[size_t(k - 1)]));
        text.replace(QStringLiteral("[S1_%1]").arg(n), value(tip.euro[0]));
        text.replace(QStringLiteral("[S2_%1]").arg(n), value(tip.euro[1]));
    }
    text.replace(QStringLiteral("[DAUER]"), yesNo(flags.dauer));
    text.replace(QStringLiteral("[FR]"), yesNo(flags.friday));
    // [DIFR] reads JA only when both draws take part.
    text.replace(QStringLiteral("[DIFR]"), yesNo(flags.tuesday && flags.friday));
    text.replace(QStringLiteral("[DI]"), yesNo(flags.tuesday));
    text.replace(QStringLiteral("[MELDUNGFERTIG]"), kReady);
    // A path goes into one script line; a line break in it would start a command.
    QString path = flags.tipFile;
    path.remove(QLatin1Char('\r'));
    path.remove(QLatin1Char('\n'));
    text.replace(QStringLiteral("[TIPPDATEI]"), path);
    return text;
}

QString batchScriptName(const QDate &today, int batch)
{
    // The batch number is appended without padding, so batch 3 ends in "_3.zcr".
    return platform::formatDate(today, QStringLiteral("yyyymmdd"))
           + QStringLiteral("_%1.zcr").arg(batch);
}

void drawDayFlagsFor(const QDate &today, bool *tuesday, bool *friday)
{
    const int dow = today.dayOfWeek(); // 1 = Monday
    // Tuesday to Friday play for Friday; Saturday, Sunday and Monday play for Tuesday. Exactly one
    // flag is set.
    const bool forFriday = dow >= Qt::Tuesday && dow <= Qt::Friday;
    *tuesday = !forFriday;
    *friday = forFriday;
}

} // namespace pelkarun
