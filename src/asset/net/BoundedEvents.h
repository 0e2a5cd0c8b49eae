#pragma once
// The events a connection's thread hands to the game, oldest first. A peer that sends faster than
// the game takes cannot grow it: beyond MaxData data events or MaxBytes of their payload the oldest
// data events are dropped (and counted); the connection's own events always stay. Not locked: its
// owner holds its own mutex around every call.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

namespace net {

// Event has a `kind`; `Payload` points to its data member, `DataKind` is the kind that may be dropped.
template <class Event, auto Payload, auto DataKind, size_t MaxData, size_t MaxBytes>
class BoundedEvents {
public:
    void push(Event e) {
        if (e.kind == DataKind) {
            const size_t n = (e.*Payload).size();
            while (data_ > 0 && (data_ >= MaxData || bytes_ + n > MaxBytes)) drop_oldest_data();
            ++data_;
            bytes_ += n;
        }
        events_.push_back(std::move(e));
    }
    // At most `max_events` of the oldest events, taken out.
    std::vector<Event> take(size_t max_events) {
        std::vector<Event> out;
        while (!events_.empty() && out.size() < max_events) {
            if (events_.front().kind == DataKind) {
                --data_;
                bytes_ -= (events_.front().*Payload).size();
            }
            out.push_back(std::move(events_.front()));
            events_.pop_front();
        }
        return out;
    }
    uint64_t dropped() const { return dropped_; }

private:
    void drop_oldest_data() {
        for (auto it = events_.begin(); it != events_.end(); ++it)
            if (it->kind == DataKind) {
                --data_;
                bytes_ -= ((*it).*Payload).size();
                ++dropped_;
                events_.erase(it);
                return;
            }
    }

    std::deque<Event> events_;
    size_t data_ = 0, bytes_ = 0;
    uint64_t dropped_ = 0;
};

}  // namespace net
