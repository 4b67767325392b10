#pragma once
// Finding Kelvoro and the start request of one batch.
#include "platform/shell.h"

#include <QString>

namespace pelkarun {

// The environment variable through which the password reaches Kelvoro: an argument list can be
// read by every local user, a process's environment only by its owner.
inline constexpr auto kKelvoroText2Variable = "KELVORO_TEXT2";

// Kelvoro beside our own program file, else on the PATH; empty when not installed.
// ownFolder defaults to QCoreApplication::applicationDirPath().
QString findKelvoro(const QString &ownFolder = {});

// "START", script, ZAHL1, TEXT1, ZAHL2 and an empty TEXT2; the password in KELVORO_TEXT2.
platform::StartRequest kelvoroStartRequest(const QString &program, const QString &script,
                                           const QString &zahl1, const QString &text1,
                                           const QString &zahl2, const QString &text2);

// The installer address (a setting of Pelkarun, "KelvoroInstallerUrl").
QString kelvoroInstallerUrl();

} // namespace pelkarun
