#include "asset/main/MainScene.h"
#include "asset/main/GameEnv.h"
#include "asset/main/Groups.h"
#include "asset/main/Land.h"
#include "asset/main/MainCard.h"
#include "asset/main/WalkEvent.h"
#include "asset/main/MainBackground.h"
#include "asset/map/MapScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "asset/camp/CampSence.h"
#include "asset/eventScene/EventScenes.h"
#include "asset/role/RoleField.h"
#include "asset/login/AcceptDialog.h"
#include "asset/login/SaveSlots.h"
#include "asset/main/MoreFunctions.h"
#include "asset/main/Popups.h"
#include "asset/main/Setting.h"
#include "asset/menu/BookScene.h"
#include "asset/role/hq/HqScript.h"
#include "asset/net/Chat.h"
#include "asset/net/GameWebSocketClient.h"
#include "asset/net/NetClient.h"
#include "asset/role/RoleInfo.h"
#include "asset/script/bag/BagScene.h"
#include "asset/script/bag/RewardBox.h"
#include "database/BagDataBase.h"
#include "database/CampDataBase.h"
#include "database/Groups.h"
#include "database/MapDataBase.h"
#include "database/RoleDataBase.h"
#include "database/SkillDataBase.h"
#include "database/StoreSupport.h"
#include "database/SettingDataBase.h"
#include "database/SqLiteDataBase.h"
#include "engine/SceneTree.h"
#include "platform/sdk/AdPlugin.h"
#include "util/EquUtils.h"
#include "util/Json.h"
#include "util/Utils.h"

using shell::json;

// ---- store glue: every call into the stores made by this scene ----------------------------------
namespace {
const json& role_record(game::Game& g) { return g.role->role_data(); }

// The hero's tables, in the order each relies on the ones before it.
bool load_stage(game::Game& g, int stage, std::string& failure) {
    switch (stage) {
        case 0: {  // role record, with missing keys added
            // Without whole game data the stores would run on fallbacks and save them over the hero.
            auto missing = stores::unreadable_catalogues(g);
            if (!missing.empty()) {
                failure = "游戏数据读取失败：" + missing.front() + "，无法进入游戏";
                return false;
            }
            json r = g.role->get_role_data();
            if (!r.is_object()) {
                failure = "角色数据读取失败，无法进入游戏";
                return false;
            }
            break;
        }
        case 1: g.skills->refreshSkill(); break;
        case 2: g.bag->getBag(); break;
        case 3: g.bag->get_equdata(); break;
        case 4:  // soul artifacts, then the attribute pipeline and the battle copy
            g.role->put_hq(stores::load_table(g, SqLiteDataBase::ys_table));
            stores::refresh_role(g);
            break;
        case 5: g.camp->reload(); break;
        case 6: g.maps->refresh(); break;
        default: break;
    }
    // A table that could not be read: the hero is not opened, so its files are never replaced
    // by the stores' fallbacks.
    if (g.sqlite->saving_refused(g.settings->role())) {
        failure = "角色存档读取失败，已停止进入该角色，存档文件未作改动";
        return false;
    }
    return true;
}
void post_save(game::Game& g) { g.sqlite->post(); }
void save_all(game::Game& g) {
    std::lock_guard<std::recursive_mutex> lk(g.sqlite->mutex());
    g.sqlite->save_all_for_role(g.settings->role());
}
void open_save(game::Game& g) { g.sqlite->open_save(); }
void reset_map_distance(game::Game& g) {
    g.maps->reset_distance();
    g.maps->save();
}
void direct_lvup_to_1000(game::Game& g) { g.role->direct_lvup_to_1000(); }
void apply_soul_trial_fix(game::Game& g) { g.role->apply_soul_trial_cap_fix_if_needed(); }
void show_reward_box(MainScene& m, game::Game& g, const json& goods) {
    auto* box = static_cast<bag::CdkBox*>(m.add_child(std::make_unique<bag::CdkBox>(
        g, [&g](const std::string& name, const std::string& q) { return g.equ ? g.equ->createEqu(name, q) : json(); })));
    box->showWinBox(goods);
}
}  // namespace
// -------------------------------------------------------------------------------------------------

namespace shell {
std::string gold_string(double amount) { return Utils::get_gold_string(amount); }
int64_t up_lv_exp(int64_t lv) { return RoleDataBase::get_up_lv_exp(static_cast<double>(lv)); }
}  // namespace shell

std::unique_ptr<eng::Node> make_main_panel(shell::Shell& s, MainScene& m, int index) {
    auto hide_menus = [&m] {
        for (auto* p : m.menu_array())
            if (p) p->visible = false;
    };
    switch (index) {
        case 0: return std::make_unique<RoleInfo>(s);
        case 1: {
            bag::wire_goods_popups(s.g);
            return std::make_unique<bag::BagScene>(s.g, hide_menus);
        }
        case 2: return std::make_unique<CampSence>(s, hide_menus);
        case 3: return std::make_unique<BookScene>(s, hide_menus);
        // The journey's card slots come in with the map panel: it is the one that moves the
        // journey, and it is built once the journey panel stands.
        case 4: return std::make_unique<MapScene>(s, hide_menus);
        default: return std::make_unique<Setting>(s, [&m] { m.on_close_request(); });
    }
}

MainScene::MainScene(shell::Shell& s) : eng::Screen("MainScene"), shell_(s) {
    bind(groups::role_data::roleDataUpdate, [this](const eng::Args&) {
        top_label_reload();
        top_bar_reload();
    });
    bind(groups::role_data::top_label_reload, [this](const eng::Args&) { top_label_reload(); });
    bind(groups::role_data::top_bar_reload, [this](const eng::Args&) { top_bar_reload(); });
    bind(groups::main_scene::go_home_btn, [this](const eng::Args& a) { go_home_btn(eng::arg_str(a, 0)); });
    bind(groups::setting::update_setting, [this](const eng::Args& a) { update_setting(eng::arg_json(a, 0)); });
    bind(groups::role_data::role_login_gifs, [this](const eng::Args& a) {
        // The relay client hands over its whole "login_back" message; the other callers the seconds.
        const json m = eng::arg_json(a, 0);
        if (!m.is_object()) return role_login_gifs(eng::arg_num(a, 0));
        if (auto seconds = NetClient::login_back_seconds(m)) role_login_gifs(*seconds);
    });
}

MainScene::~MainScene() = default;

int MainScene::stage_count() const { return 9; }

bool MainScene::load_next_stage() {
    if (loaded()) return true;
    if (!load_stage(shell_.g, stages_done_, failure_)) return false;
    if (stages_done_ == 0) hero_id_ = shell::whole_id(shell_.g.settings->role()).value_or(-1);
    if (stages_done_ == 7) {
        // The battlefield with the hero and the walking world.
        auto* column = make_child<BattleColumnNode>(shell_.g);
        land_ = column->column.land->ref();
        background_ = column->column.background->ref();
        column_ = column->ref();
        // The four event-card slots take what the walking world hands out.
        if (auto* walk = find<WalkEvent>("WalkEvent")) attach_card_slots(shell_, *walk);
        // Banners of the walking world open over the main scene.
        column->battle_env.title_banner = [this](const std::string& text) {
            auto t = std::make_unique<Title>(shell_);
            Title* b = t.get();
            add_popup(std::move(t));
            b->titleShow(text);
        };
        // The stage-clear box of a cleared map stage.
        column->battle_env.win_box = [this, col = column->ref()](const json& reward, bool battle) {
            auto* box = static_cast<bag::WinBox*>(add_child(std::make_unique<bag::WinBox>(shell_.g, [col] {
                auto* c = col.as<BattleColumnNode>();
                return c ? static_cast<int>(c->battle_env.hero_world()) : 0;
            })));
            box->showWinBox(reward, battle);
        };
    }
    ++stages_done_;
    return true;
}

void MainScene::_ready() {
    game::Game& g = shell_.g;
    add_to_group(groups::role_data::group);
    add_to_group(groups::main_scene::group);
    events::register_event_scenes(shell_);  // the scenes the event cards open
    // The user channel "GameNet", on the game server set in the settings (none: it stays offline and
    // still serves the daily sign-in); its offline seconds go to the offline-time sync.
    auto* game_net = static_cast<GameWebSocketClient*>(add_child(std::make_unique<GameWebSocketClient>(g)));
    game_net->onLoginSuccess.connect(*this, [this](double seconds) { role_login_gifs(seconds); });
    if (!offline_time_request)
        offline_time_request = [net = game_net->ref()](std::function<void(int64_t)> done) {
            auto* c = net.as<GameWebSocketClient>();
            return c && c->request_time(std::move(done));
        };
    // The chat relay client, only when a relay is set; it goes with the scene.
    if (!net::ServerConfig::from_settings(g).relay_host.empty()) add_child(std::make_unique<NetClient>(g));
    const json& r = role_record(g);
    const json& st = shell::settings_record(g);
    // 1. The third field button is gone once its reward was taken.
    field3_visible_ = !r.contains("dark_bug");
    // 2. First-run tip.
    if (!st.value("tip", false)) add_popup(std::make_unique<tip_main>(shell_));
    top_label_reload();
    music_ = st.value("mute", false);
    add_to_group(groups::setting::group);
    top_bar_reload();
    // 8. Menu panels, created in menu order, added bag, camp, book, map, hero information.
    std::array<std::unique_ptr<eng::Node>, 5> made;
    for (int i = 0; i < 5; ++i) {
        made[i] = make_main_panel(shell_, *this, i);
        made[i]->visible = false;
        menu_[i] = made[i].get();
    }
    for (int i : {1, 2, 3, 4, 0}) add_child(std::move(made[i]));
    // 9. Level gift.
    pick_lv_gif();
    // 10. Settings screen, hidden until its button.
    settings_ = add_child(make_main_panel(shell_, *this, kSettingsPanel));
    settings_->visible = false;
    // Artifacts drawn from the boxes are revealed over this scene.
    HqShow::install(shell_);
    // 11. From here on every save request writes (a trial run without saving leaves it closed).
    if (shell_.config.saving) open_save(g);
    // 12. Difficulty notice, once.
    if (g.role->is_need_show) {
        need_show_ = true;
        g.role->is_need_show = false;
    }
    // 13. New or old player.
    new_role_choose_ = r.value("new_role_choose", false) == true;
    // 14. Adverts (held by the layer until the privacy consent).
    if (AcceptDialog::has_consent(g)) g.ads->set_consent(true);
    g.ads->initAd();
    // 15. Offline-time sync.
    offline_ = std::make_unique<OfflineSync>(g, *this);
    offline_->set_time_request(offline_time_request);
    offline_->setup();
    // 16. One-time soul trial reset.
    apply_soul_trial_fix(g);
    // Autosave.
    g.tree.start_timer(*this, autosave_period(), [this] { autosave(); }, {.repeat = true});
    started_ = true;
}

BattleColumnNode* MainScene::column_node() const { return column_.as<BattleColumnNode>(); }

double MainScene::autosave_period() const { return shell_.config.autosave_seconds; }

void MainScene::_process(double dt) {
    // The ground scrolls while the hero walks.
    auto* bg = background_.as<MainBackground>();
    if (bg && bg->layers[7] && shell_.g.role->walk_status() == Utils::WALK) bg->layers[7]->scroll += 20.0 * dt;
}

void MainScene::add_popup(std::unique_ptr<eng::Node> n) {
    eng::Node* p = add_child(std::move(n));
    move_child_to_front(p);
}

void MainScene::top_label_reload() {
    const json& r = role_record(shell_.g);
    lv_label_ = "Lv." + util::number_text(util::whole(r, "role_lv"));
    gold_label_ = shell::gold_string(std::trunc(util::num(r, "gold")));
    dims_label_ = util::number_text(util::num(r, "dims"));
}

void MainScene::top_bar_reload() {
    const json& r = role_record(shell_.g);
    double max_hp = 0, hp = 0;
    if (auto* col = column_.as<BattleColumnNode>()) {
        // The battle copy that fights wear down.
        const attrs::BattleAttr& a = col->battle_env.battle_attr();
        max_hp = a.max_hp;
        // A killing hit takes the copy below zero; what is shown stops at 0.
        hp = std::max(0.0, a.hp);
    }
    hp_bar_ = {max_hp, hp,
               "HP:" + util::number_text(std::trunc(hp)) + " / " + util::number_text(std::trunc(max_hp))};
    int64_t need = shell::up_lv_exp(util::whole(r, "role_lv", 1));
    double exp = util::num(r, "role_exp");
    exp_bar_ = {static_cast<double>(need), exp,
                "EXP:" + util::number_text(exp) + " / " + std::to_string(need)};
    double strength = util::num(r, "strength");
    strength_bar_ = {200, strength, "体力:" + util::number_text(strength) + "/200"};
}

void MainScene::toggle_menu(int index) {
    eng::Node* p = menu_[index];
    if (!p) return;
    if (!p->visible) {
        for (auto* m : menu_)
            if (m) m->visible = false;
        p->visible = true;
    } else {
        p->visible = false;
    }
}

void MainScene::press_menu(int index) {
    if (index < 0 || index > 4) return;
    // A panel opened goes over whatever shows (a notice left open, such as the offline earnings).
    if (!menu_[index]->visible) move_child_to_front(menu_[index]);
    if (index == 0) {
        if (!menu_[0]->call("_show")) menu_[0]->visible = true;  // the hero information screen only shows
    }
    else if (!menu_[index]->call("_on_show"))  // a panel with its own opening animation toggles itself
        toggle_menu(index);
}

void MainScene::press_role_jd() {
    press_menu(0);
    shell_.g.tree.wait(*this, 0.35, [this] { menu_[0]->call("_on_re_attr_pressed"); });
}

void MainScene::press_field(int which) {
    if (which < 1 || which > 3) return;
    if (which == 3) {
        if (role_record(shell_.g).contains("dark_bug")) {
            shell_.g.toast("已经领取过了！");
            return;
        }
    }
    add_popup(make_field_screen(shell_, which));
}

void MainScene::press_chat() { add_popup(std::make_unique<Chat>(shell_.g)); }
void MainScene::press_help() { add_popup(std::make_unique<HelpScene>(shell_)); }
void MainScene::press_settings() {
    if (!settings_) return;
    if (!settings_->visible) move_child_to_front(settings_);
    settings_->visible = true;
}
bool MainScene::settings_visible() const { return settings_ && settings_->visible; }
void MainScene::press_more() {
    eng::Node* more = get_child("more_bg");
    if (!more) more = add_child(std::make_unique<MoreFunctions>(shell_, *this, offline_time_request));
    more->visible = true;
    move_child_to_front(more);
}

void MainScene::pick_lv_gif() {
    lv_gif_ = json();
    const json& all = shell_.g.settings->all_lv_gif();
    const json& r = role_record(shell_.g);
    const json claimed = r.contains("lvgif") && r["lvgif"].is_array() ? r["lvgif"] : json::array();
    if (!all.is_array()) return;
    for (const auto& gift : all) {
        if (!gift.is_object()) continue;
        bool taken = false;
        for (const auto& c : claimed)
            if (c == gift.value("name", json())) taken = true;
        if (!taken) {
            lv_gif_ = gift;
            return;
        }
    }
}

void MainScene::press_lv_gif() {
    if (!lv_gif_.is_object()) return;
    game::Game& g = shell_.g;
    const json& r = role_record(g);
    double need = util::num(lv_gif_, "lv");
    if (util::num(r, "role_lv") < need) {
        g.toast("需要" + util::number_text(need) + "级才可以领取");
        return;
    }
    if (need == 20) g.toast("技能点是非常珍贵的东西哦！！");
    show_reward_box(*this, g, lv_gif_.value("goods", json::object()));
    g.role->mark_level_gift_taken(lv_gif_["name"]);
    pick_lv_gif();
}

void MainScene::go_home_btn(const std::string& text) { go_home_text_ = text; }

void MainScene::press_go_home() {
    game::Game& g = shell_.g;
    auto* col = column_.as<BattleColumnNode>();
    if (col && col->battle_env.hero_world() == World::DARK) {
        g.broadcast(groups::role_status::roleStatusUpdate);
        g.broadcast(groups::land::addMoster, {std::string("暗影傀儡")});
        return;
    }
    ++go_home_count_;
    if (go_home_count_ >= 2) {
        reset_map_distance(g);
        g.toast("已返回至起点");
        go_home_count_ = 0;
    } else {
        g.toast("再次点击返回起点");
    }
    g.tree.wait(*this, 2.0, [this] { go_home_count_ = 0; });
}

void MainScene::press_auto_fight(bool pressed) { shell_.g.settings->set_auto_fight(pressed); }
bool MainScene::auto_fight_on() const { return shell_.g.settings->auto_fight(); }

void MainScene::press_new_player() {
    shell_.g.role->settle_new_player_choice();
    new_role_choose_ = false;
    post_save(shell_.g);
}

void MainScene::press_old_player() {
    shell_.g.role->settle_new_player_choice();
    new_role_choose_ = false;
    direct_lvup_to_1000(shell_.g);
}

void MainScene::update_setting(const json& data) {
    if (!data.is_object()) return;
    std::string type = data.value("type", "");
    if (type == "mute")
        music_ = data.value("is_play", false);
    else if (type == "ad")
        ad_gift_ = data.value("ad", false);
    else if (type == "bgm")
        music_ = true;
}

void MainScene::autosave() { post_save(shell_.g); }

void MainScene::forced_save() {
    if (offline_) return offline_->store(true);
    save_all(shell_.g);
}

void MainScene::role_login_gifs(double seconds) {
    if (offline_) offline_->role_login_gifs(seconds);
}

void MainScene::press_quit_button() {
    if (quit_question_.get()) return;
    quit_question_ = make_child<QuitQuestion>(*this)->ref();
}

void MainScene::press_quit_cancel() {
    if (eng::Node* q = quit_question_.get()) q->queue_free();
    quit_question_ = {};
}

void MainScene::press_quit() {
    if (quitting_) return;
    quitting_ = true;
    shell_.g.toast("正在退出游戏...");
    forced_save();
    shell_.g.tree.wait(*this, 0.3, [this] { shell_.quit(); });
}

void MainScene::on_close_request() { forced_save(); }
void MainScene::on_pause() { forced_save(); }
void MainScene::on_focus_lost() {
    if (offline_) return offline_->store(false);
    post_save(shell_.g);
}
