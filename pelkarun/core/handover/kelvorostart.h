#pragma once
// Finding Kelvoro and the start request of one batch.
#include "platform/shell.h"

#include <QString>

namespace pelkarun {

// Kelvoro's option by which it reads TEXT2 as one line from its standard input: the password
// then stands in no argument list (readable by every local user) and in no environment
// (readable by the owner for as long as the program runs).
inline constexpr auto kKelvoroText2InputOption = "--text2-stdin";

// Kelvoro beside our own program file, else on the PATH; empty when not installed.
// ownFolder defaults to QCoreApplication::applicationDirPath().
QString findKelvoro(const QString &ownFolder = {});

// The option, then "START", script, ZAHL1, TEXT1, ZAHL2; the password and a line break on
// standard input.
platform::StartRequest kelvoroStartRequest(const QString &program, const QString &script,
                                           const QString &zahl1, const QString &text1,
                                           const QString &zahl2, const QString &text2);

// The installer address (a setting of Pelkarun, "KelvoroInstallerUrl").
QString kelvoroInstallerUrl();

} // namespace pelkarun
