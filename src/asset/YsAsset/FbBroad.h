#pragma once
// The run board of a dungeon run: remaining time, monsters still to come, the dungeon's debuffs and,
// when the boss falls, the clear time. Its countdown running out ends the run on the battlefield.
#include <cstdint>
#include <string>

#include "engine/Screen.h"
#include "engine/SceneTree.h"
#include "util/Json.h"

namespace game { class Game; }

class FbBroad : public eng::Screen {
public:
    using json = util::json;
    explicit FbBroad(game::Game& g);

    static constexpr int64_t kTenths = 3000;  // 300 seconds, counted in tenths
    static constexpr double kCloseSeconds = 0.3;  // the opening animation played backwards

    void _ready() override;
    void _gui() override;

    // Broadcasts of "fb_broad".
    void fb_count(int64_t count);
    void win_quit();
    void quit();

    double remaining() const { return static_cast<double>(remaining_tenths_) / 10.0; }
    std::string title() const { return title_; }
    std::string time_text() const;
    const std::string& count_text() const { return count_text_; }
    const std::string& debuff_text() const { return debuff_text_; }
    bool closing() const { return closing_; }
    double clear_time() const { return clear_time_; }

    // The debuff line of a dungeon's map, key by key, each followed by three blanks.
    static std::string debuff_line(const json& debuff);
    // Shortest decimal form with at most six decimals.
    static std::string short_number(double v);

private:
    void tick();
    void close();
    game::Game& g_;
    std::string title_ = "副本挑战";
    std::string count_text_ = "数量：";
    std::string debuff_text_;
    int64_t remaining_tenths_ = kTenths;
    eng::TimerId timer_ = 0;
    bool closing_ = false;
    double clear_time_ = 0;
};

// The clear-time upload popup of the angel dungeon's top grade.
class CardUpload : public eng::Screen {
public:
    CardUpload() : eng::Screen("CardUpload") {}
    void setData(const std::string& grade, const std::string& kind, double seconds);
    void _gui() override;
    void press_close() { queue_free(); }
    std::string grade, kind;
    double seconds = 0;
};
