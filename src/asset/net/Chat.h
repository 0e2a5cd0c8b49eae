#pragma once
// The chat window's logic: its own websocket to /chatsocket, the outgoing message, and the chat
// text. Messages from others are shown as plain text: their markup characters are escaped, only
// the window's own [b]/[indent] framing is markup. The window keeps the latest messages only, each
// read into its lines once, and takes a bounded number of the channel's events a frame.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "asset/net/ChatText.h"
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

    static constexpr size_t kMaxMessages = 300;
    static constexpr size_t kEventsPerFrame = 64;
    static constexpr size_t kMaxPayload = 256 << 10;  // a history of kMaxMessages fits well within
    struct Shown {
        std::string rich;                  // the message's rich text
        std::vector<net::ChatLine> lines;  // and the lines drawn for it
        // The window's layout of it, made once for its width and font: the lines as broken there
        // and the height they take.
        std::vector<std::string> laid;
        float height = 0;
        bool laid_out = false;
    };

    json message;            // {"nick_name", "level", "content"}, made when the window opens
    std::string input_line;
    std::string hint;

    // One message {"nick_name", "level", "content"}; anything of another shape is dropped.
    void addTextInfo(const json& data);
    // An object whose "nick_name", "level" and "content" are each a text or a number.
    static bool is_message(const json& data);
    void set_input(const std::string& text);  // the input line changed
    void send_pressed();
    void backdrop_tapped() { queue_free(); }

    // The messages kept, oldest first; `revision` moves whenever they change.
    const std::deque<Shown>& messages() const { return messages_; }
    uint64_t revision() const { return revision_; }
    // The rich text of the messages kept.
    std::string chat_text() const;

    // Text with every '[' turned into the markup escape, so it reads as typed.
    static std::string plain(const std::string& text);

    void _ready() override;
    void _process(double dt) override;
    void _gui() override;  // the window: message list, input line, send button

private:
    void lay_out(Shown& m, float width);  // the view's
    void draw(const Shown& m);
    game::Game& game_;
    net::ServerConfig cfg_;
    net::WsClient ws_;
    bool polling_ = false;
    std::deque<Shown> messages_;
    uint64_t revision_ = 0;
    // What the messages were laid out for: the list's width and the font (its size and how many
    // glyphs its atlas holds, which grows when characters a message needed are baked).
    struct LaidFor {
        float width = -1, font_size = 0;
        const void* font = nullptr;
        int glyphs = 0;
        bool operator==(const LaidFor&) const = default;
    } laid_for_;
};
