#pragma once
// Shared by the two halves of the script engine's source: how a command fails its step, and
// the key under which a resolved page placeholder is kept for the step.
#include "kelvoro/core/scriptlogic.h"

#include <QString>
#include <stdexcept>

namespace kelvoro::step {

// A command that cannot do its job: caught by the step's catch-all.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] inline void fail(const char *what) { throw Failure(what); }

inline QString pageValueKey(const PlaceholderSpan &s)
{
    return QString::number(int(s.kind)) + QLatin1Char('\x1f') + s.argument;
}

} // namespace kelvoro::step
