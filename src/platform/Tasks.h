#pragma once
// The game's worker threads for blocking work (network requests): a few owned threads and a
// bounded queue. Nothing runs detached: stop() tells the running tasks to end, drops those not
// started and joins every thread, so the game leaves with no request still in flight.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace plat {

class TaskPool {
public:
    // A task is handed the pool's stop flag and should end soon after it turns true.
    using Task = std::function<void(const std::atomic<bool>& stop)>;

    explicit TaskPool(size_t threads = 4, size_t max_waiting = 64) : max_threads_(threads), max_waiting_(max_waiting) {}
    ~TaskPool() { stop(); }
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    // false when stopped or when too many tasks already wait (the caller goes on as after a failure).
    bool run(Task task);
    void stop();
    bool stopped() const { return stop_; }
    size_t busy() const;  // tasks waiting or running

private:
    void loop();

    const size_t max_threads_, max_waiting_;
    mutable std::mutex mu_;
    std::condition_variable cv_;
    std::deque<Task> waiting_;
    std::vector<std::thread> threads_;
    size_t idle_ = 0, running_ = 0;
    std::atomic<bool> stop_{false};
};

}  // namespace plat
