#pragma once
// One JSON request to the game server's HTTP API. The client hangs under the tree's root so that
// it outlives the screen that asked, reports by signal on the main thread and is then freed.
#include <chrono>
#include <memory>
#include <string>

#include "asset/net/MainGate.h"
#include "asset/net/NetTime.h"
#include "engine/Node.h"
#include "engine/Signal.h"
#include "util/Json.h"

namespace game { class Game; }
namespace plat { class TaskPool; }

class HttpBase : public eng::Node {
public:
    using json = util::json;
    HttpBase(game::Game& g, const net::ServerConfig& cfg);
    ~HttpBase() override;
    // A client under the root, not yet started; the caller connects its signals and starts it.
    static HttpBase* create(game::Game& g);
    static HttpBase* create(game::Game& g, const net::ServerConfig& cfg);

    std::string http_url;                                  // base address, ends with "/api/"
    std::string header = "Content-Type:application/json";  // sent with every POST
    std::string mode = "GET";
    std::string query;
    std::string req_url;
    bool is_connect = false;
    std::chrono::milliseconds timeout{5000};

    // Each does nothing once the client was started.
    void http_get(const std::string& url);
    void http_post(const std::string& url, const std::string& _query);

    eng::Signal<std::string, json> http_res;  // status 200: the endpoint as given, the body or null
    eng::Signal<> http_err;                   // any other outcome (status 0: no reply in time)

private:
    void start();
    void finish(int status, const std::string& body);
    plat::TaskPool& tasks_;
    std::shared_ptr<net::MainGate> gate_;
};
