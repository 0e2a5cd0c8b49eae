#include "platform/Tasks.h"

namespace plat {

bool TaskPool::run(Task task) {
    std::lock_guard lk(mu_);
    if (stop_ || waiting_.size() >= max_waiting_) return false;
    waiting_.push_back(std::move(task));
    // Threads are made as the work needs them: a game that never asks the network starts none.
    if (idle_ == 0 && threads_.size() < max_threads_) threads_.emplace_back([this] { loop(); });
    else cv_.notify_one();
    return true;
}

void TaskPool::loop() {
    std::unique_lock lk(mu_);
    for (;;) {
        ++idle_;
        cv_.wait(lk, [this] { return stop_ || !waiting_.empty(); });
        --idle_;
        if (stop_) return;
        Task t = std::move(waiting_.front());
        waiting_.pop_front();
        ++running_;
        lk.unlock();
        t(stop_);
        t = nullptr;  // what the task holds goes on this thread, before the pool may end
        lk.lock();
        --running_;
    }
}

void TaskPool::stop() {
    std::vector<std::thread> threads;
    {
        std::lock_guard lk(mu_);
        stop_ = true;
        waiting_.clear();
        threads.swap(threads_);
    }
    cv_.notify_all();
    for (auto& t : threads)
        if (t.joinable()) t.join();
}

size_t TaskPool::busy() const {
    std::lock_guard lk(mu_);
    return waiting_.size() + running_;
}

}  // namespace plat
