#pragma once
// The settings screen: the device-wide switches of the settings record, the music choice, the
// quit button, the gift-code field, the cloud-save button and the backup switch. Each switch
// writes its key and saves the settings record at once; the music, monster and ad-gift switches
// also tell the open screens through the group "setting". Built once with the main scene, shown
// by its settings button, hidden by a tap on the backdrop.
#include <array>
#include <functional>
#include <string>

#include "asset/login/Shell.h"

class GiftCode;
class CloudUpload;
class Bf;

class Setting : public eng::Screen {
public:
    enum Switch { kMute, kSpeed, kNumShow, kEquAuto, kAutoOff, kWinOff, kGoodsOff, kIsAd, kBackup, kSwitchCount };
    // The settings key of each switch.
    static const char* key(Switch s);

    // before_quit writes the hero, as a window close does (the main scene's close request).
    Setting(shell::Shell& s, std::function<void()> before_quit);

    void _ready() override;
    void _gui() override;

    // The check button's state.
    bool on(Switch s) const { return on_[s]; }
    // A press of a check button that now reads `value`.
    void press_switch(Switch s, bool value);
    const std::string& backup_text() const { return backup_text_; }

    // The backup panel holds the backup switch.
    bool backup_panel_visible() const { return backup_panel_; }
    void press_backup_panel() { backup_panel_ = true; }
    void press_backup_close() { backup_panel_ = false; }

    // Next music track.
    void press_music();
    // Leaves the game at once.
    void press_quit();
    // Gift code field and its redeem button; the cloud-save button.
    std::string code;
    void press_redeem();
    bool redeem_enabled() const;
    void press_cloud_save();
    GiftCode* gift_code() const { return gift_; }
    CloudUpload* cloud_upload() const { return upload_; }
    Bf* backup() const { return bf_; }
    // A tap on the backdrop hides the screen.
    void press_backdrop() { visible = false; }

private:

    shell::Shell& shell_;
    std::function<void()> before_quit_;
    std::array<bool, kSwitchCount> on_{};
    std::string backup_text_ = "已关闭";
    bool backup_panel_ = false;
    GiftCode* gift_ = nullptr;
    CloudUpload* upload_ = nullptr;
    Bf* bf_ = nullptr;
};
