#include "database/SettingDataBase.h"

#include "config/Config.h"
#include "game/Game.h"
#include "platform/Files.h"

SettingDataBase::SettingDataBase(game::Game& g) : game_(g) {
    set_key(ConfigClass::data_key());
    file = game_.platform.paths.user_data() / (std::string(ConfigClass::VERSION) + "Config.json");

    json loaded = LoadData(file);
    const bool have = loaded.is_object();
    if (have) {
        setting_data = std::move(loaded);
        if (!setting_data.contains("num_show")) setting_data["num_show"] = true;
    }
    json gifts = LoadData(game_.platform.paths.res(gifs));
    all_lv_gif = gifts.is_array() ? gifts : json::array();
    if (!have) {
        setting_data = default_settings();
        save();
    }
    fill_new_keys();
}

bool SettingDataBase::reload() {
    json loaded = LoadData(file);
    if (!loaded.is_object()) return false;
    setting_data = std::move(loaded);
    if (!setting_data.contains("num_show")) setting_data["num_show"] = true;
    fill_new_keys();
    return true;
}

void SettingDataBase::fill_new_keys() {
    util::fill_missing(setting_data, json{{"auto_off", false},
                                          {"tap_cloud_archive_uuid", ""},
                                          {"tap_cloud_archive_file_id", ""},
                                          {"tap_cloud_archive_name", ""},
                                          {"goods_off", false},
                                          {"mg", false}});
}

util::json SettingDataBase::default_settings() {
    return json{{"mute", false},
                {"speed", true},
                {"gifs", ""},
                {"is_frist", true},
                {"mode", 1},
                {"mode_lock", false},
                {"tip", false},
                {"is_ad", false},
                {"num_show", true},
                {"is_anit", false},
                {"boss_check", false},
                {"equ_auto", false},
                {"auto_off", false},
                {"auto_trans", false},
                {"tap_cloud_archive_uuid", ""},
                {"tap_cloud_archive_file_id", ""},
                {"tap_cloud_archive_name", ""},
                {"goods_off", false},
                {"mg", false}};
}

void SettingDataBase::set_key(const std::string& k) {
    key = k;
    game_.platform.crypto.set_password(key);
}

bool SettingDataBase::save() {
    auto bytes = game_.platform.encode(util::dump(setting_data));
    if (!bytes) return false;
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    return plat::write_atomic(file, *bytes);
}

util::json SettingDataBase::LoadData(const std::filesystem::path& path) const {
    auto text = game_.platform.read_text(path);
    if (!text || text->empty()) return nullptr;
    auto parsed = util::parse(*text);
    return parsed ? *parsed : json(nullptr);
}
