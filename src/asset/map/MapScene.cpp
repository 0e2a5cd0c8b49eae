/*
 * Runs the map screen and the dialog it opens for one map. The map rows are read once in _ready; a
 * button number leads to a row, and the row's id leads to its lock states in the hero's map
 * record. Choosing a level in the dialog writes the new position, saves it and then broadcasts
 * next_land, while the dark world is entered through a confirmation and the dark_land broadcast.
 * Closing by the backdrop takes two steps: the show animation runs backwards, and its finished
 * signal hides the screen.
 */
#include "asset/map/MapScene.h"

#include "asset/main/GameEnv.h"
#include "asset/main/Groups.h"
#include "asset/main/MainCard.h"
#include "asset/main/WalkEvent.h"
#include "database/MapDataBase.h"
#include "database/MosterDataBase.h"
#include "database/RoleDataBase.h"
#include "engine/AnimationPlayer.h"
#include "engine/SceneTree.h"
#include "util/Json.h"
#include "util/MosterUtils.h"

using shell::json;

namespace {
// A null value with static lifetime, so row_of_button can return a reference even when there is no
// row. Callers test is_object() before using it.
const json kNoRow;
constexpr const char* kDarkToast = "玩家达到1000级后可以进入此区域";
constexpr const char* kAnimPrefix = "textrue/anim/";

double hero_level(game::Game& g) { return util::num(g.role->role_data(), "role_lv", 1); }
}  // namespace

namespace mapui {
// Ids count from 1 but the list from 0, so map 3 at level 1 reads map_lock[2][1]. The id is range
// checked as a double, before the cast, which also turns away the -1 that callers pass for a row
// without an id.
int lock_cell(const json& map, double map_id, int level) {
    if (!map.is_object() || !map.contains("map_lock") || !map["map_lock"].is_array()) return -1;
    const json& lock = map["map_lock"];
    if (map_id < 1 || map_id > static_cast<double>(lock.size()) || level < 0 || level > 2) return -1;
    const json& row = lock[static_cast<size_t>(map_id) - 1];
    if (!row.is_array() || static_cast<size_t>(level) >= row.size()) return -1;
    return static_cast<int>(util::whole(row[static_cast<size_t>(level)], -1));
}
}  // namespace mapui

// ---- map screen ---------------------------------------------------------------------------------

MapScene::MapScene(shell::Shell& s, std::function<void()> hide_menus)
    : eng::Screen("MapScene"), shell_(s), hide_menus_(std::move(hide_menus)) {
    anim_ = make_child<eng::AnimationPlayer>("AnimationPlayer");
    anim_->set_target(this);
    eng::Animation show;
    show.length = kShowSeconds;
    show.add(eng::Track::Scale, {{0, {0.9, 0.9}}, {kShowSeconds, {1, 1}}});
    show.add(eng::Track::Alpha, {{0, {0, 0}}, {kShowSeconds, {1, 0}}});
    anim_->add_animation("show", show);
    // The signal serves both directions. After opening, closing_ is false and nothing happens;
    // after the backward run it is true and the screen is hidden.
    anim_->animation_finished.connect(*this, [this](const std::string&) {
        if (closing_) hide();
    });
    bind("_on_show", [this](const eng::Args&) { _on_show(); });
}

MapScene::~MapScene() = default;

void MapScene::_ready() {
    visible = false;
    json rows = shell_.g.maps->getBaseData();
    // Data that is not an array becomes an empty list, so every button then resolves to kNoRow.
    rows_ = rows.is_array() ? rows : json::array();
}

void MapScene::_process(double) {
    // However the screen was hidden (the main scene's toggle, the enter button), the confirmation goes with it.
    if (!visible) {
        need_show_ = false;
        closing_ = false;
    }
}

// The backward run ends at scale 0.9 and alpha 0, so both are put back to full once the animation
// has stopped. It also serves as the immediate way out, without animation, when the dark world is
// entered.
void MapScene::hide() {
    closing_ = false;
    visible = false;
    need_show_ = false;
    anim_->stop();
    scale = {1, 1};
    modulate_alpha = 1;
}

void MapScene::_on_show() {
    if (!visible) {
        // Has to run before visible is set, because this screen is itself one of the menu panels
        // being hidden. The callback is optional and may be empty.
        if (hide_menus_) hide_menus_();
        closing_ = false;
        visible = true;
        anim_->play("show");
    } else {
        press_backdrop();
    }
}

void MapScene::press_backdrop() {
    // A second press while the screen is closing is ignored, so the backward run is not started
    // again.
    if (!visible || closing_) return;
    closing_ = true;
    anim_->play_backwards("show");
}

// Buttons 1 to 7 map to rows 0 to 6, but the last three are out of order: 8 gives row 8, 9 gives
// row 9 and 10 gives row 7.
int MapScene::row_index_of_button(int button) {
    if (button < 1 || button > 10) return -1;
    if (button <= 7) return button - 1;
    return button == 8 ? 8 : button == 9 ? 9 : 7;
}

const json& MapScene::row_of_button(int button) const {
    int i = row_index_of_button(button);
    if (i < 0 || static_cast<size_t>(i) >= rows_.size() || !rows_[static_cast<size_t>(i)].is_object()) return kNoRow;
    return rows_[static_cast<size_t>(i)];
}

int MapScene::level_state(int button, int level) const {
    const json& r = row_of_button(button);
    if (!r.is_object()) return -1;
    return mapui::lock_cell(shell_.g.maps->map_data(), util::num(r, "id", -1), level);
}

bool MapScene::is_current_map(int button) const {
    const json& r = row_of_button(button);
    // The two defaults differ on purpose of the comparison: a record without local_id counts as
    // map 1, while a row without an id counts as -1 and does not match it.
    return r.is_object() && util::num(shell_.g.maps->map_data(), "local_id", 1) == util::num(r, "id", -1);
}

MapDialog* MapScene::press_map(int button) {
    const json& r = row_of_button(button);
    if (!r.is_object()) return nullptr;
    // The dialog becomes a child of this screen and copies the row, so it does not depend on the
    // reference.
    return MapDialog::_on_show(shell_, *this, r);
}

void MapScene::press_dark() {
    if (hero_level(shell_.g) < kDarkLevel) return shell_.g.toast(kDarkToast);
    need_show_ = true;
}

void MapScene::press_confirm_close() { need_show_ = false; }

void MapScene::press_confirm_enter() {
    // The level is tested again, so entering does not rely on press_dark having been the way here.
    if (hero_level(shell_.g) < kDarkLevel) return shell_.g.toast(kDarkToast);
    shell_.g.broadcast(groups::walk_event::dark_land);
    hide();
}

// ---- map dialog ---------------------------------------------------------------------------------

MapDialog::MapDialog(shell::Shell& s) : eng::Screen("MapDialog"), shell_(s) {}
MapDialog::~MapDialog() = default;

MapDialog* MapDialog::_on_show(shell::Shell& s, eng::Node& parent, const json& row) {
    auto* d = parent.make_child<MapDialog>(s);
    d->fill(row);
    return d;
}

void MapDialog::fill(const json& row) {
    game::Game& g = shell_.g;
    row_ = row;
    // The lord as the builder would make it at the hero's current map, level and distance.
    lord_ = g.monsters->findMoster(util::str(row, "boss_name"));
    // Created on first need and kept, since the level buttons use the same environment to ask for
    // the hero's world.
    if (!env_) env_ = std::make_unique<GameBattleEnv>(g);
    if (lord_.is_object()) {
        MosterUtils(*env_).createMoster(lord_);
    }
    name_ = util::str(row, "name");
    lord_name_ = "领主：" + util::str(row, "boss_name");
    // Read after createMoster has worked on lord_, so the texts show the built values. With no
    // lord found, attr is an empty object and each line falls back to the default of util::num.
    const json attr = lord_.is_object() && lord_.contains("attr") ? lord_["attr"] : json::object();
    auto line = [&attr](const char* label, const char* key) {
        return std::string(label) + " ： " + util::number_text(util::num(attr, key));
    };
    hp_ = line("生命", "hp");
    atk_ = line("伤害", "atk");
    def_ = line("护甲", "def");
    speed_ = line("速度", "speed");
    info_ = util::str(row, "info");
    std::string sprite = util::str(row, "sprite");
    // Cuts the folder prefix only when the path starts with it: "textrue/anim/wolf" becomes
    // "wolf", and any other path stays whole.
    if (sprite.rfind(kAnimPrefix, 0) == 0) sprite = sprite.substr(std::string(kAnimPrefix).size());
    sprite_set_ = sprite;
    const json size = row.contains("size") && row["size"].is_object() ? row["size"] : json::object();
    scale_ = util::num(size, "scale", 1);
    offset_ = {util::num(size, "offset_x"), util::num(size, "offset_y")};
}

int MapDialog::level_state(int level) const {
    return mapui::lock_cell(shell_.g.maps->map_data(), util::num(row_, "id", -1), level);
}

void MapDialog::_on_btn_lv1_pressed(int level) {
    game::Game& g = shell_.g;
    if (level < 0 || level > 2) return;
    const json& map = g.maps->map_data();
    if (!map.is_object() || !row_.is_object()) return;
    const double id = util::num(row_, "id", -1);
    // Only -1 is refused; open (0) and cleared (1) levels can both be entered.
    if (mapui::lock_cell(map, id, level) == -1) return g.toast("尚未解锁此区域");
    // From the dark world the hero's normal-world level is not where it stands: the choice takes it back.
    if (!env_) env_ = std::make_unique<GameBattleEnv>(g);
    // The buttons count levels from 0 and the record from 1, so button 1 matches local_lv 2.
    const bool here = util::num(map, "local_id", 1) == id && util::num(map, "local_lv", 1) == level + 1;
    if (here && env_->hero_world() != World::DARK) return g.toast("已经在此区域了");
    // The position is set before the broadcast, so whoever handles next_land finds the new map and
    // level in the record.
    g.maps->set_map_position(static_cast<int64_t>(id), level + 1);
    g.maps->save();
    g.broadcast(groups::walk_event::next_land);
}
