#pragma once
// The world boss screen (the bosses of WorldBossData.json, today's tries, the fight and the
// one-tap challenge through the battlefield) and its shop, where world hearts (goods 76) buy
// four fixed offers.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "asset/login/Shell.h"
#include "asset/main/ChallengeField.h"
#include "util/Json.h"

class WorldBossScene : public eng::Screen {
public:
    static constexpr const char* kFile = "database/WorldBossData.json";
    static constexpr int64_t kHeart = 76;  // "世界之心"
    static constexpr const char* kSelectFirst = "请先选择一个世界BOSS";
    static constexpr const char* kCannot = "当前无法挑战世界BOSS";
    static constexpr const char* kLowLevel = "等级不足，无法挑战";
    static constexpr const char* kUsedUp = "该世界BOSS今日挑战次数已用完";
    static constexpr const char* kNoFirstClear = "请先首通该世界BOSS";

    explicit WorldBossScene(shell::Shell& s);
    void _ready() override;
    void _gui() override;

    // The battlefield finder (the running scene's by default).
    ChallengeFieldFinder field;

    // The key the daily counts and first clears are kept under: `id`, or `name` without one.
    static util::json boss_key(const util::json& record);

    // Makes a parsed data file the boss list (anything but a list leaves it empty) and selects the first.
    void load(const util::json& data);
    const util::json& boss_list() const { return list_; }
    int selected() const { return selected_; }
    void press_boss(int index);
    void refresh();  // the selected boss again
    const std::string& info_text() const { return info_; }
    const std::string& challenge_text() const { return challenge_text_; }
    const std::string& quick_text() const { return quick_text_; }

    void press_challenge();
    void press_quick();
    void press_shop();
    void press_close() { queue_free(); }  // also a press on the mask

private:
    const util::json* current() const;
    // The three checks both challenge buttons start with; false after the refusal toast.
    bool may_challenge(const util::json& boss);
    // The selected boss when a challenge may start (one-tap: only after a first clear); otherwise
    // null, with the refusal shown.
    const util::json* boss_to_challenge(bool needs_first_clear);

    shell::Shell& shell_;
    util::json list_ = util::json::array();
    int selected_ = -1;
    std::string info_, challenge_text_ = "挑战", quick_text_ = "首通后解锁";
};

class WorldBossShopScene;

// One offer of the shop; a plain node drawn inside the shop's window.
class WorldBossShopItem : public eng::Node {
public:
    enum Choice { kOne = 0, kTen = 1, kAll = 2 };
    static constexpr const char* kShort = "世界之心不足";
    static constexpr const char* kDone = "兑换成功！";

    WorldBossShopItem(shell::Shell& s, WorldBossShopScene* shop) : eng::Node("WorldBossShopItem"), shell_(s), shop_(shop) {}
    void set_data(const util::json& offer);

    const util::json& offer() const { return offer_; }
    const std::string& label() const { return label_; }
    const std::string& info() const { return info_; }
    const std::string& img() const { return img_; }
    static const char* choice_text(Choice c);

    // The three quantity choices exclude one another; "x1" is chosen when the item is built.
    Choice choice() const { return choice_; }
    void press_choice(Choice c) { choice_ = c; }
    int64_t buy_count() const;
    void press_buy();

    void draw_row();  // drawn inside the shop's window

private:
    shell::Shell& shell_;
    WorldBossShopScene* shop_;
    util::json offer_;
    std::string label_ = "兑换", info_, img_;
    Choice choice_ = kOne;
};

class WorldBossShopScene : public eng::Screen {
public:
    // The four offers, all paid in world hearts.
    static const util::json& SHOP_ITEMS();

    explicit WorldBossShopScene(shell::Shell& s);
    void _ready() override;
    void _gui() override;

    // The reward reveal after a purchase (list of goods records); the goods popup by default.
    std::function<void(const util::json& list)> reveal;

    // Header again and every item rebuilt from its offer.
    void rebuild();
    const std::string& header() const { return header_; }
    std::vector<WorldBossShopItem*> items() const;
    void press_close() { queue_free(); }  // also a press on the mask

private:
    shell::Shell& shell_;
    std::string header_;
};

// World hearts (or any goods) held; 0 when none.
int64_t goods_held(game::Game& g, int64_t id);
