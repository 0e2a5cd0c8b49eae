#pragma once
// Hands a worker's result to the main thread while its node lives. The node closes the gate in its
// destructor, so a worker that finishes later never touches a tree that may be gone.
#include <functional>
#include <memory>
#include <mutex>

#include "engine/SceneTree.h"

namespace net {

class MainGate {
public:
    explicit MainGate(eng::SceneTree& tree) : tree_(&tree) {}
    static std::shared_ptr<MainGate> make(eng::SceneTree& tree) { return std::make_shared<MainGate>(tree); }
    void post(std::function<void()> fn) {
        std::lock_guard lk(mu_);
        if (tree_) tree_->post_to_main(std::move(fn));
    }
    void close() {
        std::lock_guard lk(mu_);
        tree_ = nullptr;
    }
    bool open() {
        std::lock_guard lk(mu_);
        return tree_ != nullptr;
    }

private:
    std::mutex mu_;
    eng::SceneTree* tree_;
};

}  // namespace net
