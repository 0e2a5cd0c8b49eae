#pragma once
// Device-wide settings: the settings record and its file, the current hero, the data-file
// password, the level-gift table and a few flags that live only while the program runs.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "util/Json.h"

namespace game { class Game; }

class SettingDataBase {
public:
    using json = util::json;

    // Loads the settings file at once (writing the defaults when there is none).
    explicit SettingDataBase(game::Game& g);

    // The settings file: VERSION + "Config.json" in the user data folder.
    const std::filesystem::path& file() const { return file_; }
    // The data-file password. Kept in memory only, never written to a log or a file.
    const std::string& key() const { return key_; }
    // The hero currently played ("role1" until one is chosen, then its whole-number id); not saved.
    const json& role() const { return role_; }
    void set_role(json id) { role_ = std::move(id); }
    // The settings record, read here; every change goes through the operations below, each of
    // which writes the file at once.
    const json& setting_data() const { return setting_data_; }
    const json& all_lv_gif() const { return all_lv_gif_; }  // {name, img, lv, goods} in file order

    // ---- changes of the record (each saved) ----
    // A switch of the settings screen (mute, speed, num_show, equ_auto, auto_off, win_off,
    // goods_off, ad, bf) set on or off.
    void set_switch(const std::string& key, bool on);
    // The privacy notice agreed to; false when it already was (nothing written).
    bool accept_policy();
    void mark_tip_seen();  // the first-run tip closed
    void set_ad_free();    // mg
    // The cloud archive the upload found or made.
    void keep_cloud_archive(const std::string& uuid, const std::string& file_id, const std::string& name);
    // The hang-up lists: every set name kept (auto_tz_array) when the list is not there yet, one
    // name added to or removed from a list, and the lord check.
    void keep_all_sets(const std::vector<std::string>& names);
    void toggle_listed(const std::string& list, const std::string& name);
    void set_boss_check(bool on);

    // ---- state of this run only ----
    const json& bgm_array() const { return bgm_array_; }
    int64_t bgm_index() const { return bgm_index_; }
    void next_bgm();  // the next track of bgm_array, after the last the first
    int64_t sys_time() const { return sys_time_; }
    int64_t fb_kill() const { return fb_kill_; }
    bool auto_fight() const { return auto_fight_; }
    void set_auto_fight(bool on) { auto_fight_ = on; }
    bool sy_auto() const { return sy_auto_; }
    void set_sy_auto(bool on) { sy_auto_ = on; }

    // The default record, keys in their order.
    static json default_settings();

    // Writes the whole record as one JSON line, atomically (plain, or encrypted on the phone build).
    // false when the file could not be written; the record in memory is unchanged either way.
    bool save();
    // A JSON file read in the build's form; null when missing, empty, malformed or in the other form.
    json LoadData(const std::filesystem::path& path) const;
    // Reads the settings file again (after a restore replaced it); false, and the record in
    // memory unchanged, when the file does not hold a record.
    bool reload();
    // Changes the data-file password used from now on.
    void set_key(const std::string& k);

private:
    friend struct StoreTestAccess;  // tests only: tests/database/StoreTestAccess.h
    static constexpr const char* kGiftsFile = "LvGifsDataBase.json";  // level gifts, at the top of res/
    std::filesystem::path file_;
    std::string key_;
    json role_ = "role1";
    json setting_data_ = json::object();
    json all_lv_gif_ = json::array();
    json bgm_array_ = json::array({"asset/audio/bgm.wav"});
    int64_t bgm_index_ = 0;
    int64_t sys_time_ = 0;
    bool auto_fight_ = false;
    bool sy_auto_ = false;
    int64_t fb_kill_ = -50;

    void fill_new_keys();
    // The settings file, or its backup when it is damaged (the damaged file is kept aside under a
    // new name and the player told once); null when neither holds a record.
    json load_settings_file();
    // Repairs the settings record key by key against its description; the player is told once.
    void repair(json& rec);
    bool main_good_ = false;  // the main file is known to hold a record
    bool main_repaired_ = false;  // the main file holds a record that needed repair
    bool told_repair_ = false;
    bool unreadable_ = false;  // the file could not be read: never written over in this run
    game::Game& game_;
};
