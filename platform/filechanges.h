#pragma once
// Which watched files may have changed, as the kernel reports it: one read of a non-blocking
// descriptor tells it for every watched file, where a stat of each would walk its whole path.
// A file is watched through its folder, so that a file replaced by a rename is noticed as well.
// Not for every path: where the kernel would not report a change (a folder reached through a
// symbolic link, a network or foreign file system, no watch left), watch() says no and the
// caller must look at the file itself. Nor for a file that is itself a symbolic link: the
// caller opens the file without following one (O_NOFOLLOW), which tells it at no extra cost.
//
// Not thread-safe: the caller serialises the calls.
#include <QByteArray>

#include <map>
#include <vector>

namespace platform {

class FileChanges {
public:
    FileChanges() = default;
    ~FileChanges();
    FileChanges(const FileChanges &) = delete;
    FileChanges &operator=(const FileChanges &) = delete;

    // Starts (or keeps) watching the file at this absolute path (in the file system's
    // encoding). False when its changes would not all be reported.
    bool watch(const QByteArray &path);

    // A change reported since the last call: the folder and the watched file's name in it; an
    // empty name stands for every file of the folder (the folder itself moved or went away).
    // Changes of other files in a watched folder are not reported.
    // replaced: the name may now lead to another file or to none (created, deleted, moved);
    // otherwise the file that the name led to was written.
    struct Change {
        QByteArray folder;
        QByteArray name;
        bool replaced = true;
    };
    // The changes reported since the last call. everything is set when the kernel dropped
    // reports (its queue was full): then any watched file may have changed.
    std::vector<Change> take(bool &everything);

private:
    int m_fd = -1;
    bool m_unusable = false;
    struct Folder {
        QByteArray path;
        std::vector<QByteArray> names; // the files watched in it
    };
    std::map<int, Folder> m_folders;      // watch descriptor -> folder
    std::map<QByteArray, int> m_watching; // folders watched where their path leads
};

} // namespace platform
