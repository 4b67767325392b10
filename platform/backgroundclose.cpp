#include "platform/backgroundclose.h"

#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

namespace {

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
    {
        std::lock_guard<std::mutex> lock(closer->mutex);
        closer->waiting.push_back(fd);
    }
    closer->wake.notify_one();
}

} // namespace platform
