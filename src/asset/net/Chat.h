#pragma once
// The chat window's logic: its own websocket to /chatsocket, the outgoing message, and the chat
// text. Messages from others are shown as plain text: their markup characters are escaped, only
// the window's own [b]/[indent] framing is markup.
#include <memory>
#include <string>
#include <vector>

#include "asset/net/NetIo.h"
#include "asset/net/NetTime.h"
#include "engine/Screen.h"
#include "util/Json.h"

namespace game { class Game; }

class Chat : public eng::Screen {
public:
    using json = util::json;
    Chat(game::Game& g, const net::ServerConfig& cfg);
    explicit Chat(game::Game& g);

    json message;            // {"nick_name", "level", "content"}, made when the window opens
    std::string chat_text;   // the rich text shown
    std::string input_line;
    std::string hint;

    // One message {"nick_name", "level", "content"}; anything of another shape is dropped.
    void addTextInfo(const json& data);
    // An object whose "nick_name", "level" and "content" are each a text or a number.
    static bool is_message(const json& data);
    void set_input(const std::string& text);  // the input line changed
    void send_pressed();
    void backdrop_tapped() { queue_free(); }

    // Text with every '[' turned into the markup escape, so it reads as typed.
    static std::string plain(const std::string& text);

    void _ready() override;
    void _process(double dt) override;
    void _gui() override;  // the window: message list, input line, send button

private:
    game::Game& game_;
    net::ServerConfig cfg_;
    net::WsClient ws_;
    bool polling_ = false;
};
