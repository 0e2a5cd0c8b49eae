#pragma once
// The main scene: loads the hero's tables, hosts the battlefield and walking world, the top bar,
// the menu bar, level gifts, autosave and the forced save on quit, pause and close.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "asset/login/Shell.h"
#include "asset/main/OfflineSync.h"

class MainScene;
class BattleColumnNode;

// The screens behind the menu bar (0 to 4, as `menu_array`) and the settings screen (kSettingsPanel).
// Each is built once when the main scene starts and hidden.
constexpr int kSettingsPanel = 5;
std::unique_ptr<eng::Node> make_main_panel(shell::Shell& s, MainScene& m, int index);

// The quit question: a screen of its own, made when the player asks, so it lies over every popup
// open at that moment and holds back their buttons until it is answered.
class QuitQuestion : public eng::Screen {
public:
    explicit QuitQuestion(MainScene& m) : eng::Screen("QuitQuestion"), main_(m) {}
    void _gui() override;

private:
    MainScene& main_;
};

class MainScene : public eng::Screen {
public:
    explicit MainScene(shell::Shell& s);
    ~MainScene() override;

    // Incremental load, one stage a frame (the loading screen drives it).
    int stage_count() const;
    int stages_done() const { return stages_done_; }
    bool loaded() const { return stages_done_ >= stage_count(); }
    bool load_next_stage();  // false when a stage failed: the hero is not opened
    const std::string& failure() const { return failure_; }

    void _ready() override;
    void _process(double dt) override;
    void _gui() override;

    // Top bar.
    void top_label_reload();
    void top_bar_reload();
    struct Bar {
        double max = 0, value = 0;
        std::string label;
    };
    const std::string& level_label() const { return lv_label_; }
    const std::string& gold_label() const { return gold_label_; }
    const std::string& dims_label() const { return dims_label_; }
    const Bar& hp_bar() const { return hp_bar_; }
    const Bar& exp_bar() const { return exp_bar_; }
    const Bar& strength_bar() const { return strength_bar_; }

    // Menu bar: 0 hero information, 1 bag, 2 camp, 3 legend book, 4 map.
    const std::array<eng::Node*, 5>& menu_array() const { return menu_; }
    void press_menu(int index);
    void press_role_jd();
    void press_field(int which);  // 1, 2, 3
    bool field3_visible() const { return field3_visible_; }
    void press_chat();
    void press_help();
    void press_settings();
    void press_more();
    bool settings_visible() const;

    // Level gifts.
    const shell::json& lv_gif() const { return lv_gif_; }
    bool lv_gif_visible() const { return lv_gif_.is_object(); }
    void pick_lv_gif();
    void press_lv_gif();

    // Go home and auto fight.
    const std::string& go_home_text() const { return go_home_text_; }
    void go_home_btn(const std::string& text);
    void press_go_home();
    bool auto_fight_visible() const { return go_home_text_ == "挑战BOSS"; }
    void press_auto_fight(bool pressed);
    bool auto_fight_on() const;
    int go_home_count() const { return go_home_count_; }

    // Notices and the new/old player choice.
    bool need_show_visible() const { return need_show_; }
    void press_neednow() { need_show_ = false; }
    bool new_role_choose_visible() const { return new_role_choose_; }
    void press_new_player();
    void press_old_player();
    bool hp_panel_visible() const { return hp_panel_; }
    void press_close_hp() { hp_panel_ = false; }
    bool ad_gift_visible() const { return ad_gift_; }

    void update_setting(const shell::json& data);
    bool music_playing() const { return music_; }

    // Saving.
    void autosave();
    void forced_save();
    // The side bar's quit button asks once: the quit sequence (press_quit) runs on the answer's
    // confirm, and cancel leaves everything as it was.
    void press_quit_button();
    bool quit_asking() const { return quit_question_.get() != nullptr; }
    void press_quit_cancel();
    void press_quit();
    void on_close_request();
    void on_pause();
    void on_focus_lost();
    double autosave_period() const;

    // Offline-time sync: the network time request is set before the scene starts (none: the
    // device clock); role_login_gifs takes the server's offline seconds.
    OfflineSync::TimeRequest offline_time_request;
    OfflineSync* offline_sync() const { return offline_.get(); }
    void role_login_gifs(double seconds);

    int64_t hero_id() const { return hero_id_; }
    bool started() const { return started_; }
    BattleColumnNode* column_node() const;
    eng::Node* battlefield() const { return land_.get(); }

private:
    void add_popup(std::unique_ptr<eng::Node> n);
    void toggle_menu(int index);

    shell::Shell& shell_;
    int stages_done_ = 0;
    std::string failure_;
    int64_t hero_id_ = -1;
    std::array<eng::Node*, 5> menu_{};
    eng::Node* settings_ = nullptr;
    eng::NodeRef land_;
    eng::NodeRef background_;
    eng::NodeRef column_;
    std::unique_ptr<OfflineSync> offline_;

    std::string lv_label_, gold_label_, dims_label_;
    Bar hp_bar_, exp_bar_, strength_bar_;
    shell::json lv_gif_;
    std::string go_home_text_ = "返回起点";
    int go_home_count_ = 0;
    bool field3_visible_ = true;
    bool need_show_ = false;
    bool new_role_choose_ = false;
    bool hp_panel_ = false;
    bool ad_gift_ = false;
    bool music_ = false;
    bool quitting_ = false;
    eng::NodeRef quit_question_;
    bool started_ = false;
};

namespace shell {
// The amount texts of the top bar ("12.3K", "2.5M", "3亿").
std::string gold_string(double amount);
int64_t up_lv_exp(int64_t lv);
}  // namespace shell
