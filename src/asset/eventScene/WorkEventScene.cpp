/*
 * Turns bag goods and "绿宝石" into one piece of equipment. press_slot remembers a slot and opens the
 * bag list, press_bag_goods passes the pick to offer, and offer stores a copy in that slot unless
 * it clashes with one already placed. set_level_text keeps the level field within the hero's
 * level, and level() reads the number back wherever a count is needed. press_forge checks
 * everything first, then takes the cost, makes the piece and shows it.
 */
#include "asset/eventScene/WorkEventScene.h"

#include <cctype>

#include "asset/eventScene/EventGoods.h"
#include "database/BagDataBase.h"
#include "database/Groups.h"
#include "database/RoleDataBase.h"
#include "engine/Audio.h"
#include "engine/SceneTree.h"
#include "util/EquUtils.h"

namespace events {

namespace {
bool has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }
bool is_part(const json& goods) { return util::str(goods, "type") == "部件"; }
}  // namespace

WorkEventScene::WorkEventScene(game::Game& g) : eng::Screen("WorkEventScene"), g_(g) {
    level_text_ = util::number_text(role_level(g));
}

void WorkEventScene::_ready() { level_text_ = util::number_text(role_level(g_)); }

// Whole tens up to level 109 (57 needs 50), then steps: 110 to 409 need 100, 410 to 809 need 200,
// higher levels 300. Below 10 the rounding would give 0, so those levels need 1.
int64_t WorkEventScene::material_count(int64_t v) {
    const int64_t m = v / 10 * 10;
    if (v < 10) return 1;
    if (v < 110) return m;
    if (v < 410) return 100;
    if (v < 810) return 200;
    return 300;
}

int64_t WorkEventScene::level() const {
    // The leading whole number of the field ("12abc" holds 12); none: 0.
    size_t i = 0;
    const std::string& t = level_text_;
    while (i < t.size() && std::isspace(static_cast<unsigned char>(t[i]))) ++i;
    bool neg = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) neg = t[i++] == '-';
    int64_t v = 0;
    size_t digits = 0;
    // Stopping after fifteen digits keeps v well inside int64_t, and exact when set_level_text
    // compares it as a double; further digits are ignored.
    for (; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])) && digits < 15; ++i, ++digits)
        v = v * 10 + (t[i] - '0');
    return neg ? -v : v;
}

void WorkEventScene::reset_level() { level_text_ = util::number_text(role_level(g_)); }

void WorkEventScene::set_level_text(const std::string& text) {
    level_text_ = text;
    // An empty field is left alone so that the player can clear it and type anew; press_forge
    // refuses it instead.
    if (text.empty()) return;
    const int64_t v = level();
    // 0 means a typed zero as well as text without a leading number. A negative level is reset
    // without a toast.
    if (v == 0) {
        reset_level();
        g_.toast(kNotNumber);
    } else if (v < 0) {
        reset_level();
    } else if (static_cast<double>(v) > role_level(g_)) {
        g_.toast(kTooHigh);
        reset_level();
    }
}

std::string WorkEventScene::slot_text(size_t i) const {
    if (i >= slots_.size()) return "";
    if (slots_[i].is_object()) return util::str(slots_[i], "name");
    return "材料*" + std::to_string(material_count(level()));
}

std::string WorkEventScene::slot_frame(size_t i) const {
    if (i >= slots_.size() || !slots_[i].is_object()) return "";
    return EquUtils::get_equ_box(util::str(slots_[i], "quality")).value_or("");
}

void WorkEventScene::press_slot(size_t i) {
    if (i >= slots_.size()) return;
    chosen_ = static_cast<int>(i);
    // The list is a result held from this moment; press_bag_goods indexes into it, so what is
    // drawn and what is picked must both come from bag_goods_.
    bag_goods_ = g_.bag->find_in_type({"材料", "晶石", "部件"});
    bag_open_ = true;
}

void WorkEventScene::press_cancel(size_t i) {
    if (i < slots_.size()) slots_[i] = nullptr;
}

void WorkEventScene::press_bag_goods(size_t index) {
    if (!bag_open_ || !bag_goods_.is_array() || index >= bag_goods_.size()) return;
    offer(bag_goods_[index]);
}

void WorkEventScene::offer(const json& goods) {
    if (chosen_ < 0 || !goods.is_object()) return;
    const std::string name = util::str(goods, "name");
    // The chosen slot is compared too: a crystal in it has to be cancelled before another crystal
    // can go in. A refusal leaves the popup open for another pick.
    for (const json& s : slots_) {
        if (!s.is_object()) continue;
        const std::string other = util::str(s, "name");
        // One of each goods, one crystal and one blueprint at most.
        if (other == name || (has(other, "晶石") && has(name, "晶石")) ||
            (has(other, "部件图纸") && has(name, "部件图纸"))) {
            g_.toast(kSame);
            return;
        }
    }
    slots_[static_cast<size_t>(chosen_)] = goods;
    bag_open_ = false;
}

void WorkEventScene::press_forge() {
    if (!forge_enabled_) return;
    if (level_text_.empty()) return g_.toast(kNoLevel);
    const json& role = g_.role->role_data();
    if (util::num(role, "gold") < kGold) return g_.toast(kNoGold);
    json cost = json::array();
    bool any = false, only_parts = true;
    const int64_t need = material_count(level());
    for (const json& s : slots_) {
        if (!s.is_object()) continue;
        any = true;
        only_parts = only_parts && is_part(s);
        // Pairs of goods id and count: at level 57 a material costs 50 and a blueprint 1.
        cost.push_back(json::array({util::whole(s, "id"), is_part(s) ? 1 : need}));
    }
    if (!any) return g_.toast(kNoMaterial);
    if (only_parts) return g_.toast(kOnlyParts);
    // A full equipment bag would take the cost and give nothing: refuse before taking anything.
    if (!g_.bag->can_add_equ()) return g_.bag->show_equ_bag_full_toast();
    // Materials go first because this call can still fail; the "绿宝石" are taken only once it has
    // succeeded.
    if (!g_.bag->use_from_array(cost)) return g_.toast(kShort);
    g_.role->useGold("绿宝石", kGold);
    g_.broadcast(groups::role_data::top_label_reload);
    forge_enabled_ = false;
    forge_text_ = kBusy;
    anim_ = "work";
    g_.tree.audio().play_sound("asset/audio/forge.wav");  // the hammer's second frame, at once

    json slots = json::array();
    // Empty slots go along as null, so the generator gets four entries. slots_ itself is not
    // cleared, and another press forges from the same choice.
    for (const json& s : slots_) slots.push_back(s);
    last_piece_ = g_.equ ? g_.equ->createEquFromGoods(slots, level()) : json();
    g_.broadcast(groups::equ_bag::equ_update);
    if (last_piece_.is_object()) {
        // The popup entry is a copy, so the added num does not end up in last_piece_.
        json entry = last_piece_;
        entry["num"] = 1;
        show_goods(g_, *this, json::array({entry}));
    }
    forge_enabled_ = true;
    forge_text_ = kIdle;
    anim_ = "idle";
}

}  // namespace events
