/*
 * Looks up goods and artifacts in two catalogues read from data files, and carries out the use of
 * an item from the bag. Using one takes it out of the bag first and grants its effect only if that
 * worked; boxes and artifact rolls have their own helpers, shared by single and bulk use. Popups
 * are optional callbacks, tested before each call. Both ways of use end by posting a save and
 * broadcasting the bag update, except where they return early.
 */
#include "database/GoodsDataBase.h"

#include <cmath>

#include "database/BagDataBase.h"
#include "database/CampDataBase.h"
#include "database/Groups.h"
#include "database/RoleDataBase.h"
#include "database/StoreSupport.h"
#include "game/Game.h"

using json = util::json;
using stores::same_id;

namespace {

// The artifacts that a 魂器之魄 item can yield. The empty list for other names is also how
// is_hq_item() tells that an item is not one of these.
const std::vector<std::string>& hq_names(const std::string& item) {
    static const std::vector<std::string> base = {"火元素之剑", "三元素之剑", "雷元素之剑",
                                                  "双生匕首",   "自然之力匕首", "淬毒匕首"};
    static const std::vector<std::string> holy = {"精灵之弓", "烈阳神枪", "神圣之翼", "神圣裁决者"};
    static const std::vector<std::string> demon = {"恶梦裁决者", "暗影之力", "噬魂者", "凤凰之力"};
    static const std::vector<std::string> none;
    if (item == "魂器之魄") return base;
    if (item == "魂器之魄-圣") return holy;
    if (item == "魂器之魄-魔") return demon;
    return none;
}

// Must name the same boxes as the branches of open_boxes(): the box is already gone from the bag
// when that runs, and a name it does not know yields nothing.
bool is_box(const std::string& name) {
    return name == "黑石宝箱" || name == "秘银宝箱" || name == "水晶宝箱" || name == "圣物宝箱" || name == "恶魔宝箱";
}

bool is_hq_item(const std::string& name) { return !hq_names(name).empty(); }

}  // namespace

GoodsDataBase::GoodsDataBase(game::Game& g) : game_(g) { load(); }

void GoodsDataBase::load() {
    goods_data_ = stores::read_game_data(game_, "database/GoodsDataBase.json");
    // A catalogue that is not a list becomes null, and the lookups then answer null or an empty
    // list.
    if (!goods_data_.is_array()) goods_data_ = nullptr;
    hq_data_ = stores::read_game_data(game_, "database/HqDataBase.json");
    if (!hq_data_.is_array()) hq_data_ = nullptr;
}

json GoodsDataBase::getGoodsId(int64_t id) const {
    if (!goods_data_.is_array()) return nullptr;
    for (auto& g : goods_data_) {
        // Returns a copy, so callers may add fields such as num without touching the catalogue.
        // The first match wins.
        if (g.is_object() && same_id(g.value("id", json()), double(id))) return g;
    }
    return nullptr;
}

json GoodsDataBase::getGoods(const std::string& name) const {
    if (!goods_data_.is_array()) return nullptr;
    for (auto& g : goods_data_) {
        if (g.is_object() && util::str(g, "name") == name) return g;
    }
    return nullptr;
}

json GoodsDataBase::getGoodsImg(int64_t id) const {
    json g = getGoodsId(id);
    if (!g.is_object() || !g.contains("img")) return nullptr;
    return g["img"];
}

// The pointers lead into goods_data_ itself and are invalid after the next load().
std::vector<const json*> GoodsDataBase::getGems() const {
    std::vector<const json*> out;
    if (!goods_data_.is_array()) return out;
    for (auto& g : goods_data_) {
        if (g.is_object() && util::str(g, "type") == "宝石") out.push_back(&g);
    }
    return out;
}

// Gives nullopt rather than 0 for an id outside 36 to 49, so the caller can tell an unknown gem
// from a value.
std::optional<double> GoodsDataBase::getGemsBase(int64_t gem_id) {
    switch (gem_id) {
        case 36: return 60;
        case 37: return 220;
        case 38: return 60;
        case 39: return 120;
        case 40: return 22;
        case 41: return 0.2;
        case 42: return 0.2;
        case 43: return 0.1;
        case 44: return 0.1;
        case 45: case 46: case 47: case 48: case 49: return 8;
        default: return std::nullopt;
    }
}

json GoodsDataBase::getHq(const std::string& name) const {
    if (!hq_data_.is_array()) return nullptr;
    for (auto& h : hq_data_) {
        if (h.is_object() && util::str(h, "name") == name) return h;
    }
    return nullptr;
}

void GoodsDataBase::refresh_hero() { stores::refresh_role(game_); }

// Makes one roll and reports it in one of three forms: fragments without a name, a name with 5
// fragments for an artifact already held, or a name with the artifact's record. The artifact is
// added to the hero here, but fragments are only reported and the caller must put them in the bag.
// The item name must pass is_hq_item(), as an empty name list leaves nothing to index.
GoodsDataBase::Roll GoodsDataBase::roll_hq(const std::string& item_name) {
    auto& rnd = game_.platform.random;
    Roll r;
    // Values 0 to 69 of 100 end here, with 3 to 8 fragments.
    if (rnd.randi_mod(100) < 70) {
        r.fragments = 3 + rnd.randi_mod(6);
        return r;
    }
    const auto& names = hq_names(item_name);
    r.name = names[size_t(rnd.randi_mod(int64_t(names.size())))];
    bool held = game_.role && game_.role->get_hq_name(r.name) != nullptr;
    json record = held ? json(nullptr) : getHq(r.name);
    if (!record.is_object()) {
        // Held already (or missing from the catalogue): the roll turns into fragments.
        r.fragments = 5;
        return r;
    }
    // Added at once, so that a later roll in the same bulk use can find it held and turn into
    // fragments.
    if (game_.role) game_.role->add_hq(record);
    r.artifact = std::move(record);
    return r;
}

// Works out and hands over the contents of n boxes of one kind, returning what was given, with num
// as the count. It does not take the boxes from the bag: callers do that first.
json GoodsDataBase::open_boxes(const std::string& box, int64_t n) {
    json gains = json::array();
    if (n <= 0 || !game_.bag) return gains;
    auto& rnd = game_.platform.random;
    double L = 0, A = 0;
    if (const json* role = stores::role_record(game_)) {
        L = util::num(*role, "role_lv");
        A = util::num(*role, "sy");
    }
    // The hero's numbers scale the yield, and fl drops the fraction only after any doubling. For
    // 黑石宝箱 at role_lv 50, b is about 1.43, so 2 * b gives 2 and b gives 1: 17 crystals and 11
    // stones a box, or 51 and 33 for three boxes.
    const double b = L / 35.0, s = A / 3.0;
    auto fl = [](double x) { return int64_t(std::trunc(x)); };

    std::string crystal;
    int64_t crystal_n = 0, stone_n = 0;
    if (box == "黑石宝箱") { crystal = "中等晶石"; crystal_n = 15 + fl(2 * b); stone_n = 10 + fl(b); }
    else if (box == "秘银宝箱") { crystal = "上等晶石"; crystal_n = 25 + fl(2 * b); stone_n = 15 + fl(b); }
    else if (box == "水晶宝箱") { crystal = "完美晶石"; crystal_n = 15 + fl(2 * s); stone_n = 10 + fl(s); }
    else if (box == "圣物宝箱" || box == "恶魔宝箱") { crystal = "完美晶石"; crystal_n = 25 + fl(2 * s); stone_n = 15 + fl(s); }
    else return gains;

    // Draws in the order of the columns: the one kind of 14..19, the whetstones, the bonus.
    const int64_t kind_id = 14 + rnd.randi_mod(6);
    // Also a single draw for the whole call, so all 秘银宝箱 opened together give one whetstone each
    // or two each.
    const int64_t whet_each = box == "秘银宝箱" ? 1 + rnd.randi_mod(2) : 1;
    std::string bonus_name;
    // An id of -1 means the bonus is looked up by bonus_name instead.
    int64_t bonus_id = -1, bonus_n = 0;
    if (box == "黑石宝箱" || box == "秘银宝箱") {
        bonus_id = BOX_BONUS_ID;
        // The bonus is drawn for each box separately: 3 values out of 10 win here, 2 out of 10 for
        // 水晶宝箱, while the last two boxes give one each without a draw.
        for (int64_t i = 0; i < n; ++i) bonus_n += rnd.randi_mod(10) < 3 ? 1 : 0;
    } else if (box == "水晶宝箱") {
        bonus_name = "魂器之魄";
        for (int64_t i = 0; i < n; ++i) bonus_n += rnd.randi_mod(10) < 2 ? 1 : 0;
    } else {
        bonus_name = box == "圣物宝箱" ? "魂器之魄-圣" : "魂器之魄-魔";
        bonus_n = n;
    }

    // Skips goods missing from the catalogue and counts of zero, so the bag and the returned list
    // hold the same gains. goods is a copy, so setting num leaves the catalogue alone.
    auto give = [&](json goods, int64_t count) {
        if (!goods.is_object() || count <= 0) return;
        game_.bag->append_bag(util::whole(goods["id"]), count);
        goods["num"] = count;
        gains.push_back(std::move(goods));
    };
    give(getGoods(crystal), crystal_n * n);
    give(getGoods("强化石"), stone_n * n);
    give(getGoodsId(kind_id), n);
    give(getGoods("磨刀石"), whet_each * n);
    give(bonus_id >= 0 ? getGoodsId(bonus_id) : getGoods(bonus_name), bonus_n);

    game_.broadcast(groups::bag_data::bagDataUpdate);
    if (show_rewards) show_rewards(gains);
    return gains;
}

// Uses one item, chosen by type for titles and by name for the rest. Refusals that return early
// leave the item in the bag and post no save.
void GoodsDataBase::useGoods(const json& goods) {
    if (!goods.is_object() || !game_.bag) return;
    auto* bag = game_.bag.get();
    const int64_t id = util::whole(goods.value("id", json()));
    const std::string name = util::str(goods, "name");
    const std::string type = util::str(goods, "type");

    if (type == "称号") {
        if (!stores::role_record(game_)) return;
        const json& titles = game_.role->ensure_title_list();
        for (auto& t : titles) {
            // Checked before the item is taken, so a title already owned does not cost another
            // one.
            if (same_id(t, double(id))) {
                game_.toast("已拥有此称号！");
                return;
            }
        }
        if (bag->use_from_id(id, 1)) {
            game_.toast("获得称号" + name);
            game_.role->add_title(id);
        }
    } else if (name == "宝石精华") {
        if (open_gem_creation) open_gem_creation();
    } else if (name == "招募合同") {
        const json* camp = game_.camp ? &game_.camp->camp_data() : nullptr;
        if (!camp || !camp->is_object()) {
            game_.toast("请先创建一个营地");
            return;
        }
        // Room is checked before the contract is used up; a full camp keeps it and only shows the
        // message.
        if (util::num(*camp, "max_people") > util::num(*camp, "worker_now")) {
            if (bag->use_from_id(CONTRACT_ID, 1)) {
                game_.camp->recruit_worker();
                game_.camp->save();
                game_.toast("营地人口+1");
            }
        } else {
            game_.toast("营地人口已满，请升级主城提高人口");
        }
    } else if (name == "晶石碎片") {
        // Ten fragments make one draw and the remainder stays: 37 give 3 draws and use up 30. The
        // crystals are drawn first but reach the bag only if the fragments could be taken.
        const int64_t n = util::whole(goods.value("num", json(0))) / 10;
        std::vector<int64_t> drawn;
        for (int64_t i = 0; i < n; ++i) {
            int64_t r = game_.platform.random.randi_mod(1000);
            if (r > 300) drawn.push_back(5);
            else if (r >= 101 && r <= 299) drawn.push_back(6);
            else if (r >= 21 && r <= 99) drawn.push_back(7);
            else if (r >= 6 && r <= 19) drawn.push_back(8);
        }
        if (bag->use_from_id(CRYSTAL_FRAGMENT_ID, 10 * n)) {
            for (int64_t c : drawn) bag->append_bag(c, 1);
        }
    } else if (is_box(name)) {
        if (bag->use_from_id(id, 1)) open_boxes(name, 1);
    } else if (is_hq_item(name)) {
        if (bag->use_from_id(id, 1)) {
            Roll r = roll_hq(name);
            if (r.artifact.is_object()) {
                // The popup refreshes the hero; without one the new artifact still has to count.
                if (show_hq) show_hq(r.artifact);
                else refresh_hero();
                game_.toast("获得魂器【" + r.name + "】");
            } else {
                bag->append_bag(HQ_FRAGMENT_ID, r.fragments);
                if (!r.name.empty()) game_.toast("已拥有魂器【" + r.name + "】，转化成5个碎片");
                else game_.toast("获得魂器碎片 " + std::to_string(r.fragments) + " 个");
            }
        }
    }
    stores::post_save(game_);
    game_.broadcast(groups::bag_data::bagDataUpdate);
}

// Uses up the whole stack of a box or 魂器之魄 item at once; other goods are ignored.
void GoodsDataBase::useGoodsAll(const json& goods) {
    if (!goods.is_object() || !game_.bag) return;
    const std::string name = util::str(goods, "name");
    if (!is_box(name) && !is_hq_item(name)) return;
    // The number actually removed decides how many are opened, not the num in the record passed
    // in.
    const int64_t n = game_.bag->remove_bag_id(util::whole(goods.value("id", json())));
    if (n <= 0) return;  // nothing held: nothing opened, nothing to save
    if (is_box(name)) {
        open_boxes(name, n);
    } else {
        // Fragments from all rolls are summed and given once. Rolls of 4 fragments, an artifact
        // already held and a new artifact give 9 fragments and one artifact, shown as two rows.
        int64_t fragments = 0;
        json list = json::array();
        for (int64_t i = 0; i < n; ++i) {
            Roll r = roll_hq(name);
            if (r.artifact.is_object()) {
                list.push_back(json{{"name", "魂器【" + r.name + "】"}, {"num", 1},
                                    {"img", r.artifact.value("img", json(""))}, {"quality", "传说"}});
            } else {
                fragments += r.fragments;
            }
        }
        if (fragments > 0) {
            game_.bag->append_bag(HQ_FRAGMENT_ID, fragments);
            // The record is needed only for the popup row; the fragments are in the bag even when
            // the catalogue lacks it.
            json frag = getGoods("魂器碎片");
            if (frag.is_object()) {
                frag["num"] = fragments;
                list.insert(list.begin(), std::move(frag));
            }
        }
        // One refresh after the last roll covers every artifact that roll_hq() added.
        refresh_hero();
        if (!list.empty() && show_rewards) show_rewards(list);
    }
    stores::post_save(game_);
    game_.broadcast(groups::bag_data::bagDataUpdate);
}
