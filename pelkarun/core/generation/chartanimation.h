#pragma once
// The day-by-day replay of a chart: which date the end picker starts from and what each step
// does. The window drives it with a timer; these rules hold no state of their own.
#include <QDate>

namespace pelkarun {

// The code of the last chart that can be replayed, kept with the replay's start button.
namespace ChartCode {
constexpr int None = 0;
constexpr int Distribution = 1;
constexpr int CrossSums = 2;
constexpr int Overdue = 3;
constexpr int EuroFrequency = 4;
constexpr int EuroOverdue = 5;
constexpr int PairsWith = 6;
} // namespace ChartCode

struct ChartAnimationStep {
    enum class Action {
        NextChosenNumber, // pairs-with: the next chosen number and its chart; the picker stays
        Finish,           // the end date is reached (or passed): the picker goes back to it
        Redraw,           // the picker moved one day on; redraw the chart of redrawCode
        MoveOnly,         // the picker moved one day on; no chart of that code to redraw
    };
    Action action = Action::Finish;
    QDate pickerDate; // the end picker's date after the step
    int redrawCode = ChartCode::None;
};

// The end picker's date when the replay starts: the chart window's start, except for the
// pairs-with chart, which keeps its end date and steps through the chosen numbers instead.
QDate chartAnimationStartDate(int code, const QDate &endDate, const QDate &windowStart);

// One step for the code in force now. The replay ends once the picker has reached the saved end
// date; a picker that started beyond it ends at the first step rather than running forever.
ChartAnimationStep chartAnimationStep(int code, const QDate &picker, const QDate &savedEndDate);

// The chosen number after "next": one more, after the maximum the minimum.
int nextChosenNumber(int current, int minimum, int maximum);

} // namespace pelkarun
