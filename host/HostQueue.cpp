/*
 * Passes closures from posting threads to the thread that drains, through one process-wide vector
 * whose mutex guards each access.
 */
#include "host/HostQueue.h"

#include <mutex>
#include <utility>
#include <vector>

namespace host {
namespace {

struct Queue {
    std::mutex mutex;
    std::vector<std::function<void()>> items;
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
}

size_t drain() {
    std::vector<std::function<void()>> batch;
    {
        Queue& q = queue();
        std::lock_guard lock(q.mutex);
        // Taking the items under the lock but running them after its release lets work call post()
        // or pending() without deadlocking on this non-recursive mutex.
        batch.swap(q.items);
    }
    for (auto& work : batch) work();
    return batch.size();
}

size_t pending() {
    Queue& q = queue();
    std::lock_guard lock(q.mutex);
    return q.items.size();
}

}  // namespace host
