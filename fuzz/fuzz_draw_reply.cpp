// A draw-data server's reply: accepted only as one draw of the game on the requested day.
#include "fuzz/fuzzinput.h"
#include "pelkarun/core/draws/drawdownload.h"
#include "pelkarun/core/draws/gamerules.h"

#include <algorithm>
#include <array>

using namespace pelkarun;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::Input in(data, size);
    // The requested day is a fixed first day plus 0 to 7000 days, taken from two input bytes; all
    // remaining bytes become the reply text.
    const QDate requested = QDate(2012, 3, 23).addDays(in.number(0, 7000));
    const QString text = in.restAsText();
    const DrawReply reply = parseDrawReply(text, requested);
    (void)shortenedReplyText(text);
    // Only an accepted draw is checked further; any other verdict ends the run without a finding.
    if (reply.verdict != DrawReply::Verdict::Draw)
        return 0;
    const TZiehung &d = reply.draw;
    for (int i = 0; i < 5; ++i)
        fuzz::check(d.Ziehungszahlen[i] >= 1 && d.Ziehungszahlen[i] <= 50, "main number in range");
    // Positions 6 and 7 are checked as euro numbers against the limit of the requested day;
    // position 5 is not checked.
    for (int i = 6; i < 8; ++i)
        fuzz::check(d.Ziehungszahlen[i] >= 1 && d.Ziehungszahlen[i] <= sternenzahlMaxOn(requested),
                    "euro number in range of its day");
    std::array<std::uint8_t, 5> main{};
    std::copy_n(d.Ziehungszahlen.begin(), 5, main.begin());
    // Sorting puts any repeated main number beside its twin, so adjacent_find finds it; e.g.
    // 3,17,3,40,9 sorts to 3,3,9,17,40.
    std::sort(main.begin(), main.end());
    fuzz::check(std::adjacent_find(main.begin(), main.end()) == main.end(), "no main number twice");
    fuzz::check(d.Ziehungszahlen[6] != d.Ziehungszahlen[7], "two different euro numbers");
    fuzz::check(d.date() == requested, "a draw of the requested day");
    return 0;
}
