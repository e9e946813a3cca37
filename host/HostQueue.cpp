#include "host/HostQueue.h"

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace host {
namespace {

struct Queue {
    std::mutex mutex;
    std::vector<std::function<void()>> items;
    // Items waiting, kept beside the list so that a frame with nothing posted (nearly every
    // frame) takes no lock. Changed only under the lock; read without it.
    std::atomic<size_t> count{0};
};

Queue& queue() {
    static Queue q;
    return q;
}

}  // namespace

void post(std::function<void()> work) {
    if (!work) return;
    Queue& q = queue();
    std::lock_guard lock(q.mutex);
    q.items.push_back(std::move(work));
    q.count.store(q.items.size(), std::memory_order_release);
}

size_t drain() {
    Queue& q = queue();
    // Work posted after this load waits for the next drain, as work posted while draining does.
    if (q.count.load(std::memory_order_acquire) == 0) return 0;
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(q.mutex);
        batch.swap(q.items);
        q.count.store(0, std::memory_order_release);
    }
    for (auto& work : batch) work();
    return batch.size();
}

size_t pending() { return queue().count.load(std::memory_order_acquire); }

}  // namespace host
