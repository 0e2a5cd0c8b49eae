/*
 * Turns a typed gift code into one signed HTTPS request, and the reply into a reward box or a
 * toast. press_redeem() filters the press, builds the body with request_body() and sign(), and
 * runs the exchange on the task pool. The worker posts the outcome through the gate, and
 * on_reply() handles it on the main thread. enabled_ paces the presses, while running_ keeps a
 * second request from starting before the first is answered.
 */
#include "asset/net/GiftCode.h"

#include <openssl/evp.h>

#include <cmath>
#include <cstdio>

#include "asset/login/SaveSlots.h"
#include "asset/net/NetIo.h"
#include "database/RoleDataBase.h"
#include "database/SettingDataBase.h"
#include "game/Game.h"

namespace cdk {

std::string sign(int64_t timestamp, const std::string& nonce, const std::string& client_id) {
    // The parts are joined with no separator: 1700000000, "aB3xY" and "c1" give
    // "1700000000aB3xYc1".
    const std::string text = std::to_string(timestamp) + nonce + client_id;
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(text.data(), text.size(), md, &len, EVP_sha1(), nullptr) != 1) return "";
    std::string hex;
    char b[3];
    for (unsigned int i = 0; i < len; ++i) {
        const unsigned char c = md[i];
        // Two digits with a leading zero, so the byte 0x0a adds "0a" and the 20 digest bytes come
        // to 40 characters; b has room for the closing NUL.
        std::snprintf(b, sizeof b, "%02x", c);
        hex += b;
    }
    return hex;
}

json request_body(const std::string& code, const std::string& character_id, const std::string& nonce,
                  int64_t timestamp, const std::string& client_id) {
    json body = json::object();
    body["gift_code"] = code;
    body["character_id"] = character_id;
    body["nonce_str"] = nonce;
    body["timestamp"] = timestamp;
    // Signs the same timestamp and nonce that the body carries; changing either field afterwards
    // would leave a signature that does not match.
    body["sign"] = sign(timestamp, nonce, client_id);
    body["client_id"] = client_id;
    return body;
}

bool reward_list_ok(const json& list) {
    // One bad record refuses the whole list; an empty array passes.
    if (!list.is_array() || list.size() > 64) return false;
    for (const json& r : list) {
        if (!r.is_object() || !r.contains("name") || !r["name"].is_string()) return false;
        const std::string name = r["name"].get<std::string>();
        if (name.empty() || name.size() > 32 || !r.contains("number")) return false;
        const json& n = r["number"];
        if (name == "mg") continue;
        if (name == "equ") {
            if (!n.is_string() || n.get<std::string>().empty() || n.get<std::string>().size() > 32) return false;
            continue;
        }
        if (!n.is_number()) return false;
        // Read as a double so that whole and fractional numbers go through one range test; 0 and
        // 1e12 themselves pass.
        const double v = n.get<double>();
        if (!std::isfinite(v) || v < 0 || v > 1e12) return false;
    }
    return true;
}

}  // namespace cdk

using cdk::json;

GiftCode::GiftCode(game::Game& g, std::string client_id, bag::EquMaker make_equ)
    : eng::Node("GiftCode"),
      service_url(cdk::kDefaultService),
      g_(g),
      client_id_(std::move(client_id)),
      make_equ_(std::move(make_equ)),
      gate_(net::MainGate::make(g.tree)) {
    const auto& s = g.settings->setting_data();
    // A missing, non-text or empty setting leaves the default address in place.
    if (s.is_object() && s.contains("cdk_service_url") && s["cdk_service_url"].is_string() &&
        !s["cdk_service_url"].get<std::string>().empty())
        service_url = s["cdk_service_url"].get<std::string>();
}

// A worker may still hold the gate; once it is closed, a late post() is dropped.
GiftCode::~GiftCode() { gate_->close(); }

void GiftCode::press_redeem(const std::string& code) {
    if (!enabled_) return;
    enabled_ = false;
    if (code.empty()) {
        enabled_ = true;
        g_.toast("请输入兑换码");
        return;
    }
    const json& r = g_.role->role_data();
    if (r.is_object() && r.contains("cdk") && r["cdk"].is_array()) {
        for (const json& used : r["cdk"])
            if (used.is_string() && used.get<std::string>() == code) {
                enabled_ = true;
                g_.toast("已使用过此CDK，如有延迟没弹奖励请查看背包");
                return;
            }
    }
    // The button returns after 0.5 s while a reply may take up to the timeout, 5 s by default, so
    // running_ is what stops a second request in between.
    g_.tree.start_timer(*this, kReenable, [this] { enabled_ = true; });
    if (running_) return;  // one request channel: the press leaves only a debug line
    // A fresh seed per request for the nonce (the seeded source of tests stays as it is).
    g_.platform.random.randomize();
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string nonce;
    // 62 is the number of characters in kChars without its closing NUL, so indexes run from 0
    // ('A') to 61 ('9').
    for (int i = 0; i < 5; ++i) nonce += kChars[g_.platform.random.randi_mod(62)];
    const auto hero = shell::whole_id(g_.settings->role());
    const std::string character = shell::device_id(g_) + (hero ? std::to_string(*hero) : std::string());
    const int64_t now = g_.platform.clock.unix_time();

    net::HttpRequest rq;
    rq.method = "POST";
    rq.url = service_url + cdk::kPath;
    rq.headers.emplace_back("Content-Type", "application/json");
    rq.body = util::dump(cdk::request_body(code, character, nonce, now, client_id_));
    rq.timeout = timeout;
    rq.verify_tls = true;
    rq.extra_ca_pem = extra_ca_pem;
    if (auto u = net::parse_url(rq.url); !u || u->scheme != "https") {  // never in the clear
        g_.toast(cdk::kNoService);
        return;
    }
    // The task keeps its own references to the gate and the life token, since the node may be
    // freed before the reply. The worker only passes `this` along; it is used on the main thread,
    // after life is checked.
    auto gate = gate_;
    std::weak_ptr<char> life = this->life();
    running_ = g_.platform.tasks.run([rq, gate, life, this](const std::atomic<bool>& stop) {
        net::HttpReply rep = net::http_request(rq, &stop);
        if (stop) return;
        gate->post([this, life, status = rep.status, body = std::move(rep.body)] {
            if (!life.expired()) on_reply(status, body);
        });
    });
}

void GiftCode::on_reply(int status, const std::string& body) {
    // Cleared before any return, so a failed exchange leaves the way free for the next press.
    running_ = false;
    // A failed exchange is said so: the player would otherwise wait for a reward that never comes.
    if (status == 0) {
        g_.toast(cdk::kNoService);
        return;
    }
    auto parsed = util::parse(body);
    if (!parsed || !parsed->is_object()) {
        g_.toast(cdk::kBadReply);
        return;
    }
    const json& reply = *parsed;
    if (status == 200) {
        // A missing list becomes null, which reward_list_ok() refuses because it is not an array.
        const json list = reply.contains("content_obj") ? reply["content_obj"] : json(nullptr);
        if (!cdk::reward_list_ok(list)) {
            g_.toast(cdk::kBadReply);
            return;
        }
        eng::Node* parent = box_parent ? box_parent : this->parent();
        if (!parent) return;
        auto* box = static_cast<bag::CdkBox*>(parent->add_child(std::make_unique<bag::CdkBox>(g_, make_equ_)));
        box->showWinBoxCDK(list);
        return;
    }
    const std::string msg = util::str(reply, "message");
    g_.toast(msg.empty() ? std::string(cdk::kBadReply) : msg);
}
