#pragma once
// The rewarded-video advert layer as far as the shell starts it: without the native plugin (the
// desktop build) initAd does nothing. Adverts start only once the privacy consent is given: an
// initAd asked for before that is held until set_consent(true).
#include <memory>
#include <string>

namespace plat {

class AdNative {
public:
    virtual ~AdNative() = default;
    virtual void initAd() = 0;
};

class BmobPlugin {
public:
    void bind(std::shared_ptr<AdNative> native) {
        if (native && !native_) native_ = std::move(native);
    }
    bool is_available() const { return native_ != nullptr; }
    void set_consent(bool given) {
        consent_ = given;
        if (consent_ && held_) {
            held_ = false;
            forward();
        }
    }
    bool consent() const { return consent_; }
    void initAd() {
        if (!native_) return;
        if (consent_)
            forward();
        else
            held_ = true;
    }
    bool initialised() const { return initialised_; }

private:
    void forward() {
        // One start per run is enough: the plugin keeps its own state after that.
        if (initialised_) return;
        initialised_ = true;
        native_->initAd();
    }
    std::shared_ptr<AdNative> native_;
    bool consent_ = false;
    bool held_ = false;
    bool initialised_ = false;
};

// Test stand-in: counts starts.
class FakeAd : public AdNative {
public:
    int init_calls = 0;
    void initAd() override { ++init_calls; }
};

}  // namespace plat
