#pragma once
// The first screen: the phone build's gate on the platform login and compliance, the save slots,
// new game and continue.
#include <array>
#include <string>
#include <vector>

#include "asset/login/AcceptDialog.h"
#include "asset/login/SaveSlots.h"
#include "asset/role/RoleSaveItem.h"

class Login : public eng::Screen {
public:
    explicit Login(shell::Shell& s);
    void _ready() override;
    void _gui() override;

    // What the screen shows.
    bool entry_open() const { return entry_open_; }          // newGameBtn and nextGameBtn
    bool login_button_visible() const { return !entry_open_; }
    bool login_button_enabled() const { return login_enabled_; }
    bool continue_panel_visible() const { return continue_visible_; }
    const std::string& version_label() const { return version_label_; }
    const std::vector<shell::SaveSlot>& roleData() const { return roleData_; }
    RoleSaveItem* tile(int k) const { return tiles_.at(k - 1); }  // 1 to 8
    AcceptDialog* accept_dialog() const { return accept_; }
    NextTips* next_tips() const { return tips_; }
    // The version check, cloud restore and backup export come with the online services.
    static constexpr bool kOnlineButtonsAvailable = false;

    // Presses.
    void press_taptap_login();
    void press_new_game();
    void press_next_game() { continue_visible_ = true; }
    void press_continue_backdrop() { continue_visible_ = false; }
    void press_tile(int k);
    void press_quit() { shell_.quit(); }

    void find_save();

private:
    void set_login_entry_visible(bool open) { entry_open_ = open; }
    void try_auto_login();
    void enter(int64_t id);
    void fill_tiles();

    shell::Shell& shell_;
    bool entry_open_ = false;
    bool login_enabled_ = false;
    bool continue_visible_ = false;
    bool leaving_ = false;
    std::string version_label_;
    std::vector<shell::SaveSlot> roleData_;
    std::array<RoleSaveItem*, 8> tiles_{};
    AcceptDialog* accept_ = nullptr;
    NextTips* tips_ = nullptr;
};
