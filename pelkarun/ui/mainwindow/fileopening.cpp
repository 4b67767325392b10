/*
 * Checks that the path names an existing file, then hands it to the platform shell to open or
 * edit. A missing file or a failed start is reported with the path in native separators, and the
 * result tells whether the start succeeded.
 */
#include "pelkarun/ui/mainwindow/fileopening.h"

#include "platform/prompter.h"
#include "platform/shell.h"

#include <QDir>
#include <QFileInfo>

namespace pelkarun {

namespace {

bool handOver(const QString &path, bool edit)
{
    const QString shown = QDir::toNativeSeparators(path);
    // isFile is false for directories as well as for missing paths.
    if (!QFileInfo(path).isFile()) {
        platform::prompter().error(QString::fromUtf8(kFileNotThereText).arg(shown));
        return false;
    }
    const bool started = edit ? platform::shell().editFile(path) : platform::shell().openFile(path);
    if (!started)
        platform::prompter().error(
            QString::fromUtf8(edit ? kNoEditorText : kNoProgramToOpenText).arg(shown));
    return started;
}

} // namespace

bool openFileForUser(const QString &path) { return handOver(path, false); }
bool editFileForUser(const QString &path) { return handOver(path, true); }

} // namespace pelkarun
