/*
 * Joins the battle code to the game's stores. GameBattleEnv answers the battlefield's questions
 * from the role, bag, map and other stores and passes its changes back to them, while GameHeroEnv
 * serves the hero; both hold the same RoleCombat. build_battle_column() hangs background, walk,
 * land and hero on these environments. BattleColumnNode owns the environments and has to outlast
 * the nodes that refer to them.
 */
#include "asset/main/GameEnv.h"

#include "asset/YsAsset/FbBroad.h"
#include "asset/main/Groups.h"
#include "asset/main/Land.h"
#include "asset/main/MainBackground.h"
#include "asset/main/WalkEvent.h"
#include "asset/script/bag/GoodsShow.h"
#include "asset/script/player/Player.h"
#include "database/BagDataBase.h"
#include "database/CardDataBase.h"
#include "database/FireFbDataBase.h"
#include "database/GoodsDataBase.h"
#include "database/Groups.h"
#include "database/MapDataBase.h"
#include "database/MosterDataBase.h"
#include "database/RoleDataBase.h"
#include "database/RoleDataBase_attr.h"
#include "database/StoreSupport.h"
#include "database/SettingDataBase.h"
#include "database/SkillDataBase.h"
#include "database/SqLiteDataBase.h"
#include "engine/AnimatedSprite.h"
#include "game/Game.h"
#include "util/EquUtils.h"

#include "util/Json.h"
#include "util/Utils.h"

using json = nlohmann::ordered_json;


// ---- the role store's pipeline -----------------------------------------------------------------

RoleCombat::RoleCombat(game::Game& g) : g_(g) {}
RoleCombat::~RoleCombat() = default;

// Hands out the role store itself as the pipeline, not a copy, so whatever is written through the
// reference changes the store.
RoleAttrPipeline& RoleCombat::pipe() { return *g_.role; }
void RoleCombat::refresh() { g_.role->refresh(); }
void RoleCombat::reload_atk_attr() { g_.role->reload_atk_attr(); }

// ---- battlefield side -------------------------------------------------------------------------

GameBattleEnv::GameBattleEnv(game::Game& game) : g(game), combat(std::make_shared<RoleCombat>(game)) {}

eng::SceneTree& GameBattleEnv::tree() { return g.tree; }
plat::Random& GameBattleEnv::random() { return g.platform.random; }
void GameBattleEnv::toast(const std::string& text) { g.toast(text); }
const json& GameBattleEnv::role() { return g.role->role_data(); }
void GameBattleEnv::add_strength(double n) { g.role->add_strength(n); }
void GameBattleEnv::mark_fb_over(const std::string& name) { g.role->mark_fb_over(name); }
void GameBattleEnv::count_kill() { g.role->count_kill(); }
void GameBattleEnv::advance_dark_map() { g.role->advance_dark_map(); }
void GameBattleEnv::count_abyss_layer() { g.role->count_abyss_layer(); }
const json& GameBattleEnv::map() { return g.maps->map_data(); }
// Data that is not an array is replaced by empty_list_. That is a member because the function
// returns a reference, which must not point to a temporary; cards() does the same.
const json& GameBattleEnv::map_rows() { return g.maps->base_data().is_array() ? g.maps->base_data() : empty_list_; }
const json& GameBattleEnv::cards() { return g.cards->card_data().is_array() ? g.cards->card_data() : empty_list_; }
const json& GameBattleEnv::settings() { return g.settings->setting_data(); }
bool GameBattleEnv::auto_fight() { return g.settings->auto_fight(); }
bool GameBattleEnv::sy_auto() { return g.settings->sy_auto(); }

// Anything but an object counts as not found, so callers test the optional and need not look at
// the JSON type.
std::optional<json> GameBattleEnv::find_moster(const std::string& name) {
    json m = g.monsters->findMoster(name);
    if (!m.is_object()) return std::nullopt;
    return m;
}

std::string GameBattleEnv::goods_name(int64_t id) { return util::str(g.goods->getGoodsId(id), "name"); }
json GameBattleEnv::goods_record(const json& id_or_name) { return reward::catalogue_of(*g.goods)(id_or_name); }

// Each set is loaded on its first request and kept in frames_, so later calls for the same name do
// not go to the resource folder again.
eng::SpriteFrames GameBattleEnv::sprite_frames(const std::string& set) {
    auto it = frames_.find(set);
    if (it == frames_.end()) it = frames_.emplace(set, eng::SpriteFrames::load(g.platform.paths.res_root(), set)).first;
    return it->second;
}

// Luck is the sixth attribute. Before the list is filled that far, the answer is 0.
double GameBattleEnv::luck() {
    const auto& a = combat->pipe().role_attr;
    return a.size() > 5 ? a[5] : 0.0;
}
double GameBattleEnv::role_power() { return static_cast<double>(combat->pipe().role_pwoer); }
// role_atk_attr may be unset, and the speed is then 0. A caller that divides by it has to allow
// for that.
double GameBattleEnv::atk_speed() {
    const auto& r = combat->pipe().role_atk_attr;
    return r ? r->speed : 0.0;
}
// A reference into the pipeline, as battle_buff() is, so changes made during a fight stay there.
// derived_attr() below returns a copy instead.
attrs::BattleAttr& GameBattleEnv::battle_attr() { return combat->pipe().role_in_atk_attr; }
attrs::BuffMap& GameBattleEnv::battle_buff() { return combat->pipe().role_in_atk_buff; }
attrs::SetCounts GameBattleEnv::sets() { return combat->pipe().hit.sets; }

// Gives a value only for job 0 with the skill 攻击削弱 in use and at least two entries in json_array.
// The second entry is the value: [3, 0.2] gives 0.2.
std::optional<double> GameBattleEnv::weaken_skill_value() {
    if (combat->pipe().hit.job != 0) return std::nullopt;
    const json* s = g.skills->findSkill_Role_in_atk("攻击削弱");
    if (!s || !s->is_object() || !s->value("is_use", false)) return std::nullopt;
    // The key is tested first because the const operator[] must not be used on a missing one. The
    // conditional yields a new json, which the const reference keeps alive to the end of the
    // function.
    const json& arr = s->contains("json_array") ? (*s)["json_array"] : json();
    if (!arr.is_array() || arr.size() < 2) return std::nullopt;
    return util::num(arr[1]);
}

// A plain cast in both directions, so the WalkStatus values must stay equal to the whole numbers
// the role store uses.
WalkStatus GameBattleEnv::walk_status() { return static_cast<WalkStatus>(g.role->walk_status()); }
void GameBattleEnv::set_walk_status(WalkStatus s) { g.role->set_walk_status(static_cast<int>(s)); }
void GameBattleEnv::add_exp(double a) { g.role->addExp(a); }
void GameBattleEnv::add_gold(const std::string& c, double a) { g.role->addGold(c, a); }
void GameBattleEnv::add_adv_exp(double a) { g.role->addAdvExp(a); }
void GameBattleEnv::append_bag(int64_t id, int64_t n) { g.bag->append_bag(id, n); }
void GameBattleEnv::grant(const reward::Grant& gr) { reward::grant(*g.role, *g.bag, gr); }

// Nothing comes back either when there is no generator or when it made no object.
// has_equipment_generator() tells the two apart.
std::optional<json> GameBattleEnv::create_equ(const std::string& prefix, const std::string& quality) {
    json item = g.equ ? g.equ->createEqu(prefix, quality) : json(nullptr);
    if (!item.is_object()) return std::nullopt;
    return item;
}

bool GameBattleEnv::has_equipment_generator() const { return g.equ != nullptr; }

void GameBattleEnv::post_save() { g.sqlite->post(); }
void GameBattleEnv::save_map() { g.maps->save(); }
void GameBattleEnv::add_distance(double d) { g.maps->add_distance(d); }
void GameBattleEnv::set_distance(double d) { g.maps->set_distance(d); }
std::optional<MapClear> GameBattleEnv::clear_level() { return g.maps->clear_level(); }

// Reads the reward into lines and hands out every grant before telling anyone. Two lines of three
// grants make six grants but one broadcast of each kind and one save. A reward that is not an
// object does nothing, not even a save.
void GameBattleEnv::grant_reward(const json& reward) {
    if (!reward.is_object()) return;
    for (const reward::Line& line : reward::read(reward, reward::catalogue_of(*g.goods)))
        for (const reward::Grant& gr : line.grants) grant(gr);
    g.broadcast(groups::role_data::roleDataUpdate);
    g.broadcast(groups::bag_data::bagDataUpdate);
    g.sqlite->post();
}

// With a win_box callback set, the reward and the battle flag go to it, and nothing is granted or
// broadcast here. Without one the reward is granted at once and, after a battle, next_land is sent
// so that the walk can go on. win_boxes counts the calls in both cases.
void GameBattleEnv::show_win_box(const json& reward, bool battle) {
    ++win_boxes;
    if (win_box) {
        win_box(reward, battle);
        return;
    }
    grant_reward(reward);
    if (battle) g.broadcast(groups::walk_event::next_land);
}

void GameBattleEnv::title_show(const std::string& text) {
    if (title_banner) title_banner(text);
}

// Looked up in the role store on each call and null when there is no hero. The functions below
// therefore check it: questions get a neutral answer such as false or World::NOR, and setters do
// nothing.
hero::Player* GameBattleEnv::player() { return g.role->_player.as<hero::Player>(); }
eng::Node2D* GameBattleEnv::hero() { return player(); }
bool GameBattleEnv::hero_is_atk() { return player() && player()->is_atk; }
bool GameBattleEnv::hero_in_fb() { return player() && player()->is_in_fb; }
World GameBattleEnv::hero_world() { return player() ? static_cast<World>(player()->world_mode) : World::NOR; }
void GameBattleEnv::set_hero_world(World w) {
    if (player()) player()->set_world_mode(static_cast<int>(w));
}
// Needs both the hero and its sprite; lacking either, the name is empty.
std::string GameBattleEnv::hero_anim() {
    hero::Player* p = player();
    return p && p->sprite ? p->sprite->animation() : "";
}
void GameBattleEnv::hero_hurt_over() {
    if (player()) player()->hurt_over();
}

void GameBattleEnv::set_hero_in_fb(bool on) {
    if (player()) player()->is_in_fb = on;
}
void GameBattleEnv::set_hero_atk(bool on) {
    if (player()) player()->is_atk = on;
}
void GameBattleEnv::clear_hero_load_skill() {
    if (player()) player()->is_load_skill = false;
}
const json& GameBattleEnv::now_fb() { return g.fb->now_fb(); }
void GameBattleEnv::reload_atk_attr_with_debuff(const json& debuff) { g.role->reload_atk_attr_with_debuff(debuff); }
// Before the attributes have been derived this gives a default CombatAttr, so the caller always
// gets a whole record.
attrs::CombatAttr GameBattleEnv::derived_attr() {
    const auto& r = combat->pipe().role_atk_attr;
    return r ? *r : attrs::CombatAttr{};
}
const attrs::BuffMap& GameBattleEnv::derived_buff() { return combat->pipe().role_buff; }

std::optional<json> GameBattleEnv::create_equ_tz(const std::string& set, const std::string& quality, int64_t bonus,
                                                 const json& discard, int64_t fb_id) {
    if (!g.equ) return std::nullopt;
    json item = g.equ->createEqu_tz(set, quality, bonus, discard, fb_id);
    if (!item.is_object()) return std::nullopt;
    return item;
}

const json* GameBattleEnv::soul_trial_data() { return g.role->get_soul_trial_data(); }
bool GameBattleEnv::can_rebirth_soul_trial() { return g.role->can_rebirth_soul_trial(); }
json GameBattleEnv::grant_soul_trial_reward() { return g.role->grant_soul_trial_reward(); }
int64_t GameBattleEnv::world_boss_today_remaining(const json& key) { return g.role->get_world_boss_today_remaining(key); }
bool GameBattleEnv::consume_world_boss_challenge(const json& key) { return g.role->consume_world_boss_challenge(key); }
int64_t GameBattleEnv::consume_world_boss_challenges(const json& key, double count) {
    return g.role->consume_world_boss_challenges(key, count);
}
bool GameBattleEnv::has_world_boss_first_clear(const json& key) { return g.role->has_world_boss_first_clear(key); }
void GameBattleEnv::mark_world_boss_first_clear(const json& key) { g.role->mark_world_boss_first_clear(key); }
json GameBattleEnv::goods_by_name(const std::string& name) { return g.goods->getGoods(name); }
// Only displays the list and grants nothing. The callback has priority; without it the goods are
// shown on the tree's root, and with no root nothing happens.
void GameBattleEnv::show_goods(const json& list) {
    if (goods_show) goods_show(list);
    else if (g.tree.root()) bag::GoodsShow::goodsShow(g, *g.tree.root(), list);
}
void GameBattleEnv::open_fb_broad() {
    // Prefers MainScene as the parent and falls back to the root. Without a root no FbBroad is
    // made.
    eng::Node* parent = g.tree.root() ? g.tree.root()->find_node("MainScene") : nullptr;
    if (!parent) parent = g.tree.root();
    if (!parent) return;
    parent->add_child(std::make_unique<FbBroad>(g));
}

// ---- hero side ----------------------------------------------------------------------------------

GameHeroEnv::GameHeroEnv(game::Game& g, std::shared_ptr<RoleCombat> c)
    : hero::StoreHeroEnv(g), combat(std::move(c)) {}


// ---- the battle column --------------------------------------------------------------------------

BattleColumn build_battle_column(eng::Node* parent, GameBattleEnv& env, GameHeroEnv& hero_env) {
    // The hero goes into the land, the land into the walk, and the walk into the parent last, so
    // the branch is complete when it is attached. Each add_child() takes over ownership, which is
    // why the pointers in the result are taken from its return value.
    BattleColumn c;
    c.background = parent->make_child<MainBackground>(env);
    auto walk = std::make_unique<WalkEvent>(env);
    auto land = std::make_unique<Land>(env);
    land->position = {0, 745};  // the ground line
    auto player = std::make_unique<hero::Player>(hero_env);
    player->position = {100, 0};
    c.player = static_cast<hero::Player*>(land->add_child(std::move(player)));
    c.land = static_cast<Land*>(walk->add_child(std::move(land)));
    c.walk = static_cast<WalkEvent*>(parent->add_child(std::move(walk)));
    return c;
}

BattleColumnNode::BattleColumnNode(game::Game& g)
    : eng::Node2D("BattleColumn"), battle_env(g), hero_env(g, battle_env.combat) {
    // Runs once both environments exist, since the nodes are built on references to them. hero_env
    // takes combat from battle_env, so battle_env must be declared first: members are initialised
    // in the order of declaration.
    column = build_battle_column(this, battle_env, hero_env);
}

// Members are destroyed before the base class, so children left for the base to delete would
// outlive battle_env and hero_env.
BattleColumnNode::~BattleColumnNode() {
    // The nodes read the environments until they go: take them down first.
    while (!children().empty()) remove_child(children().back().get());
}
