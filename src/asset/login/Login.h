#pragma once
// The first screen: the phone build's gate on the platform login and compliance, the save slots,
// new game and continue.
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "asset/login/AcceptDialog.h"
#include "asset/login/SaveSlots.h"
#include "asset/net/LocalBackup.h"
#include "asset/net/MainGate.h"
#include "asset/role/RoleSaveItem.h"

class Login : public eng::Screen {
public:
    static constexpr const char* kNoServer = "未设置游戏服务器，无法检查新版本";
    explicit Login(shell::Shell& s);
    ~Login() override;
    void _ready() override;
    void _gui() override;

    // The game's name, drawn large at the top (the window bakes it at this scale).
    static constexpr const char* kGameTitle = "放置勇者";
    static constexpr float kTitleScale = 2.4f;

    // What the screen shows.
    bool entry_open() const { return entry_open_; }          // newGameBtn and nextGameBtn
    bool login_button_visible() const { return !entry_open_ && blocked_.empty(); }
    // Another game holds the user data folder: the title says so and nothing leads into play.
    const std::string& blocked_text() const { return blocked_; }
    bool login_button_enabled() const { return login_enabled_; }
    bool continue_panel_visible() const { return continue_visible_; }
    const std::string& version_label() const { return version_label_; }
    const std::vector<shell::SaveSlot>& roleData() const { return roleData_; }
    RoleSaveItem* tile(int k) const { return tiles_.at(k - 1); }  // 1 to 8
    AcceptDialog* accept_dialog() const { return accept_; }
    NextTips* next_tips() const { return tips_; }

    // Version and announcement check: the waiting overlay with its countdown, then the box.
    static constexpr int kTimeOut = 30;
    void press_version_check();
    bool waiting_visible() const { return waiting_; }
    int time_out() const { return time_out_; }
    std::string waiting_text() const;
    bool announcement_visible() const { return announcement_visible_; }
    const std::string& announcement_text() const { return announcement_; }
    void press_lb() { announcement_visible_ = false; }
    // The version reply (status 0: none came).
    void on_version_reply(int status, const std::string& body);

    // Cloud restore: the panel, its log and its restore button `hf`.
    void press_reback();
    bool restore_panel_visible() const { return restore_visible_; }
    bool restore_button_enabled() const { return hf_enabled_; }
    const std::string& restore_log() const { return restore_log_; }
    bool cloud_restore_pending() const { return _pending_cloud_restore; }
    std::filesystem::path cloud_restore_path() const;
    void press_hf();
    void press_hf_close() { restore_visible_ = false; }

    // Local backup export.
    void press_reback2();
    Bf* bf() const { return bf_; }

    // Presses.
    void press_taptap_login();
    void press_new_game();
    void press_next_game() { continue_visible_ = true; }
    void press_continue_backdrop() { continue_visible_ = false; }
    void press_tile(int k);
    void press_quit() { shell_.quit(); }

    void find_save();

private:
    void set_login_entry_visible(bool open) { entry_open_ = open && blocked_.empty(); }
    bool refuse_if_blocked();
    void try_auto_login();
    void enter(int64_t id);
    void fill_tiles();

    shell::Shell& shell_;
    bool entry_open_ = false;
    std::string blocked_;
    bool login_enabled_ = false;
    bool continue_visible_ = false;
    bool leaving_ = false;
    std::string version_label_;
    std::vector<shell::SaveSlot> roleData_;
    std::array<RoleSaveItem*, 8> tiles_{};
    AcceptDialog* accept_ = nullptr;
    NextTips* tips_ = nullptr;
    Bf* bf_ = nullptr;

    void on_cloud_list(const std::string& text);
    void stop_countdown();
    bool waiting_ = false;
    int time_out_ = kTimeOut;
    eng::TimerId countdown_ = 0;
    std::shared_ptr<net::MainGate> version_gate_;
    bool announcement_visible_ = false;
    std::string announcement_;
    bool restore_visible_ = false;
    bool hf_enabled_ = false;
    std::string restore_log_;
    bool _pending_cloud_restore = false;
};
