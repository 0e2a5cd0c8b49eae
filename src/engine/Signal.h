/*
 * Calls connected functions in the order they were connected and holds their owners weakly, so a
 * connection keeps no owner alive.
 */
#pragma once
// A signal whose slots belong to owners: a slot of an ended owner is dropped, never run.
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Value.h"

namespace eng {

template <class... A>
class Signal {
public:
    void connect(const Owner& owner, std::function<void(A...)> fn) {
        slots_.push_back({owner.life(), std::move(fn), false});
    }
    void connect_once(const Owner& owner, std::function<void(A...)> fn) {
        slots_.push_back({owner.life(), std::move(fn), true});
    }
    void emit(A... args) {
        // Runs from a copy, so a slot may connect, clear or emit again during the loop. One-time
        // slots leave the list before the calls, so a nested emit does not repeat them. Life is
        // tested again below because an earlier slot may end a later one's owner.
        auto snapshot = slots_;
        slots_.erase(std::remove_if(slots_.begin(), slots_.end(),
                                    [](const Slot& s) { return s.once || s.life.expired(); }),
                     slots_.end());
        for (auto& s : snapshot) {
            if (!s.life.expired()) s.fn(args...);
        }
    }
    void clear() { slots_.clear(); }
    size_t size() const { return slots_.size(); }

private:
    struct Slot {
        std::weak_ptr<char> life;
        std::function<void(A...)> fn;
        bool once;
    };
    std::vector<Slot> slots_;
};

}  // namespace eng
