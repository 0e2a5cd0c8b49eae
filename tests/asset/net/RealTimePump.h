#pragma once
// Network tests step the game a frame at a time on real time, so that replies from real sockets
// have time to arrive.
#include <chrono>
#include <functional>
#include <thread>

namespace nettest {

// Calls frame() every 2 ms until pred holds; false when it still does not after ms milliseconds.
inline bool pump_until(const std::function<void()>& frame, const std::function<bool()>& pred, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        frame();
        if (pred()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return pred();
}

}  // namespace nettest
