#pragma once
// The phone build's shared-storage permission. The desktop build has none to ask for (no object).
#include <vector>
#include <string>

namespace plat {

class StoragePermission {
public:
    virtual ~StoragePermission() = default;
    virtual bool granted() = 0;
    // Has the system ask the player; the answer counts from the next check on.
    virtual void request() = 0;
};

// Test stand-in: refused until a request, then granted when `grant_on_request`.
class FakeStoragePermission : public StoragePermission {
public:
    bool is_granted = false;
    bool grant_on_request = true;
    int requests = 0;
    bool granted() override { return is_granted; }
    void request() override {
        ++requests;
        if (grant_on_request) is_granted = true;
    }
};

}  // namespace plat
