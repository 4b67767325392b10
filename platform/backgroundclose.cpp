#include "platform/backgroundclose.h"

#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

namespace {

constexpr std::size_t kBatch = 16;

struct Closer {
    std::mutex mutex;
    std::condition_variable wake;
    std::vector<int> waiting;

    Closer()
    {
        // Runs as long as the process does: its exit closes whatever is left.
        std::thread([this] {
            std::unique_lock<std::mutex> lock(mutex);
            for (;;) {
                wake.wait(lock, [this] { return !waiting.empty(); });
                std::vector<int> now;
                now.swap(waiting);
                lock.unlock();
                for (int fd : now)
                    ::close(fd);
                lock.lock();
            }
        }).detach();
    }
};

} // namespace

void closeInBackground(int fd)
{
    if (fd < 0)
        return;
    // Never destroyed: the thread may still wait on it while statics are torn down.
    static Closer *const closer = new Closer;
    bool full = false;
    {
        std::lock_guard<std::mutex> lock(closer->mutex);
        closer->waiting.push_back(fd);
        full = closer->waiting.size() >= kBatch;
    }
    // Waking the thread costs the caller about as much as reading a small file: descriptors
    // are handed over a batch at a time, and a freed file's disk space waits until then.
    if (full)
        closer->wake.notify_one();
}

} // namespace platform
