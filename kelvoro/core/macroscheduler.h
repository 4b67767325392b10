#pragma once
// The macro scheduler ("Automat"): six script slots, each started again at its interval. The
// countdowns run on a monotonic clock, so a changed system time, a sleeping machine or a late
// tick neither wraps a counter nor makes every slot due at once.
#include <QElapsedTimer>
#include <QString>
#include <array>
#include <optional>

namespace kelvoro {

inline constexpr int kMacroSlots = 6;
inline constexpr int kMinIntervalMinutes = 2;
inline constexpr int kMaxIntervalMinutes = 480;
inline constexpr char kAutomatRunning[] = "Automat l\u00e4uft";
inline constexpr char kAutomatTicking[] = "Automat l\u00e4uft  ... ";
inline constexpr char kIntervalClamped[] =
    "Das Intervall von Makro %1 muss eine ganze Zahl von 2 bis 480 Minuten sein; es ist jetzt %2.";

// Milliseconds on a clock that never goes back; tests drive their own.
class MonotonicClock {
public:
    virtual ~MonotonicClock() = default;
    virtual qint64 nowMs() const = 0;
};

class SteadyClock : public MonotonicClock {
public:
    SteadyClock() { m_timer.start(); }
    qint64 nowMs() const override { return m_timer.elapsed(); }

private:
    QElapsedTimer m_timer;
};

struct MacroSlot {
    QString path; // empty: the slot is inactive
    int intervalMinutes = kMinIntervalMinutes;
};
using MacroSlots = std::array<MacroSlot, kMacroSlots>;

// An interval edit's text as whole minutes in 2..480. A text that is no whole number gives 2,
// one outside the range its nearest bound; changed tells whether the text was not that value.
int intervalFromText(const QString &text, bool *changed = nullptr);

class MacroScheduler {
public:
    explicit MacroScheduler(const MonotonicClock *clock) : m_clock(clock) {}
    // Tests put their own clock in; the clock outlives the scheduler's use of it.
    void setClock(const MonotonicClock *clock) { m_clock = clock; }

    // Countdowns 10, 600, 1200, 1800, 2400 and 3600 s whatever the intervals; the last tick is now.
    void arm();
    void disarm() { m_armed = false; }
    bool armed() const { return m_armed; }

    struct Tick {
        QString status;           // "Automat läuft  ... " and the countdown of every used slot
        std::optional<int> start; // the slot (0-based) to start now, at most one per tick
    };
    // One tick: counts the used slots down by the whole seconds since the previous tick (halves
    // to even) and picks the first due slot when idle, reloading its countdown.
    Tick tick(const MacroSlots &slotList, bool idle);

    qint64 countdown(int slot) const { return m_countdown.at(std::size_t(slot)); }

private:
    const MonotonicClock *m_clock;
    bool m_armed = false;
    qint64 m_lastTickMs = 0;
    std::array<qint64, kMacroSlots> m_countdown{5, 5, 5, 5, 5, 5};
};

} // namespace kelvoro
