// Tip-file and tip-list lines of any text: the folding into list fields, the list line format,
// the split into row edits, the hand-over's tip reader and the filling of a script template.
#include "fuzz/fuzzinput.h"
#include "pelkarun/core/handover/scriptfill.h"
#include "pelkarun/core/handover/tipfile.h"
#include "pelkarun/core/tips/tiplist.h"

using namespace pelkarun;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::Input in(data, size);
    const int euroMax = in.number(8, 12);
    const QString text = in.restAsText();
    const QStringList lines = text.split(QLatin1Char('\n'));

    // Folded lines hold TAB separators only.
    const QStringList folded = foldLoadedTipLines(lines);
    fuzz::check(folded.size() == lines.size(), "one folded line per line");
    for (const QString &l : folded)
        fuzz::check(!l.contains(QLatin1Char(' ')) && !l.contains(QLatin1Char(',')),
                    "no blank or comma left");
    (void)foldListLines(lines);

    // A list line written from what was read gives the same fields back.
    for (const QString &l : folded) {
        const TipTexts t = readTipListLine(l);
        bool plain = true; // empty fields would run the separators together
        for (const QString &f : t)
            plain = plain && !f.isEmpty() && !f.contains(QLatin1Char('\t'));
        if (plain)
            fuzz::check(readTipListLine(tipListLine(t)) == t, "list line round trip");
    }

    const QList<TipRowTexts> rows = rowsFromTipFileLines(lines);
    fuzz::check(rows.size() == 12, "twelve rows");
    (void)tipFileLinesFromRows(rows);

    // Only whole numbers in range reach a script.
    const ParsedTips parsed = parseTipLines(lines, euroMax);
    for (const Tip &t : parsed.tips) {
        for (int n : t.main)
            fuzz::check(n >= 1 && n <= 50, "main number in range");
        for (int e : t.euro)
            fuzz::check(e >= 1 && e <= euroMax, "euro number in range");
    }
    const QList<QList<Tip>> batches = batchesOf(parsed.tips);
    for (const QList<Tip> &b : batches) {
        fuzz::check(b.size() <= kTipsPerBatch, "batch size");
        FillFlags flags;
        flags.tipFile = lines.value(0);
        (void)fillTemplate(text, b, flags);
    }
    return 0;
}
