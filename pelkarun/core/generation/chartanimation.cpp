/*
 * Decides how a chart replay runs, holding no state: the pairs-with chart keeps its end date and
 * steps the chosen number, while other charts start at the window start and move one day per step
 * until the saved end date.
 */
#include "pelkarun/core/generation/chartanimation.h"

namespace pelkarun {

QDate chartAnimationStartDate(int code, const QDate &endDate, const QDate &windowStart)
{
    return code == ChartCode::PairsWith ? endDate : windowStart;
}

ChartAnimationStep chartAnimationStep(int code, const QDate &picker, const QDate &savedEndDate)
{
    ChartAnimationStep s;
    if (code == ChartCode::PairsWith) {
        s.action = ChartAnimationStep::Action::NextChosenNumber;
        s.pickerDate = picker;
        return s;
    }
    // An invalid date on either side finishes at the first step, with the saved end date as the
    // picker.
    if (!picker.isValid() || !savedEndDate.isValid() || picker >= savedEndDate) {
        s.action = ChartAnimationStep::Action::Finish;
        s.pickerDate = savedEndDate;
        return s;
    }
    s.pickerDate = picker.addDays(1);
    if (code >= ChartCode::Distribution && code <= ChartCode::EuroOverdue) {
        s.action = ChartAnimationStep::Action::Redraw;
        s.redrawCode = code;
    } else {
        s.action = ChartAnimationStep::Action::MoveOnly;
    }
    return s;
}

int nextChosenNumber(int current, int minimum, int maximum)
{
    // A value outside minimum..maximum restarts at the minimum as well: 7 with range 1..5 gives 1.
    if (current >= maximum || current < minimum)
        return minimum;
    return current + 1;
}

} // namespace pelkarun
