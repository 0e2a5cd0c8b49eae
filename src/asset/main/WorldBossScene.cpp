/*
 * Lists the world bosses of a JSON file, decides whether the hero may fight the selected one, and
 * trades world hearts for goods in a separate shop screen. Both challenge buttons pass through
 * boss_to_challenge, which either explains its refusal in a toast or returns the boss to hand to
 * the battlefield. Tries left and first clears are looked up in the role store by the boss's key.
 * In the shop each offer is a child node; a purchase takes the hearts, adds the goods, saves, and
 * then has the shop rebuild its rows.
 */
#include "asset/main/WorldBossScene.h"

#include "asset/script/bag/GoodsShow.h"
#include "database/BagDataBase.h"
#include "database/GoodsDataBase.h"
#include "database/Groups.h"
#include "database/RoleDataBase.h"
#include "database/StoreSupport.h"
#include "engine/SceneTree.h"
#include "util/Json.h"

using util::json;

int64_t goods_held(game::Game& g, int64_t id) {
    return g.bag->held(id);
}

namespace {
// Cuts the fraction off instead of rounding: 12.9 becomes "12".
std::string whole_text(double v) { return util::number_text(static_cast<double>(static_cast<int64_t>(v))); }

// Screens of this activity go under the main scene, beside the one that opens them.
eng::Node* host_of(eng::Node& from) {
    // Falls back to the opener's parent when the main scene is not found. That can be null too, so
    // press_shop checks the result.
    eng::SceneTree* t = from.tree();
    eng::Node* main = t && t->root() ? t->root()->find_node("MainScene") : nullptr;
    return main ? main : from.parent();
}
}  // namespace

// ---- world boss screen -------------------------------------------------------------------------

WorldBossScene::WorldBossScene(shell::Shell& s)
    : eng::Screen("WorldBossScene"), field(default_challenge_field(s.g)), shell_(s) {}

json WorldBossScene::boss_key(const json& record) {
    // A null id counts as missing. Records with neither id nor name all get the empty string and
    // would share one count of tries.
    if (record.is_object() && record.contains("id") && !record["id"].is_null()) return record["id"];
    return record.is_object() && record.contains("name") ? record["name"] : json("");
}

void WorldBossScene::_ready() { load(stores::read_game_data(shell_.g, kFile)); }

void WorldBossScene::load(const json& data) {
    list_ = data.is_array() ? data : json::array();
    // Cleared first so that an index from the old list cannot pick a boss in the new one; with an
    // empty list it stays -1 and current() returns null.
    selected_ = -1;
    if (!list_.empty()) press_boss(0);
}

const json* WorldBossScene::current() const {
    if (selected_ < 0 || static_cast<size_t>(selected_) >= list_.size()) return nullptr;
    // Points into list_, so the pointer must not be kept across a load.
    return &list_[static_cast<size_t>(selected_)];
}

void WorldBossScene::press_boss(int index) {
    if (index < 0 || static_cast<size_t>(index) >= list_.size()) return;
    selected_ = index;
    refresh();
}

void WorldBossScene::refresh() {
    const json* b = current();
    if (!b) return;
    RoleDataBase& role = *shell_.g.role;
    const json key = boss_key(*b);
    const int64_t left = role.get_world_boss_today_remaining(key);
    const bool cleared = role.has_world_boss_first_clear(key);
    double reward = 1;
    const json& goods = b->is_object() && b->contains("reward_goods") ? (*b)["reward_goods"] : json();
    // The amount is the second element of the first reward pair: [[76, 3]] shows x3. Data of
    // another shape shows x1.
    if (goods.is_array() && !goods.empty() && goods[0].is_array() && goods[0].size() > 1) reward = util::num(goods[0][1]);
    info_ = "名称：" + util::str(*b, "name") + "\n需求等级：" + whole_text(util::num(*b, "need_lv")) +
            "\n奖励：世界之心 x" + util::number_text(reward) + "\n今日剩余挑战次数：" + std::to_string(left) + "/" +
            std::to_string(RoleDataBase::WORLD_BOSS_DAILY_CHALLENGE_LIMIT) + "\n世界之心持有：" +
            std::to_string(goods_held(shell_.g, kHeart)) + "\n快速挑战：" + (cleared ? "已解锁" : "首通后解锁") + "\n\n" +
            util::str(*b, "info");
    // These texts only inform; a press runs the checks again, so a label that has gone stale
    // cannot let a challenge through.
    challenge_text_ = left <= 0 ? "今日次数已用完" : "挑战";
    quick_text_ = cleared ? "一键挑战" : "首通后解锁";
}

bool WorldBossScene::may_challenge(const json& boss) {
    game::Game& g = shell_.g;
    const HeroFlags h = hero_flags(g);
    // Each refusal says why: what runs now, and the level the boss needs when the hero lacks it.
    const int64_t lv = util::whole(g.role->role_data(), "role_lv"), need = util::whole(boss, "need_lv");
    const std::string level_note = lv < need ? "需要等级" + std::to_string(need) + "，当前" + std::to_string(lv) : "";
    if (!h.exists || h.in_fb || h.atk) {
        // Without a hero there is no busy reason to ask for. A level shortfall is added to the
        // same toast, after a separator only if a reason precedes it, so the player learns of both
        // at once.
        std::string why = h.exists ? hero_busy_reason(g) : std::string();
        if (!level_note.empty()) why += (why.empty() ? "" : "；") + level_note;
        g.toast(why.empty() ? std::string(kCannot) : std::string(kCannot) + "（" + why + "）");
        return false;
    }
    if (lv < need) {
        g.toast(std::string(kLowLevel) + "（" + level_note + "）");
        return false;
    }
    return true;
}

const json* WorldBossScene::boss_to_challenge(bool needs_first_clear) {
    game::Game& g = shell_.g;
    const json* b = current();
    if (!b) {
        g.toast(kSelectFirst);
        return nullptr;
    }
    if (!may_challenge(*b)) return nullptr;
    const json key = boss_key(*b);
    // Comes before the count of tries, so a quick challenge on an uncleared boss is told about the
    // first clear even when no tries are left.
    if (needs_first_clear && !g.role->has_world_boss_first_clear(key)) {
        g.toast(kNoFirstClear);
        // The store may have changed since the texts were built, so a refusal also brings them up
        // to date.
        refresh();
        return nullptr;
    }
    if (g.role->get_world_boss_today_remaining(key) <= 0) {
        g.toast(kUsedUp);
        refresh();
        return nullptr;
    }
    return b;
}

void WorldBossScene::press_challenge() {
    const json* b = boss_to_challenge(false);
    ChallengeField* f = b && field ? field() : nullptr;
    // The battlefield is given a copy of the record, not the pointer into list_. The screen closes
    // only if the challenge was accepted.
    if (f && f->go_world_boss(json(*b))) queue_free();
}

void WorldBossScene::press_quick() {
    const json* b = boss_to_challenge(true);
    ChallengeField* f = b && field ? field() : nullptr;
    // The quick challenge keeps the screen open, so the tries and hearts shown must be read again.
    if (f && f->quick_world_boss(json(*b))) refresh();
}

void WorldBossScene::press_shop() {
    eng::Node* host = host_of(*this);
    if (!host) return;
    eng::Node* shop = host->add_child(std::make_unique<WorldBossShopScene>(shell_));
    host->move_child_to_front(shop);
}

// ---- shop ----------------------------------------------------------------------------------------

const json& WorldBossShopScene::SHOP_ITEMS() {
    static const json items = json::array({
        json{{"name", "领悟之石"}, {"reward_id", 53}, {"reward_num", 50}, {"cost_id", 76}, {"cost_num", 1},
             {"info", "使用 1 个世界之心兑换 50 个领悟之石，用于技能领悟、传奇之书升级等成长内容。"}},
        json{{"name", "祝福之石"}, {"reward_id", 77}, {"reward_num", 2}, {"cost_id", 76}, {"cost_num", 1},
             {"info", "使用 1 个世界之心兑换 2 个祝福之石，用于装备赐福。"}},
        json{{"name", "神圣赐福石"}, {"reward_id", 78}, {"reward_num", 1}, {"cost_id", 76}, {"cost_num", 10},
             {"info", "使用 10 个世界之心兑换 1 个神圣赐福石，可定向筛出本职业赐福。"}},
        json{{"name", "永恒水晶"}, {"reward_id", 72}, {"reward_num", 1}, {"cost_id", 76}, {"cost_num", 5},
             {"info", "使用 5 个世界之心兑换 1 个永恒水晶。"}},
    });
    return items;
}

WorldBossShopScene::WorldBossShopScene(shell::Shell& s) : eng::Screen("WorldBossShopScene"), shell_(s) {
    // A replaceable callback: press_buy tests it before the call, so an empty one merely skips the
    // popup.
    reveal = [this](const json& list) { bag::GoodsShow::goodsShow(shell_.g, *this, list); };
}

void WorldBossShopScene::_ready() { rebuild(); }

void WorldBossShopScene::rebuild() {
    header_ = "当前世界之心：" + std::to_string(goods_held(shell_.g, WorldBossScene::kHeart));
    // The old rows go at the end of the frame: the row whose press rebuilt the shop is still running.
    for (const auto& c : children())
        if (dynamic_cast<WorldBossShopItem*>(c.get())) c->queue_free();
    for (const json& offer : SHOP_ITEMS())
        make_child<WorldBossShopItem>(shell_, this)->set_data(offer);
}

std::vector<WorldBossShopItem*> WorldBossShopScene::items() const {
    std::vector<WorldBossShopItem*> out;
    // Right after a rebuild the old rows are still children until the frame ends; without the
    // deletion check both sets would be returned.
    for (const auto& c : children())
        if (auto* it = dynamic_cast<WorldBossShopItem*>(c.get()); it && !it->is_queued_for_deletion()) out.push_back(it);
    return out;
}

const char* WorldBossShopItem::choice_text(Choice c) {
    switch (c) {
        case kTen: return "x10";
        case kAll: return "全部";
        default: return "x1";
    }
}

void WorldBossShopItem::set_data(const json& offer) {
    offer_ = offer;
    // Name and image come from the goods table, not from the offer's own name. If the id is
    // unknown there, the label keeps its earlier text.
    const json goods = shell_.g.goods->getGoodsId(util::whole(offer, "reward_id"));
    if (goods.is_object()) {
        img_ = util::str(goods, "img");
        label_ = util::str(goods, "name") + " x" + util::number_text(util::num(offer, "reward_num"));
    }
    info_ = util::str(offer, "info");
}

int64_t WorldBossShopItem::buy_count() const {
    if (choice_ == kTen) return 10;
    if (choice_ == kAll) {
        const int64_t cost = util::whole(offer_, "cost_num");
        // Whole purchases only: 17 hearts at a cost of 5 give 3, and 2 hearts are left over. A
        // cost below 1 is raised to 1 so the division cannot fail. The other choices do not look
        // at the hearts held.
        return goods_held(shell_.g, util::whole(offer_, "cost_id")) / (cost < 1 ? 1 : cost);
    }
    return 1;
}

void WorldBossShopItem::press_buy() {
    game::Game& g = shell_.g;
    const int64_t n = buy_count();
    // Reached when "all" is chosen with too few hearts for one purchase.
    if (n <= 0) {
        g.toast(kShort);
        set_data(offer_);
        return;
    }
    // Cost and reward scale together: ten purchases at a cost of 10 take 100 hearts and give ten
    // times the reward.
    const int64_t cost = util::whole(offer_, "cost_num") * n;
    const int64_t reward = util::whole(offer_, "reward_num") * n;
    const int64_t reward_id = util::whole(offer_, "reward_id");
    // Payment comes before the reward is added, so a failed payment leaves with nothing granted.
    if (!g.bag->use_from_id(util::whole(offer_, "cost_id"), cost)) {
        g.toast(kShort);
        set_data(offer_);
        return;
    }
    g.bag->append_bag(reward_id, reward);
    g.broadcast(groups::bag_data::bagDataUpdate);
    stores::post_save(g);
    g.toast(kDone);
    json shown = g.goods->getGoodsId(reward_id);
    if (shown.is_object()) {
        shown["num"] = reward;
        if (shop_ && shop_->reveal) shop_->reveal(json::array({shown}));
    }
    // Kept last because the rebuild queues this very row for deletion; its replacement starts
    // again at "x1".
    if (shop_) shop_->rebuild();
}
