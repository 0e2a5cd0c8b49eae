#pragma once
// Device-wide settings: the settings record and its file, the current hero, the data-file
// password, the level-gift table and a few flags that live only while the program runs.
#include <cstdint>
#include <filesystem>
#include <string>

#include "util/Json.h"

namespace game { class Game; }

class SettingDataBase {
public:
    using json = util::json;

    // Loads the settings file at once (writing the defaults when there is none).
    explicit SettingDataBase(game::Game& g);

    std::filesystem::path file;                       // VERSION + "Config.json" in the user data folder
    std::string gifs = "LvGifsDataBase.json";  // level gifts, at the top of res/
    // The data-file password. Kept in memory only, never written to a log or a file.
    std::string key;
    json role = "role1";           // the hero currently played (its whole-number id once chosen)
    json setting_data = json::object();
    json all_lv_gif = json::array();  // {name, img, lv, goods} in file order
    json bgm_array = json::array({"asset/audio/bgm.wav"});
    int64_t bgm_index = 0;
    int64_t sys_time = 0;
    bool auto_fight = false;
    bool sy_auto = false;
    int64_t fb_kill = -50;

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
