#pragma once
// The adventurers' association and the mysterious traveller, two event cards that sell random
// goods through the shared event shop, priced in "绿宝石" or "红宝石". Offers are drawn when the
// event scene is made and live as long as it: a reopened shop shows the same offers, the bought
// ones sold.
#include <memory>
#include <string>
#include <vector>

#include "asset/login/Shell.h"
#include "util/Json.h"

namespace eng { class AnimationPlayer; }

namespace events {

using json = util::json;

// One goods of an event's table: count and "绿宝石" unit price are drawn between their bounds,
// the "红宝石" unit price is fixed.
struct OfferRow {
    const char* name;
    double count_lo, count_hi;
    double gold_lo, gold_hi;
    double dims;
};
const std::vector<OfferRow>& association_rows();
const std::vector<OfferRow>& traveller_rows();

// Offer records {goods, type, num, price, is_buy}: `n` draws from `rows` (a name may come twice).
json draw_offers(game::Game& g, const std::vector<OfferRow>& rows, int n);
using Offers = std::shared_ptr<json>;

// One offer of the shop.
class BuyItem {
public:
    static constexpr const char* kPoor = "去赚点钱再来购买东西吧";
    static constexpr const char* kSold = "已出售";
    BuyItem(game::Game& g, Offers offers, size_t index) : g_(g), offers_(std::move(offers)), index_(index) {}
    const json& offer() const { return (*offers_)[index_]; }
    std::string name() const;
    std::string img() const;
    std::string count_text() const;
    std::string price_text() const;  // currency + ": " + the price as the top bar writes it
    std::string frame() const;       // the goods' quality frame
    bool enabled() const { return !offer().value("is_buy", false); }
    std::string button_text() const { return enabled() ? "购买" : kSold; }
    void press_buy();

private:
    game::Game& g_;
    Offers offers_;
    size_t index_;
};

class BuyEvent : public eng::Screen {
public:
    explicit BuyEvent(game::Game& g) : eng::Screen("BuyEvent"), g_(g) {}
    void setData(const std::string& title, Offers offers);
    const std::string& title() const { return title_; }
    std::vector<BuyItem>& items() { return items_; }
    void press_backdrop() { queue_free(); }
    void _gui() override;

private:
    game::Game& g_;
    std::string title_;
    std::vector<BuyItem> items_;
};

// Opens a shop with these offers on the main scene.
BuyEvent* open_shop(game::Game& g, const std::string& title, Offers offers);

class AssociationEvent : public eng::Screen {
public:
    static constexpr const char* kTitle = "冒险者协会特供物资";
    static constexpr const char* kRebirthLevel = "1000级才能进行重生";
    explicit AssociationEvent(shell::Shell& s);
    void _ready() override;
    const json& offers() const { return *offers_; }
    void press_shop();
    void press_rebirth();
    void press_breakthrough();
    void press_skill();
    void press_leave();
    bool leaving() const { return leaving_; }
    void _gui() override;

private:
    shell::Shell& shell_;
    Offers offers_;
    eng::AnimationPlayer* anim_ = nullptr;
    bool leaving_ = false;
};

class TempEventScene : public eng::Screen {
public:
    static constexpr const char* kTitle = "神秘旅行者的收藏品";
    explicit TempEventScene(game::Game& g);
    const json& offers() const { return *offers_; }
    void press_shop();
    void _gui() override;

private:
    game::Game& g_;
    Offers offers_;
};

// Rebirth, for heroes at level 1000 and above: back to level 1 with no experience, one more
// rebirth counted (`remake_count`; fifteen break the level seal).
class RebirthScene : public eng::Screen {
public:
    static constexpr double kNeedLevel = 1000;
    static constexpr const char* kDone = "重生成功！";
    explicit RebirthScene(game::Game& g) : eng::Screen("RebirthScene"), g_(g) {}
    double remake_count() const;
    void press_rebirth();
    void press_close() { queue_free(); }
    void _gui() override;

private:
    game::Game& g_;
};

}  // namespace events
