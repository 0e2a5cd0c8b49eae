/*
 * Hosts a small ENet relay that answers logins, passes chat messages to every connected peer and
 * keeps a record of what it receives. After construction the worker alone makes the ENet calls;
 * the public methods either change state under the mutex or queue a command that the worker runs
 * on its next pass. Replies to a peer are built from copies of that state, so no lock is held
 * while sending.
 */
#include "asset/net/StandinRelay.h"

#include <enet/enet.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "asset/net/RelayLink.h"

namespace net {

using json = util::json;

struct StandinRelay::Impl {
    ENetHost* host = nullptr;
    int port = 0;
    std::thread worker;
    std::atomic<bool> stop{false};

    mutable std::mutex mu;
    json history = nullptr;
    json greeting = nullptr;
    int64_t off_line = 0;
    std::vector<Packet> received;
    size_t connections = 0;
    std::vector<ENetPeer*> peers;                  // connected now; changed on the worker under mu
    std::vector<std::function<void()>> commands;  // run on the worker

    void send(ENetPeer* p, const std::string& bytes) {
        ENetPacket* pk = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
        if (pk && enet_peer_send(p, 0, pk) != 0) enet_packet_destroy(pk);
    }
    // Runs on the worker only. It can read peers without the lock because no other thread changes
    // that list.
    void send_all(const std::string& bytes) {
        for (ENetPeer* p : peers) send(p, bytes);
    }

    void on_connect(ENetPeer* p) {
        json h, gr;
        {
            std::lock_guard lk(mu);
            ++connections;
            h = history;
            gr = greeting;
            peers.push_back(p);
        }
        // History goes out before the greeting, on the same reliable channel, so a new peer gets
        // them in that order. A null value means there is nothing to send.
        if (!h.is_null()) send(p, util::dump(json{{"type", "chat"}, {"entity", h}}));
        if (!gr.is_null()) send(p, util::dump(json{{"type", "chat"}, {"entity", gr}}));
    }

    void on_packet(ENetPeer* p, const ENetPacket& pk) {
        Packet got;
        auto msg = util::parse(std::string_view(reinterpret_cast<const char*>(pk.data), pk.dataLength));
        // A packet that does not parse is still recorded, with a null message, and then gets no
        // answer.
        got.message = msg ? *msg : json(nullptr);
        got.reliable = (pk.flags & ENET_PACKET_FLAG_RELIABLE) != 0;
        got.sequenced = (pk.flags & ENET_PACKET_FLAG_UNSEQUENCED) == 0;
        int64_t off = 0;
        {
            std::lock_guard lk(mu);
            // Recording comes before the reply, so once a peer has its login_back, received()
            // already holds the login.
            received.push_back(got);
            off = off_line;
        }
        const json& m = got.message;
        // Indexing a const json by a missing key is undefined, so the key must be tested first.
        if (!m.is_object() || !m.contains("type")) return;
        if (m["type"] == "login")
            send(p, util::dump(json{{"type", "login_back"}, {"entity", {{"off_line", off}}}}));
        else if (m["type"] == "chat" && m.contains("entity") && m["entity"].is_object())
            send_all(util::dump(json{{"type", "chat"}, {"entity", m["entity"]}}));
    }

    void run() {
        while (!stop) {
            std::vector<std::function<void()>> todo;
            {
                std::lock_guard lk(mu);
                todo.swap(commands);
            }
            // The commands run after the lock is released, so one that takes mu or posts another
            // does not deadlock.
            for (auto& c : todo) c();
            ENetEvent ev;
            int r = enet_host_service(host, &ev, 5);
            while (r > 0) {
                if (ev.type == ENET_EVENT_TYPE_CONNECT) {
                    on_connect(ev.peer);
                } else if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                    on_packet(ev.peer, *ev.packet);
                    enet_packet_destroy(ev.packet);
                } else if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
                    std::lock_guard lk(mu);
                    std::erase(peers, ev.peer);
                }
                r = enet_host_check_events(host, &ev);
            }
        }
        // An immediate disconnect raises no event, so peers does not change during this loop.
        for (ENetPeer* p : peers) enet_peer_disconnect_now(p, 0);
        enet_host_destroy(host);
    }

    void post(std::function<void()> fn) {
        std::lock_guard lk(mu);
        commands.push_back(std::move(fn));
    }
};

StandinRelay::StandinRelay() : StandinRelay(Options{}) {}

// Throws when ENet, the address or the port cannot be used. The worker starts last, once host and
// port are set, so a failed construction leaves no thread to join.
StandinRelay::StandinRelay(const Options& opt) : impl_(std::make_shared<Impl>()) {
    if (!enet_ready()) throw std::runtime_error("ENet cannot start");
    ENetAddress addr{};
    if (enet_address_set_host_ip(&addr, opt.address.c_str()) != 0)
        throw std::runtime_error("not an IPv4 address: " + opt.address);
    addr.port = static_cast<enet_uint16>(opt.port);
    impl_->host = enet_host_create(&addr, 32, 1, 0, 0);
    if (!impl_->host) throw std::runtime_error("cannot open UDP port " + std::to_string(opt.port));
    ENetAddress bound{};
    // Reads the port back from the socket, because with port 0 the system chooses one.
    enet_socket_get_address(impl_->host->socket, &bound);
    impl_->port = bound.port;
    impl_->worker = std::thread([impl = impl_] { impl->run(); });
}

StandinRelay::~StandinRelay() {
    impl_->stop = true;
    // No joinable() test is needed: a constructor that finished has started the worker.
    impl_->worker.join();
}

int StandinRelay::port() const { return impl_->port; }

// Affects peers that connect afterwards; those already connected are sent nothing.
void StandinRelay::set_chat_history(const json& history) {
    std::lock_guard lk(impl_->mu);
    impl_->history = history;
}

void StandinRelay::set_greeting(const json& message) {
    std::lock_guard lk(impl_->mu);
    impl_->greeting = message;
}

void StandinRelay::set_off_line(int64_t seconds) {
    std::lock_guard lk(impl_->mu);
    impl_->off_line = seconds;
}

void StandinRelay::send_raw(const std::string& bytes) {
    // A shared_ptr stored in Impl's own command list would keep Impl alive in a cycle. The raw
    // pointer stays valid because the worker that runs the command holds a reference.
    impl_->post([impl = impl_.get(), bytes] { impl->send_all(bytes); });
}

void StandinRelay::broadcast_chat(const json& message) {
    send_raw(util::dump(json{{"type", "chat"}, {"entity", message}}));
}

void StandinRelay::drop_all() {
    impl_->post([impl = impl_.get()] {
        // Each peer stays in the list until its disconnect event arrives, so connected() falls a
        // little later than this call.
        for (ENetPeer* p : impl->peers) enet_peer_disconnect(p, 0);
    });
}

std::vector<StandinRelay::Packet> StandinRelay::received() const {
    std::lock_guard lk(impl_->mu);
    return impl_->received;
}

// Counts every connection ever made and never falls, unlike connected().
size_t StandinRelay::connections() const {
    std::lock_guard lk(impl_->mu);
    return impl_->connections;
}

size_t StandinRelay::connected() const {
    std::lock_guard lk(impl_->mu);
    return impl_->peers.size();
}

}  // namespace net
