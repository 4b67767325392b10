#include "platform/filechanges.h"

#include <fcntl.h>
#include <limits.h>
#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// File systems whose every change passes through this kernel.
bool reportsAllChanges(const QByteArray &folder)
{
    struct statfs fs {};
    if (::statfs(folder.constData(), &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case EXT4_SUPER_MAGIC: // also ext2 and ext3
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case F2FS_SUPER_MAGIC: return true;
    default: return false;
    }
}

// No IN_ATTRIB: a changed mode, owner or time leaves the bytes as they are.
constexpr std::uint32_t kEvents = IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM
                                  | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

} // namespace

FileChanges::~FileChanges()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool FileChanges::watch(const QByteArray &path)
{
    if (m_unusable || !path.startsWith('/'))
        return false;
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash == 0 ? QByteArray("/") : path.left(slash);
    const QByteArray name = path.mid(slash + 1);
    if (name.isEmpty() || name == "." || name == "..")
        return false;
    if (const auto at = m_watching.find(folder); at != m_watching.end()) {
        // still where its path leads: a move or removal would have been reported
        std::vector<QByteArray> &names = m_folders[at->second].names;
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
        return true;
    }
    // The folder must be the one its path names for good: no link, no "..", nothing to resolve.
    char resolved[PATH_MAX];
    if (!::realpath(folder.constData(), resolved) || folder != QByteArray(resolved))
        return false;
    if (!reportsAllChanges(folder))
        return false;
    if (m_fd < 0) {
        m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd < 0) {
            m_unusable = true;
            return false;
        }
    }
    const int wd = ::inotify_add_watch(m_fd, folder.constData(), kEvents);
    if (wd < 0)
        return false;
    Folder &watched = m_folders[wd]; // the same folder again gets the same descriptor
    watched.path = folder;
    if (std::find(watched.names.begin(), watched.names.end(), name) == watched.names.end())
        watched.names.push_back(name);
    m_watching[folder] = wd;
    return true;
}

std::vector<FileChanges::Change> FileChanges::take(bool &everything)
{
    everything = false;
    std::vector<Change> changes;
    if (m_fd < 0)
        return changes;
    alignas(inotify_event) std::array<char, 8192> buffer;
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break; // EAGAIN: nothing more reported
        for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= n;) {
            inotify_event event;
            std::memcpy(&event, buffer.data() + at, sizeof event);
            const char *name = buffer.data() + at + sizeof(inotify_event);
            at += ssize_t(sizeof(inotify_event) + event.len);
            if (event.mask & IN_Q_OVERFLOW) {
                everything = true;
                continue;
            }
            const auto folder = m_folders.find(event.wd);
            if (folder == m_folders.end())
                continue;
            const bool whole =
                event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT);
            QByteArray file;
            if (!whole && event.len > 0) {
                // most reports of a folder are about files nobody watches: no copy of those
                const std::size_t length = ::strnlen(name, event.len);
                const auto &names = folder->second.names;
                const auto watched = std::find_if(names.begin(), names.end(), [&](const auto &n) {
                    return std::size_t(n.size()) == length
                           && std::memcmp(n.constData(), name, length) == 0;
                });
                if (watched == names.end())
                    continue;
                file = *watched;
            }
            const bool inPlace =
                !whole && !(event.mask & (IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO));
            changes.push_back({folder->second.path, file, !inPlace});
            if (whole) {
                // the folder moved or went away: its path must be looked at again
                const auto at = m_watching.find(folder->second.path);
                if (at != m_watching.end() && at->second == event.wd)
                    m_watching.erase(at);
            }
            if (event.mask & IN_IGNORED)
                m_folders.erase(folder); // the watch is gone
        }
        // Room left for the largest event: the queue was empty, no need to ask again.
        if (n + ssize_t(sizeof(inotify_event) + NAME_MAX + 1) <= ssize_t(buffer.size()))
            break;
    }
    return changes;
}

} // namespace platform
