#pragma once
// Judging one tip against the shown draw, without any widget: the number reader shared by the
// guards and the checks, the edit guards, Zettelcheck, the win rule, the hit-class counts and
// the whole check of one tip row.
#include <QString>
#include <array>
#include <optional>
#include <span>

namespace pelkarun {

// The shown draw as the main window holds it in `Zahl`[1..8], here 0-based:
// [0..4] main numbers, [5] the slot without a number, [6] euro 1, [7] euro 2.
using DrawView = std::span<const int, 8>;

// The seven texts of one tip: main numbers 1 to 5, euro 1, euro 2.
using TipTexts = std::array<QString, 7>;

constexpr int kMainMax = 50;

// Reads a text as a decimal integer: blanks around it and one sign are allowed, nothing else.
// The empty text, other characters and values outside 32 bits give nothing.
std::optional<int> readDecimal(const QString &text);

// What a tip edit holds after its guard ran: the plain decimal form of a whole number from 1 to
// max, else the empty text.
QString guardedTipText(const QString &text, int max);

// The result fields `Gewinn`, `Treffer`, `Zusatz`, `Super` of one Zettelcheck.
struct ZettelResult {
    int Gewinn = 0;
    std::array<bool, 5> Treffer{};
    bool Zusatz = false; // the tip's first euro number was drawn
    bool Super = false;  // the tip's second euro number was drawn

    int euroHits() const { return int(Zusatz) + int(Super); }
    // Row scale: main hits x 100, +10 for the second euro number, +1 for the first.
    int rowCode() const { return Gewinn * 100 + (Super ? 10 : 0) + (Zusatz ? 1 : 0); }
    // List scale: main hits x 100, +11 when both euro numbers were drawn, +1 when one was.
    int listCode() const
    {
        return Gewinn * 100 + (Zusatz && Super ? 11 : (Zusatz || Super ? 1 : 0));
    }
};

// Compares one tip with the draw in a fixed order and stops silently at the first text that
// cannot be read, keeping what it found until then. So an empty second euro number still lets
// the first be compared with euro 1 of the draw, but not with euro 2.
ZettelResult zettelcheck(DrawView zahl, const TipTexts &texts);

// The win rule on either code scale.
constexpr bool isWinningCode(int code) { return code >= 201 || code == 111; }

// The row of `Statistik` for a main-hit count: more than six (only with a draw holding a number
// twice) count in row 6, so nothing is ever written outside the table.
constexpr int hitClassRow(int mainHits) { return mainHits > 6 ? 6 : (mainHits < 0 ? 0 : mainHits); }

// A row's result text: the main hits, then " + " and the euro word for each euro hit.
QString rowResultText(const ZettelResult &r, const QString &euroWord1, const QString &euroWord2);

// The hit table (`Statistik`): tips by main hits (0..6) and euro hits (0..2). The main window's
// check, the tip list, the back-test totals and the prize dialog all count in it.
struct HitStatistics {
    std::array<std::array<int, 3>, 7> cells{};

    std::array<int, 3> &operator[](std::size_t mainHits) { return cells[mainHits]; }
    const std::array<int, 3> &operator[](std::size_t mainHits) const { return cells[mainHits]; }

    void reset() { cells = {}; }
    void count(int mainHits, int euroHits);
    int at(int mainHits, int euroHits) const { return cells[size_t(mainHits)][size_t(euroHits)]; }
    int total() const;
};

// What the check of one tip row decides; the window applies it to the row's controls.
struct RowCheck {
    bool checked = false;          // false: a main number could not be read
    std::array<QString, 5> sorted; // the main numbers ascending, plain decimal
    QString sumText;
    ZettelResult result;
    QString resultText; // e.g. "3 + E2"
    int code = 0;
    bool wins = false;
};

// One row of Komplettcheck: sum, sort, Zettelcheck on the sorted texts, result text with the
// two euro words.
RowCheck checkRow(DrawView zahl, const TipTexts &texts, const QString &euroWord1,
                  const QString &euroWord2);

} // namespace pelkarun
