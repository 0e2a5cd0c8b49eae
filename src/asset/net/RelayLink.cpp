/*
 * Runs one ENet client connection on a worker thread and exchanges data with the caller through
 * two queues. The ENet host and peer are locals of run(), so no other thread can reach them.
 * send() fills the outgoing queue, which the worker empties on each pass while connected; the
 * worker pushes events, which poll() takes. One mutex guards both queues, while the flags and the
 * port are atomics.
 */
#include "asset/net/RelayLink.h"
#include "asset/net/BoundedEvents.h"

#include <enet/enet.h>

#include <atomic>
#include <cctype>
#include <mutex>
#include <thread>

namespace net {

// The static local makes initialisation run once even when several threads call this together, and
// a failure is remembered too.
bool enet_ready() {
    static const bool ok = enet_initialize() == 0;
    return ok;
}

namespace {
// A host name or a dotted address: letters, digits, '.' and '-' only, so the text can name nothing else.
bool plain_host(const std::string& h) {
    if (h.empty() || h.size() > 253) return false;
    // The unsigned type matters: isalnum is undefined for negative char values.
    for (unsigned char c : h)
        if (!(std::isalnum(c) || c == '.' || c == '-')) return false;
    return true;
}
}  // namespace

struct RelayLink::Impl {
    std::mutex mu;
    BoundedEvents<Event, &Event::bytes, Kind::Data, kMaxQueued, kMaxQueuedBytes> events;
    std::vector<std::pair<std::string, bool>> outgoing;
    std::atomic<bool> stop{false};
    std::atomic<bool> connected{false};
    std::atomic<int> local_port{0};
    std::thread worker;

    void push(Kind k, std::string bytes = {}) {
        std::lock_guard lk(mu);
        events.push({k, std::move(bytes)});
    }

    void run(std::string host_name, int port, std::chrono::milliseconds timeout) {
        ENetAddress addr{};
        addr.port = static_cast<enet_uint16>(port);
        // The range check comes before addr is used, so a port narrowed by the cast above (65537
        // to 1) never goes out. A dotted address is tried first, and a name lookup happens only
        // when that fails.
        if (!enet_ready() || !plain_host(host_name) || port < 1 || port > 65535 ||
            (enet_address_set_host_ip(&addr, host_name.c_str()) != 0 &&
             enet_address_set_host(&addr, host_name.c_str()) != 0))
            return push(Kind::Failed);
        // One peer slot, taken by the relay: a connection offered by anyone else finds no room.
        ENetHost* host = enet_host_create(nullptr, 1, 1, 0, 0);
        if (!host) return push(Kind::Failed);
        host->maximumPacketSize = kRelayMaxPacket;
        host->maximumWaitingData = 4 * kRelayMaxPacket;
        ENetPeer* relay = enet_host_connect(host, &addr, 1, 0);
        if (!relay) {
            enet_host_destroy(host);
            return push(Kind::Failed);
        }
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        bool up = false, over = false;
        while (!over && !stop) {
            if (up) {
                std::vector<std::pair<std::string, bool>> out;
                {
                    std::lock_guard lk(mu);
                    // Swapping under the lock keeps the ENet calls outside it, so send() and
                    // poll() wait only briefly.
                    out.swap(outgoing);
                }
                for (auto& [bytes, reliable] : out) {
                    ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(),
                                                       reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
                    // ENet takes ownership of the packet only when the send succeeds; a refused
                    // one must be freed here.
                    if (p && enet_peer_send(relay, 0, p) != 0) enet_packet_destroy(p);
                }
            }
            ENetEvent ev;
            // Waits at most 5 ms, which bounds how long a stop request or a queued message goes
            // unnoticed.
            int r = enet_host_service(host, &ev, 5);
            while (r > 0 && !over) {
                if (ev.peer != relay) {
                    if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
                } else if (ev.type == ENET_EVENT_TYPE_CONNECT) {
                    up = true;
                    connected = true;
                    ENetAddress mine{};
                    // The port is stored before Connected is pushed, so a caller that has polled
                    // that event can read it.
                    if (enet_socket_get_address(host->socket, &mine) == 0) local_port = mine.port;
                    push(Kind::Connected);
                } else if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                    if (up)
                        push(Kind::Data, std::string(reinterpret_cast<const char*>(ev.packet->data),
                                                     ev.packet->dataLength));
                    enet_packet_destroy(ev.packet);
                } else if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
                    // A disconnect before any connect means the attempt failed; after one, the
                    // link was lost.
                    push(up ? Kind::Dropped : Kind::Failed);
                    over = true;
                }
                if (!over) r = enet_host_check_events(host, &ev);
            }
            if (r < 0 && !over) {
                push(up ? Kind::Dropped : Kind::Failed);
                over = true;
            }
            // The deadline covers only the attempt; an established link has no time limit here.
            if (!up && !over && std::chrono::steady_clock::now() >= deadline) {
                push(Kind::Failed);
                over = true;
            }
        }
        connected = false;
        // Destroying the host sends nothing to the peer, so the notice has to go first. After
        // Dropped or Failed there is no link left to close.
        if (up && !over) enet_peer_disconnect_now(relay, 0);  // tells the relay at once that this end is gone
        enet_host_destroy(host);
    }
};

RelayLink::RelayLink() : impl_(std::make_shared<Impl>()) {}

RelayLink::~RelayLink() {
    impl_->stop = true;
    if (impl_->worker.joinable()) impl_->worker.join();
}

bool RelayLink::connect(const std::string& host, int port, std::chrono::milliseconds timeout) {
    // The thread stays joinable until the destructor joins it, so each object makes one attempt,
    // and a retry after Failed needs a new RelayLink.
    if (impl_->worker.joinable()) return false;
    impl_->worker = std::thread([impl = impl_, host, port, timeout] { impl->run(host, port, timeout); });
    return true;
}

void RelayLink::send(const std::string& bytes, bool reliable) {
    if (!impl_->connected) return;
    std::lock_guard lk(impl_->mu);
    // A full queue refuses the newest message, whereas the event queue gives up its oldest data.
    if (impl_->outgoing.size() >= kMaxOutgoing) return;
    impl_->outgoing.emplace_back(bytes, reliable);
}

std::vector<RelayLink::Event> RelayLink::poll(size_t max_events) {
    std::lock_guard lk(impl_->mu);
    return impl_->events.take(max_events);
}

uint64_t RelayLink::dropped() const {
    std::lock_guard lk(impl_->mu);
    return impl_->events.dropped();
}

int RelayLink::local_port() const { return impl_->local_port; }

}  // namespace net
