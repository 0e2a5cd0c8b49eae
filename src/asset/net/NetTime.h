#pragma once
// The network clock: the "Date" header of a public web site, with the device clock as fallback.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "asset/net/MainGate.h"
#include "engine/Value.h"

namespace game { class Game; }
namespace plat { class TaskPool; }

namespace net {

// Unix time of the first header line starting exactly with "Date:"; nullopt when missing,
// unreadable or not positive.
std::optional<int64_t> parse_date(const std::vector<std::string>& header_lines);
// "%04d-%02d-%02d" of the UTC+8 calendar date of a unix time.
std::string network_day_key(int64_t unix_time);
// The device's own local date; "" when the system gives none or its clock reads off the plausible window.
std::string local_day_key(game::Game& g);

// Addresses of the outside services. Read from the settings record when a key is there, so a
// build can be pointed elsewhere without code changes.
struct ServerConfig {
    std::string host;           // none built in: without one the game plays offline
    int api_port = 8855;        // HTTP API, under /api/
    int user_port = 8091;       // version endpoint and the user websocket
    int chat_port = 8090;       // chat websocket
    std::string time_url;       // a public HTTPS site; none: the device clock
    std::string relay_host;     // the chat relay; none: no relay client is made
    int relay_port = 7231;      // its UDP port
    std::chrono::milliseconds timeout{5000};

    std::string api_base() const;
    std::string version_url() const;
    std::string user_ws_url() const;
    std::string chat_ws_url() const;
    static ServerConfig from_settings(game::Game& g);
};

// One HEAD request to the time source on one of the game's workers; `done` runs on the main thread
// through `gate` with the parsed unix time (nullopt on any failure, a time outside the plausible
// window among them), unless the owner ended first. false when the request cannot start (then
// `done` is not called).
bool request_network_time(plat::TaskPool& tasks, const std::shared_ptr<MainGate>& gate, const eng::Owner& owner,
                          const std::string& url, std::chrono::milliseconds timeout,
                          std::function<void(std::optional<int64_t>)> done);

// The estimated network clock of the offline sync: synced value plus whole monotonic seconds since.
class EstimatedClock {
public:
    void sync(int64_t unix_time, double monotonic_now) {
        synced_ = unix_time;
        mono_at_sync_ = monotonic_now;
    }
    int64_t now(int64_t device_unix, double monotonic_now) const;

private:
    int64_t synced_ = 0;
    double mono_at_sync_ = 0;
};

}  // namespace net
