#pragma once
// The battlefield's and the hero's view of the real stores, and the battle column of the main
// scene (background, walking panel, battlefield, hero) built on them.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "asset/script/moster/BattleEnv.h"
#include "asset/script/player/HeroEnv.h"
#include "engine/Node.h"
#include "asset/script/player/StoreHeroEnv.h"

namespace game { class Game; }
namespace hero { class Player; }
class Land;
class WalkEvent;
class MainBackground;

class RoleAttrPipeline;

// The role store's attribute pipeline and battle copies, as the battle column reads them.
class RoleCombat {
public:
    explicit RoleCombat(game::Game& g);
    ~RoleCombat();
    RoleAttrPipeline& pipe();
    // Recomputes the attributes from the role record and makes a new battle copy (not during a fight).
    void refresh();
    void reload_atk_attr();

private:
    game::Game& g_;
};

class GameBattleEnv : public BattleEnv {
public:
    explicit GameBattleEnv(game::Game& g);
    game::Game& g;
    std::shared_ptr<RoleCombat> combat;

    eng::SceneTree& tree() override;
    plat::Random& random() override;
    void toast(const std::string& text) override;
    const json& role() override;
    const json& map() override;
    const json& map_rows() override;
    const json& cards() override;
    const json& settings() override;
    bool auto_fight() override;
    bool sy_auto() override;
    std::optional<json> find_moster(const std::string& name) override;
    std::string goods_name(int64_t id) override;
    json goods_record(const json& id_or_name) override;
    eng::SpriteFrames sprite_frames(const std::string& set) override;
    double luck() override;
    double role_power() override;
    double atk_speed() override;
    attrs::BattleAttr& battle_attr() override;
    attrs::BuffMap& battle_buff() override;
    attrs::SetCounts sets() override;
    std::optional<double> weaken_skill_value() override;
    WalkStatus walk_status() override;
    void set_walk_status(WalkStatus s) override;
    void add_exp(double amount) override;
    void add_gold(const std::string& currency, double amount) override;
    void add_adv_exp(double amount) override;
    void append_bag(int64_t id, int64_t count) override;
    void grant(const reward::Grant& g) override;
    std::optional<json> create_equ(const std::string& prefix, const std::string& quality) override;
    bool has_equipment_generator() const;
    void add_strength(double n) override;
    void mark_fb_over(const std::string& name) override;
    void count_kill() override;
    void advance_dark_map() override;
    void count_abyss_layer() override;
    void post_save() override;
    void save_map() override;
    void add_distance(double d) override;
    void set_distance(double d) override;
    std::optional<MapClear> clear_level() override;
    void show_win_box(const json& reward, bool battle) override;
    void title_show(const std::string& text) override;
    eng::Node2D* hero() override;
    bool hero_is_atk() override;
    bool hero_in_fb() override;
    World hero_world() override;
    void set_hero_world(World w) override;
    std::string hero_anim() override;
    void hero_hurt_over() override;
    void set_hero_in_fb(bool on) override;
    void set_hero_atk(bool on) override;
    void clear_hero_load_skill() override;
    const json& now_fb() override;
    void reload_atk_attr_with_debuff(const json& debuff) override;
    attrs::CombatAttr derived_attr() override;
    const attrs::BuffMap& derived_buff() override;
    std::optional<json> create_equ_tz(const std::string& set, const std::string& quality, int64_t bonus,
                                      const json& discard, int64_t fb_id) override;
    const json* soul_trial_data() override;
    bool can_rebirth_soul_trial() override;
    json grant_soul_trial_reward() override;
    int64_t world_boss_today_remaining(const json& key) override;
    bool consume_world_boss_challenge(const json& key) override;
    int64_t consume_world_boss_challenges(const json& key, double count) override;
    bool has_world_boss_first_clear(const json& key) override;
    void mark_world_boss_first_clear(const json& key) override;
    json goods_by_name(const std::string& name) override;
    void show_goods(const json& list) override;
    void open_fb_broad() override;
    // The goods reveal of an abyss box; unset: the shared goods popup over the main scene.
    std::function<void(const json& list)> goods_show;

    // The reward box of a lord kill. Unset: the reward is granted at once and, as the box's
    // button or the boss_check setting would, the journey moves on (next_land).
    std::function<void(const json& reward, bool battle)> win_box;
    std::function<void(const std::string&)> title_banner;
    uint64_t win_boxes = 0;
    // Grants a reward dictionary as the reward box does (exp, gold, dims, adv, skill, goods by name).
    void grant_reward(const json& reward);

private:
    hero::Player* player();
    std::map<std::string, eng::SpriteFrames> frames_;
    json empty_list_ = json::array();
    json empty_obj_ = json::object();
    json null_ = nullptr;
    attrs::BattleAttr no_attr_;
    attrs::BuffMap no_buff_;
};

// The hero's world on the battlefield: the stores, beside the battle column's combat state.
class GameHeroEnv : public hero::StoreHeroEnv {
public:
    GameHeroEnv(game::Game& g, std::shared_ptr<RoleCombat> combat);
    std::shared_ptr<RoleCombat> combat;
};

// The battle column: background, walking panel with the battlefield and the hero.
struct BattleColumn {
    MainBackground* background = nullptr;
    WalkEvent* walk = nullptr;
    Land* land = nullptr;
    hero::Player* player = nullptr;
};
// Builds it under `parent`; the environments must outlive the nodes.
BattleColumn build_battle_column(eng::Node* parent, GameBattleEnv& env, GameHeroEnv& hero_env);

// The battle column with its environments, as one node of the main scene.
class BattleColumnNode : public eng::Node2D {
public:
    explicit BattleColumnNode(game::Game& g);
    ~BattleColumnNode() override;
    GameBattleEnv battle_env;
    GameHeroEnv hero_env;
    BattleColumn column;
};
