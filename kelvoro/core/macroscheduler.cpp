/*
 * Reads interval edits and runs the slot countdowns. arm gives the slots staggered first
 * countdowns. Each tick then takes the rounded seconds since the previous tick off every used
 * slot. Only when the tick is idle does it reload and report the first slot that has reached 0.
 */
#include "kelvoro/core/macroscheduler.h"

#include <algorithm>
#include <cmath>

namespace kelvoro {

int intervalFromText(const QString &text, bool *changed)
{
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    int result = kMinIntervalMinutes;
    if (ok)
        result = int(std::clamp<qlonglong>(v, kMinIntervalMinutes, kMaxIntervalMinutes));
    // Blanks around a valid number also count as a change: " 45" gives 45 with changed true, "999"
    // gives 480, and "x" gives 2.
    if (changed)
        *changed = !ok || result != v || text.trimmed() != text;
    return result;
}

void MacroScheduler::arm()
{
    m_countdown = {10, 600, 1200, 1800, 2400, 3600};
    m_lastTickMs = m_clock->nowMs();
    m_armed = true;
}

MacroScheduler::Tick MacroScheduler::tick(const MacroSlots &slotList, bool idle)
{
    Tick t;
    t.status = QString::fromUtf8(kAutomatTicking);
    const qint64 now = m_clock->nowMs();
    const qint64 elapsed = std::max<qint64>(0, now - m_lastTickMs);
    const auto seconds = qint64(std::nearbyint(double(elapsed) / 1000.0));
    for (int k = 0; k < kMacroSlots; ++k) {
        if (slotList[std::size_t(k)].path.isEmpty())
            continue;
        // Below 0 it stays at 0: the slot is due however long it waited.
        qint64 &c = m_countdown[std::size_t(k)];
        c = std::max<qint64>(0, c - seconds);
        t.status += QStringLiteral("   %1:%2").arg(k + 1).arg(c);
    }
    m_lastTickMs = now;
    // A busy tick still counts down, but nothing starts; due slots wait at 0 for an idle tick.
    if (!idle)
        return t;
    // Slots are checked in order. With slots 1 and 3 both at 0, slot 1 starts now and slot 3 on a
    // later idle tick.
    for (int k = 0; k < kMacroSlots; ++k) {
        const MacroSlot &s = slotList[std::size_t(k)];
        if (s.path.isEmpty() || m_countdown[std::size_t(k)] > 0)
            continue;
        m_countdown[std::size_t(k)] =
            qint64(std::clamp(s.intervalMinutes, kMinIntervalMinutes, kMaxIntervalMinutes)) * 60;
        t.start = k;
        break;
    }
    return t;
}

} // namespace kelvoro
