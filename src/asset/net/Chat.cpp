/*
 * Receives chat lines over a WebSocket, keeps the newest ones as rich text and sends what the
 * player types. _ready() connects, and _process() takes a limited number of events per frame and
 * passes each parsed entry to addTextInfo(), which group broadcasts also reach. Every entry is
 * checked, escaped and laid out there before it is stored, so chat_text() only has to join the
 * results.
 */
#include "asset/net/Chat.h"

#include "asset/net/Groups.h"
#include "database/RoleDataBase.h"
#include "game/Game.h"

namespace {
constexpr size_t kMaxField = 512;  // longer names or lines from the server are not shown

bool text_or_number(const util::json& v) { return v.is_string() || v.is_number(); }
std::string as_text(const util::json& v) {
    if (v.is_string()) return v.get<std::string>();
    return util::number_text(v.get<double>());
}
}  // namespace

Chat::Chat(game::Game& g, const net::ServerConfig& cfg) : eng::Screen("Chat"), game_(g), cfg_(cfg) {
    add_to_group(groups::chat::group);
    bind(groups::chat::addTextInfo, [this](const eng::Args& a) { addTextInfo(eng::arg_json(a, 0)); });
}

Chat::Chat(game::Game& g) : Chat(g, net::ServerConfig::from_settings(g)) {}

// Replaces each opening bracket so that foreign text cannot start a tag: "[b]hi" becomes
// "[lb]b]hi".
std::string Chat::plain(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '[') out += "[lb]";
        else out += c;
    }
    return out;
}

void Chat::_ready() {
    const json& r = game_.role ? game_.role->role_data() : json(nullptr);
    // Name and level are filled in once here; sending a line changes only the content.
    message = {{"nick_name", r.is_object() && r.contains("role_name") ? r["role_name"] : json("")},
               {"level", r.is_object() && r.contains("role_lv") ? r["role_lv"] : json(1)},
               {"content", ""}};
    // If the connection cannot be started, polling_ stays false and _process() does nothing.
    polling_ = ws_.connect(cfg_.chat_ws_url(), cfg_.timeout, kMaxPayload);
}

void Chat::_process(double) {
    if (!polling_) return;
    for (auto& ev : ws_.poll(kEventsPerFrame)) {
        if (ev.kind == net::WsClient::Kind::Closed || ev.kind == net::WsClient::Kind::Error) {
            polling_ = false;  // not retried: the window stays as it is until reopened
            // The loop goes on, so events already taken in this batch are still handled.
            continue;
        }
        if (ev.kind != net::WsClient::Kind::Data) continue;
        auto v = util::parse(ev.text);
        if (!v) continue;
        if (v->is_array()) {
            // Only the latest entries can stay in the window.
            const size_t from = v->size() > kMaxMessages ? v->size() - kMaxMessages : 0;
            // If the window held 50 messages and 60 arrived, the loop would start at index 10.
            for (size_t i = from; i < v->size(); ++i) addTextInfo((*v)[i]);
        } else
            addTextInfo(*v);
    }
}

// All three fields must be present, each as text or a number; one bad field rejects the whole
// entry.
bool Chat::is_message(const json& data) {
    if (!data.is_object()) return false;
    for (const char* k : {"nick_name", "level", "content"})
        if (!data.contains(k) || !text_or_number(data[k])) return false;
    return true;
}

void Chat::addTextInfo(const json& data) {
    if (!is_message(data)) return;
    const std::string name = as_text(data["nick_name"]), lv = as_text(data["level"]),
                      content = as_text(data["content"]);
    // Sizes are in bytes and measured before escaping, which can lengthen the text.
    if (name.size() > kMaxField || lv.size() > kMaxField || content.size() > kMaxField) return;
    const std::string name_line = plain(name) + " Lv." + plain(lv) + "：";
    Shown s;
    s.rich = "\n\n [b]" + name_line + "[/b]\n" + "[indent]" + plain(content) + "[/indent]";
    s.lines = net::chat_lines(s.rich);
    messages_.push_back(std::move(s));
    if (messages_.size() > kMaxMessages) messages_.pop_front();
    // Changes with every stored message, even when the oldest is dropped and the count stays the
    // same.
    ++revision_;
}

std::string Chat::chat_text() const {
    std::string out;
    for (const auto& m : messages_) out += m.rich;
    return out;
}

void Chat::set_input(const std::string& text) {
    input_line = text;
    message["content"] = text;
}

void Chat::send_pressed() {
    // An empty line or one with an opening bracket is not sent, and the input stays for the player
    // to edit.
    if (input_line.empty() || input_line.find('[') != std::string::npos) return;
    message["content"] = input_line;
    ws_.send(util::dump(message));
    input_line.clear();
    hint.clear();
}
