/*
 * Runs an offer of random blessings and puts the chosen one on a worn piece. _ready fills the
 * pool, the stone counts and the worn list, then rolls a first offer without taking a stone. The
 * two selections are indices into worn_ids_ and offer_, with -1 for none, and roll drops the offer
 * selection because the old index no longer fits. Selecting, rolling and applying end in
 * update_preview, which rebuilds the text the view reads. Applying goes through the bag store and
 * is followed by a role refresh, a save and a broadcast.
 */
#include "asset/script/equ/BlessingGodEvent.h"

#include "database/BagDataBase.h"
#include "database/Groups.h"
#include "database/RoleDataBase.h"
#include "database/StoreSupport.h"
#include "game/Game.h"
#include "util/Utils.h"

namespace equ {

namespace {
int64_t held(game::Game& g, int64_t id) {
    return g.bag->held(id);
}
std::string text_of(const json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number()) return util::number_text(v.get<double>());
    return "";
}
}  // namespace

void BlessingGodEvent::_ready() {
    load_pool();
    refresh_stones();
    build_worn_list();
    roll(pool_, 5);
    update_preview();
}

// Accepts two shapes of data. In an object the key is the id and is copied into the entry as text;
// in an array an entry must carry its own "id" or it is skipped, since roll reads b["id"] from
// each pool entry.
void BlessingGodEvent::load_pool() {
    pool_ = json::array();
    const json& data = g_.role->get_blessing_data_list();
    if (data.is_object()) {
        for (auto it = data.begin(); it != data.end(); ++it) {
            if (!it.value().is_object()) continue;
            json d = it.value();
            d["id"] = it.key();
            pool_.push_back(std::move(d));
        }
    } else if (data.is_array()) {
        for (const json& d : data)
            if (d.is_object() && d.contains("id")) pool_.push_back(d);
    }
}

void BlessingGodEvent::refresh_stones() {
    stone_text_ = "当前祝福之石：" + std::to_string(held(g_, BLESSING_STONE_ID));
    holy_text_ = "当前神圣赐福石：" + std::to_string(held(g_, HOLY_STONE_ID));
}

// An entry counts as unblessed when it has no blessing object, an empty id or the state "empty". A
// missing state is read as active and a missing level as 0.
std::string BlessingGodEvent::blessing_name(const json& e) {
    if (!e.contains("blessing") || !e["blessing"].is_object()) return "未祝福";
    const json& b = e["blessing"];
    const std::string id = b.contains("blessing_id") ? text_of(b["blessing_id"]) : "";
    if (id.empty() || util::str(b, "state", "active") == "empty") return "未祝福";
    return g_.role->get_blessing_display_name(b["blessing_id"], b.contains("blessing_level") ? b["blessing_level"] : json(0));
}

void BlessingGodEvent::build_worn_list() {
    worn_ids_.clear();
    worn_lines_.clear();
    const json* role = stores::role_record(g_);
    if (!role || !role->is_object() || !g_.bag->equ_list()) return;
    // The active slot set is stored under a numbered key, so equ_index 2 reads "equ_2"; without an
    // index the first set is used.
    const std::string key = "equ_" + std::to_string(util::whole(*role, "equ_index", 1));
    if (!role->contains(key)) return;
    for (const json& e : g_.bag->find_equ_array_id((*role)[key])) {
        if (!e.contains("last_equ") || !e["last_equ"].is_object()) continue;
        worn_ids_.push_back(util::whole(e, "id"));
        worn_lines_.push_back(util::str(e["last_equ"], "name") + " [" + blessing_name(e) + "]");
    }
    // The selection is a position, not an id, so it is dropped when the rebuilt list is too short
    // for it.
    if (worn_sel_ >= static_cast<int>(worn_ids_.size())) worn_sel_ = -1;
}

// Draws between 1 and min(most, pool size) different blessings. With 12 in the pool and most = 5,
// m is 5 and count is 1 plus 0 to 4. An empty pool still gives count 1, but the loop stops on the
// empty index list and the offer stays empty.
void BlessingGodEvent::roll(const json& pool, int64_t most) {
    offer_ = json::array();
    offer_sel_ = -1;
    plat::Random& rnd = g_.platform.random;
    const int64_t m = std::min<int64_t>(most, static_cast<int64_t>(pool.size()));
    const int64_t count = m <= 1 ? 1 : 1 + rnd.randi_mod(m);
    std::vector<size_t> left;
    for (size_t i = 0; i < pool.size(); ++i) left.push_back(i);
    for (int64_t n = 0; n < count && !left.empty(); ++n) {
        const size_t k = static_cast<size_t>(rnd.randi_mod(static_cast<int64_t>(left.size())));
        json b = pool[left[k]];
        // Removing the drawn index keeps one blessing from appearing twice in an offer.
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(k));
        const json& values = b.contains("value") ? b["value"] : json();
        // The highest level is the number of entries in "value": four values allow levels 1 to 4,
        // and a missing or empty list allows level 1.
        const int64_t top = values.is_array() && !values.empty() ? static_cast<int64_t>(values.size()) : 1;
        const int64_t level = top <= 1 ? 1 : 1 + rnd.randi_mod(top);
        b["level"] = level;
        b["display_name"] = g_.role->get_blessing_display_name(b["id"], level);
        b["desc"] = g_.role->get_blessing_desc(b["id"], level);
        offer_.push_back(std::move(b));
    }
}

std::vector<std::string> BlessingGodEvent::offer_lines() const {
    std::vector<std::string> out;
    for (const json& b : offer_) {
        const std::string d = util::str(b, "display_name");
        out.push_back(d.empty() ? util::str(b, "name") : d);
    }
    return out;
}

void BlessingGodEvent::update_preview() {
    std::string equ = worn_ids_.empty() ? "当前没有可赐福的已穿戴装备" : "未选择已穿戴装备";
    // If the index is out of range or the bag no longer has the piece, the prompt set above stays.
    if (worn_sel_ >= 0 && worn_sel_ < static_cast<int>(worn_ids_.size()))
        if (const json* e = g_.bag->get_equ_id(worn_ids_[static_cast<size_t>(worn_sel_)]))
            equ = "装备：" + util::str((*e)["last_equ"], "name") + "\n当前祝福：" + blessing_name(*e);
    std::string bless = offer_.empty() ? "当前没有可用祝福，请刷新赐福" : "未选择祝福";
    if (offer_sel_ >= 0 && offer_sel_ < static_cast<int>(offer_.size())) {
        const json& b = offer_[static_cast<size_t>(offer_sel_)];
        bless = "祝福：" + util::str(b, "display_name") + "\n" + util::str(b, "desc");
    }
    preview_ = equ + "\n\n" + bless + "\n\n";
}

void BlessingGodEvent::select_worn(int index) {
    worn_sel_ = index >= 0 && index < static_cast<int>(worn_ids_.size()) ? index : -1;
    update_preview();
}

void BlessingGodEvent::select_offer(int index) {
    offer_sel_ = index >= 0 && index < static_cast<int>(offer_.size()) ? index : -1;
    update_preview();
}

void BlessingGodEvent::_on_refresh_blessing_pressed() {
    // The stone is taken first; if that fails, the current offer and selection stay as they are.
    if (!g_.bag->use_from_id(BLESSING_STONE_ID, 1)) return g_.toast("缺少祝福之石");
    refresh_stones();
    roll(pool_, 5);
    update_preview();
}

void BlessingGodEvent::_on_holy_refresh_pressed() {
    if (!g_.bag->use_from_id(HOLY_STONE_ID, 1)) return g_.toast("缺少神圣赐福石");
    refresh_stones();
    // Cleared before the job filter, so a job without blessings ends with an empty offer instead
    // of the previous one.
    offer_ = json::array();
    offer_sel_ = -1;
    const json* role = stores::role_record(g_);
    if (role && role->is_object()) {
        const double job = util::num(*role, "role_job");
        json own = json::array();
        // The default of -1 keeps entries without a job from matching job 0.
        for (const json& d : pool_)
            if (util::num(d, "job", -1) == job) own.push_back(d);
        if (own.empty()) g_.toast("当前职业没有可用赐福");
        else roll(own, 2);
    }
    update_preview();
}

void BlessingGodEvent::_on_apply_pressed() {
    if (worn_sel_ < 0 || worn_sel_ >= static_cast<int>(worn_ids_.size())) return g_.toast("请先选择一件装备");
    if (offer_sel_ < 0 || offer_sel_ >= static_cast<int>(offer_.size())) return g_.toast("请先选择一种祝福");
    const json& b = offer_[static_cast<size_t>(offer_sel_)];
    const bool found = g_.bag->bless(worn_ids_[static_cast<size_t>(worn_sel_)], text_of(b.contains("id") ? b.at("id") : json()),
                                     util::whole(b, "level", 1));
    // The bag reports false when it cannot find the piece, and then nothing is saved or broadcast.
    if (!found) return g_.toast("请先选择一件装备");
    stores::refresh_role(g_);
    stores::post_save(g_);
    g_.broadcast(groups::equ_bag::equ_update);
    // Rebuilt so that the worn line names the new blessing. The offer is left alone, so the same
    // blessing can be put on another piece.
    build_worn_list();
    update_preview();
    g_.toast("赐福成功");
}

void BlessingGodEvent::_on_close_pressed() {
    // A second press before the node is freed must not set the walk status or broadcast again.
    if (closing_) return;
    closing_ = true;
    g_.role->set_walk_status(Utils::WALK);
    g_.broadcast(groups::role_status::roleStatusUpdate);
    queue_free();
}

}  // namespace equ
