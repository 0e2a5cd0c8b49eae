#pragma once
// Gift codes: one signed JSON request per code to the platform's gift-code service, over HTTPS
// with the service's certificate checked. A reward list that passes its checks is granted and
// shown by a reward box under the screen that holds this component.
#include <chrono>
#include <memory>
#include <string>

#include "asset/net/MainGate.h"
#include "asset/script/bag/RewardBox.h"
#include "engine/Node.h"
#include "util/Json.h"

namespace game { class Game; }

namespace cdk {

using json = util::json;

constexpr const char* kPath = "/api/v1.0/cdk/game/submit-simple";
// The build points this at the platform's service (settings key "cdk_service_url").
constexpr const char* kDefaultService = "https://cdk.example.com";
// Toasts of an exchange that failed on the way: no answer, or an answer the game cannot use.
constexpr const char* kNoService = "兑换失败，无法连接到服务器！";
constexpr const char* kBadReply = "兑换失败，请稍后再试";

// 40 lower-case hex digits of SHA-1 over the timestamp's digits, the nonce and the client id.
std::string sign(int64_t timestamp, const std::string& nonce, const std::string& client_id);
// The request body, keys in the service's order.
json request_body(const std::string& code, const std::string& character_id, const std::string& nonce,
                  int64_t timestamp, const std::string& client_id);
// A reward list the game grants: an array of at most 64 records {"name": text, "number": ...},
// "equ" naming a quality as text, "mg" any number, the others a finite amount from 0 to 1e12.
bool reward_list_ok(const json& list);

}  // namespace cdk

class GiftCode : public eng::Node {
public:
    static constexpr double kReenable = 0.5;  // seconds until the button works again

    GiftCode(game::Game& g, std::string client_id, bag::EquMaker make_equ);
    ~GiftCode() override;

    std::string service_url;   // the service's address (a setting), scheme https
    std::string extra_ca_pem;  // an authority trusted beside the system's (tests)
    std::chrono::milliseconds timeout{5000};

    bool button_enabled() const { return enabled_; }
    bool request_running() const { return running_; }
    void press_redeem(const std::string& code);
    // The reply (status 0: none), on the main thread.
    void on_reply(int status, const std::string& body);
    // Where reward boxes go (the settings screen); the parent when not set.
    eng::Node* box_parent = nullptr;

private:
    game::Game& g_;
    std::string client_id_;
    bag::EquMaker make_equ_;
    std::shared_ptr<net::MainGate> gate_;
    bool enabled_ = true;
    bool running_ = false;
};
