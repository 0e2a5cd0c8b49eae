/*
 * Holds the state the battlefield code reads and changes through BattleEnv, so a test can set a
 * field before a step and check it afterwards. Getters hand back these members directly, while the
 * mutating methods write to role_rec and map_rec, add to a log or raise a counter. Rewards meet in
 * the grants vector as short texts, so their order across kinds can be checked. The hero's side is
 * a few flags and a status that a hero node and the battlefield both change, linked by hero_ref
 * and the on_hurt_over hook.
 */
#pragma once
// Store and hero double for the battlefield tests: plain records, a log of every grant.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "asset/script/moster/BattleEnv.h"
#include "engine/SceneTree.h"
#include "platform/Platform.h"
#include "util/Json.h"

// Members are public and several getters return references to them, so a test's edit to role_rec,
// map_rec or battle is seen at once by code that reads through the reference.
struct FakeEnv : BattleEnv {
    eng::SceneTree t;
    plat::Random rng;
    json role_rec = json::object(), map_rec = json::object(), rows = json::array(), card_rows = json::array(),
         setting = json::object();
    json catalogue = json::array();
    // Read by goods_name and, through it, goods_record. Ids not listed here count as unknown;
    // goods_by_name searches the separate goods_rows instead.
    std::map<int64_t, std::string> goods_names{{1, "铁块"}, {2, "金块"}, {3, "木材"}, {4, "石块"}, {5, "劣等晶石"},
                                               {6, "中等晶石"}, {7, "上等晶石"}, {8, "完美晶石"}, {35, "宝石精华"},
                                               {53, "领悟之石"}, {54, "暗黑碎片"}};
    bool fight_auto = false, abyss_auto = false;
    double luck_v = 0, power = 0, speed_v = 0;
    attrs::BattleAttr battle;
    // battle and buff are returned by mutable reference, so callers can change them in place. The
    // derived and derived_buffs pair further down is handed out as a copy and a const reference.
    attrs::BuffMap buff;
    // Raw list that sets() counts afresh on every call, so changing it takes effect at the next
    // call.
    std::vector<std::string> tz;
    std::optional<double> weaken;
    WalkStatus status = WalkStatus::WALK;
    std::vector<std::string> toasts, grants;
    json bag = json::array();
    // save_map raises both map_saves and saves, while post_save raises only saves. One map save
    // plus one plain save therefore reads saves 2, map_saves 1.
    int saves = 0, map_saves = 0, equ_made = 0;
    bool bag_full = false;
    std::vector<json> win_boxes;
    std::vector<std::string> titles;
    // Filled in by the hero node when it becomes ready; hero() resolves it to a Node2D at each
    // call.
    eng::NodeRef hero_ref;
    bool is_atk = false, in_fb = false;
    World world = World::NOR;
    std::string anim = "run";
    // Optional hook run at the end of hero_hurt_over; an empty function is skipped.
    std::function<void()> on_hurt_over;

    FakeEnv() {
        // A fixed seed makes the random draws repeat from run to run, so tests may rely on their
        // results.
        rng.seed(1);
        role_rec = {{"mode", 1}, {"dark_map", 1}, {"dark_map_max", 1}, {"sy", 0}, {"strength", 100},
                    {"role_lv", 1}, {"ach", {{"ach_count", {{"kill_count", 0}}}}}};
        map_rec = {{"local_id", 1}, {"local_lv", 1}, {"local_distance", 0}, {"lucky", 0},
                   {"map_lock", json::array()}};
        json first = json::array({0, -1, -1});
        // map_lock ends up with ten rows of three: the first starts with 0, and the nine added by
        // the loop hold only -1.
        map_rec["map_lock"].push_back(first);
        for (int i = 0; i < 9; ++i) map_rec["map_lock"].push_back(json::array({-1, -1, -1}));
        setting = {{"speed", true}, {"num_show", true}, {"boss_check", false}};
    }

    eng::SceneTree& tree() override { return t; }
    plat::Random& random() override { return rng; }
    void toast(const std::string& s) override { toasts.push_back(s); }
    const json& role() override { return role_rec; }
    const json& map() override { return map_rec; }
    const json& map_rows() override { return rows; }
    const json& cards() override { return card_rows; }
    const json& settings() override { return setting; }
    bool auto_fight() override { return fight_auto; }
    bool sy_auto() override { return abyss_auto; }
    // Returns a copy of the first catalogue entry with this name, so later changes to the result
    // leave the catalogue as it was. No match gives nullopt.
    std::optional<json> find_moster(const std::string& name) override {
        for (const auto& m : catalogue)
            if (util::str(m, "name") == name) return m;
        return std::nullopt;
    }
    std::string goods_name(int64_t id) override {
        auto it = goods_names.find(id);
        return it == goods_names.end() ? "" : it->second;
    }
    // Null stands for both a key that is not a number and an id without a name. Key 2 gives id 2
    // with the name 金块, while key 25 gives null because that id is only in goods_rows.
    json goods_record(const json& key) override {
        if (!key.is_number()) return nullptr;
        const std::string name = goods_name(util::whole(key));
        return name.empty() ? json(nullptr) : json{{"id", util::whole(key)}, {"name", name}};
    }
    // Every set name gets these same animations. At the given rates a run cycle lasts 6 / 10 = 0.6
    // s, an attack cycle 6 / 6 = 1 s, and die plays once in 6 / 12 = 0.5 s.
    std::string anims = R"({"size": [96, 96], "anims": {"run": {"frames": 6, "fps": 10, "loop": true},
        "atk": {"frames": 6, "fps": 6, "loop": true}, "idle": {"frames": 4, "fps": 8, "loop": true},
        "die": {"frames": 6, "fps": 12, "loop": false}}})";
    eng::SpriteFrames sprite_frames(const std::string& set) override { return eng::SpriteFrames::from_json(set, anims); }
    double luck() override { return luck_v; }
    double role_power() override { return power; }
    double atk_speed() override { return speed_v; }
    attrs::BattleAttr& battle_attr() override { return battle; }
    attrs::BuffMap& battle_buff() override { return buff; }
    attrs::SetCounts sets() override { return attrs::SetCounts::from_list(tz); }
    std::optional<double> weaken_skill_value() override { return weaken; }
    WalkStatus walk_status() override { return status; }
    void set_walk_status(WalkStatus s) override { status = s; }
    void add_exp(double a) override { grants.push_back("exp " + util::number_text(a)); }
    void add_gold(const std::string& c, double a) override { grants.push_back(c + " " + util::number_text(a)); }
    void add_adv_exp(double a) override { grants.push_back("adv " + util::number_text(a)); }
    // Most kinds go through the same methods the battlefield can call directly, so both routes
    // leave the same text in grants. A skill grant is only logged, with no other state changed.
    void grant(const reward::Grant& g) override {
        switch (g.kind) {
            case reward::Kind::exp: add_exp(g.amount); break;
            case reward::Kind::gold: add_gold("绿宝石", g.amount); break;
            case reward::Kind::dims: add_gold("红宝石", g.amount); break;
            case reward::Kind::adv: add_adv_exp(g.amount); break;
            case reward::Kind::skill: grants.push_back("skill " + util::number_text(g.amount)); break;
            // The cast drops any fraction: an amount of 2.9 puts 2 in the bag.
            case reward::Kind::goods: append_bag(g.goods_id, static_cast<int64_t>(g.amount)); break;
        }
    }
    // Each call adds its own [id, n] pair; equal ids are not merged, so two grants of one item
    // give two entries.
    void append_bag(int64_t id, int64_t n) override {
        grants.push_back("bag " + std::to_string(id) + " " + std::to_string(n));
        bag.push_back(json::array({id, n}));
    }
    // The attempt is logged before bag_full is looked at. A refused piece therefore still appears
    // in grants, but does not raise equ_made and returns nullopt.
    std::optional<json> create_equ(const std::string& prefix, const std::string& quality) override {
        grants.push_back("equ " + prefix + " " + quality);
        if (bag_full) return std::nullopt;
        ++equ_made;
        return json{{"name", prefix + "武器"}, {"quality", quality}};
    }
    // The role store's battle changes, on role_rec.
    void add_strength(double n) override { role_rec["strength"] = util::num(role_rec, "strength") + n; }
    // An empty name returns before role_rec is touched, so it does not even create the fb_over
    // key. Otherwise a missing or non-array value becomes an array, and a name already in it is
    // not added twice.
    void mark_fb_over(const std::string& name) override {
        if (name.empty()) return;
        json& over = role_rec["fb_over"];
        if (!over.is_array()) over = json::array();
        if (std::find(over.begin(), over.end(), json(name)) == over.end()) over.push_back(name);
    }
    // Rebuilds ach and ach_count as objects when they are missing or of another type, so a test
    // may replace role_rec with a sparse record and still count from 0.
    void count_kill() override {
        json& ach = role_rec["ach"];
        if (!ach.is_object()) ach = json::object();
        json& cnt = ach["ach_count"];
        if (!cnt.is_object()) cnt = json::object();
        cnt["kill_count"] = util::num(cnt, "kill_count") + 1;
    }
    // The current map jumps to the new maximum, wherever it stood: with dark_map 1 and
    // dark_map_max 3, both become 4. A missing maximum counts as 1.
    void advance_dark_map() override {
        role_rec["dark_map_max"] = util::num(role_rec, "dark_map_max", 1) + 1;
        role_rec["dark_map"] = role_rec["dark_map_max"];
    }
    void count_abyss_layer() override { role_rec["sy"] = util::num(role_rec, "sy") + 1; }
    void post_save() override { ++saves; }
    void save_map() override { ++map_saves; ++saves; }
    // Does nothing unless map_rec is an object, so a test can set it to null to stand for no
    // loaded map.
    void add_distance(double d) override {
        if (map_rec.is_object()) map_rec["local_distance"] = util::num(map_rec, "local_distance") + d;
    }
    void set_distance(double d) override {
        if (map_rec.is_object()) map_rec["local_distance"] = d;
    }
    // Uses the store's own clearing rule on map_rec rather than a copy of it here.
    std::optional<MapClear> clear_level() override { return MapDataBase::clear_level_of(map_rec); }
    void show_win_box(const json& r, bool) override { win_boxes.push_back(r); }
    void title_show(const std::string& s) override { titles.push_back(s); }
    eng::Node2D* hero() override { return hero_ref.as<eng::Node2D>(); }
    bool hero_is_atk() override { return is_atk; }
    bool hero_in_fb() override { return in_fb; }
    World hero_world() override { return world; }
    void set_hero_world(World w) override { world = w; }
    std::string hero_anim() override { return anim; }
    // The flag and status are already reset when the hook runs, so the hook sees a walking hero
    // that is no longer attacking.
    void hero_hurt_over() override {
        is_atk = false;
        status = WalkStatus::WALK;
        if (on_hurt_over) on_hurt_over();
    }

    // ---- modes ----
    json fb = json();
    attrs::CombatAttr derived;
    attrs::BuffMap derived_buffs;
    std::vector<json> debuffs_applied;
    int fb_boards = 0, load_skill_clears = 0;
    // Starts true and is turned off by clear_hero_load_skill; load_skill_clears tells how many
    // times that was asked, which the flag alone cannot show.
    bool load_skill = true;
    bool equ_tz_refused = false;
    json soul = json();  // soul trial record; null: none
    bool rebirth_due = false;
    std::map<std::string, int64_t> boss_used;
    std::vector<std::string> first_clears;
    std::vector<json> reveals;
    json goods_rows = json::array({json{{"id", 25}, {"name", "水晶宝箱"}}, json{{"id", 26}, {"name", "圣物宝箱"}},
                                   json{{"id", 27}, {"name", "恶魔宝箱"}}});
    // Lets numeric and string boss keys index the same maps: strings stay as they are, and other
    // values go through number_text.
    static std::string key_text(const json& k) { return k.is_string() ? k.get<std::string>() : util::number_text(util::num(k)); }

    void set_hero_in_fb(bool on) override { in_fb = on; }
    void set_hero_atk(bool on) override { is_atk = on; }
    void clear_hero_load_skill() override { load_skill = false; ++load_skill_clears; }
    const json& now_fb() override { return fb; }
    void reload_atk_attr_with_debuff(const json& d) override { debuffs_applied.push_back(d); }
    attrs::CombatAttr derived_attr() override { return derived; }
    const attrs::BuffMap& derived_buff() override { return derived_buffs; }
    // Like create_equ, it logs first and only then refuses, here on equ_tz_refused. The json
    // parameter is ignored.
    std::optional<json> create_equ_tz(const std::string& set, const std::string& quality, int64_t bonus,
                                      const json&, int64_t id) override {
        grants.push_back("tz " + set + " " + quality + " " + std::to_string(bonus) + " " + std::to_string(id));
        if (equ_tz_refused) return std::nullopt;
        return json{{"name", set + " - 白金级"}};
    }
    // Points into soul itself, so a caller holding the pointer sees the changes made by
    // grant_soul_trial_reward. Anything but an object gives a null pointer.
    const json* soul_trial_data() override { return soul.is_object() ? &soul : nullptr; }
    bool can_rebirth_soul_trial() override { return rebirth_due; }
    // The result carries the layer just cleared, while the record moves on to the next: from layer
    // 1 it returns layer 1 and leaves soul at layer 2, with one more point.
    json grant_soul_trial_reward() override {
        double layer = util::num(soul, "layer", 1);
        soul["layer"] = layer + 1;
        soul["point"] = util::num(soul, "point") + 1;
        return json{{"ok", true}, {"reward", 1}, {"essence", 2}, {"layer", layer}};
    }
    // Each boss key has its own allowance of 10. Looking up a new key inserts it with 0 used, so
    // even this query adds an entry to boss_used.
    int64_t world_boss_today_remaining(const json& k) override { return std::max<int64_t>(0, 10 - boss_used[key_text(k)]); }
    bool consume_world_boss_challenge(const json& k) override {
        if (world_boss_today_remaining(k) <= 0) return false;
        ++boss_used[key_text(k)];
        return true;
    }
    // Takes as many as are left and returns that number: asking for 5 with 8 already used returns
    // 2 and brings the count to 10. A negative n takes nothing.
    int64_t consume_world_boss_challenges(const json& k, double n) override {
        int64_t c = std::min<int64_t>(static_cast<int64_t>(n), world_boss_today_remaining(k));
        if (c < 0) c = 0;
        boss_used[key_text(k)] += c;
        return c;
    }
    bool has_world_boss_first_clear(const json& k) override {
        return std::find(first_clears.begin(), first_clears.end(), key_text(k)) != first_clears.end();
    }
    // The check keeps first_clears free of duplicates, so its size is the number of different
    // bosses cleared.
    void mark_world_boss_first_clear(const json& k) override {
        if (!has_world_boss_first_clear(k)) first_clears.push_back(key_text(k));
    }
    json goods_by_name(const std::string& name) override {
        for (const auto& g : goods_rows)
            if (util::str(g, "name") == name) return g;
        return nullptr;
    }
    void show_goods(const json& list) override { reveals.push_back(list); }
    void open_fb_broad() override { ++fb_boards; }

    // The monster starts at full health, since hp fills both max_hp and hp. Its item list is
    // empty, so only the exp, gold and adv values are set as rewards.
    static json moster(const std::string& name, const std::string& quality, double hp, double atk, double def,
                       double speed, double exp = 10, double gold = 5) {
        return json{{"name", name},
                    {"quality", quality},
                    {"attr", {{"max_hp", hp}, {"hp", hp}, {"atk", atk}, {"def", def}, {"speed", speed}}},
                    {"goods", {{"exp", exp}, {"gold", gold}, {"adv", 1}, {"goods", json::array()}}},
                    {"anim", "goblin"},
                    {"node", {{"pos_x", 0}, {"pos_y", 0}, {"size", 1}, {"is_flip", false}, {"title_y", -60}}}};
    }
};
