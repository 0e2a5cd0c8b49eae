#include "database/SettingDataBase.h"

#include "config/Config.h"
#include "database/SaveCheck.h"
#include "database/SqLiteDataBase.h"
#include "game/Game.h"
#include "platform/Files.h"

SettingDataBase::SettingDataBase(game::Game& g) : game_(g) {
    set_key(ConfigClass::data_key());
    file = game_.platform.paths.user_data() / (std::string(ConfigClass::VERSION) + "Config.json");

    json loaded = load_settings_file();
    const bool have = loaded.is_object();
    if (have) {
        setting_data = std::move(loaded);
        if (!setting_data.contains("num_show")) setting_data["num_show"] = true;
        drop_wrong_types(setting_data);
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
    if (!loaded.is_object()) {
        main_good_ = false;
        return false;
    }
    setting_data = std::move(loaded);
    if (!setting_data.contains("num_show")) setting_data["num_show"] = true;
    drop_wrong_types(setting_data);
    fill_new_keys();
    main_good_ = true;
    return true;
}

namespace {
// Two values of the same kind: both flags, both numbers, both texts, both lists, both records.
bool same_kind(const util::json& a, const util::json& b) {
    if (a.is_number() && b.is_number()) return true;
    return a.type() == b.type();
}
}  // namespace

void SettingDataBase::drop_wrong_types(json& rec) {
    // A value of the wrong kind costs only its own key: the default, or absent for the keys that
    // other parts add on first use.
    const json defaults = default_settings();
    for (auto it = defaults.begin(); it != defaults.end(); ++it) {
        auto v = rec.find(it.key());
        if (v != rec.end() && !same_kind(*v, it.value())) *v = it.value();
    }
    static const std::pair<const char*, json::value_t> added[] = {
        {"policy", json::value_t::boolean},   {"win_off", json::value_t::boolean},
        {"bf", json::value_t::boolean},       {"hp_array", json::value_t::array},
        {"auto_tz_array", json::value_t::array}, {"sq_array", json::value_t::array},
        {"auto_array", json::value_t::array}};
    for (const auto& [key, type] : added) {
        auto v = rec.find(key);
        if (v != rec.end() && v->type() != type) rec.erase(v);
    }
}

util::json SettingDataBase::load_settings_file() {
    std::error_code ec;
    const std::filesystem::path bak = plat::bak_path(file);
    if (!std::filesystem::exists(file, ec)) {
        // No main file (first start, or a write cut short): the backup, if it holds a record.
        json b = LoadData(bak);
        if (b.is_object()) main_good_ = false;
        return b.is_object() ? b : json(nullptr);
    }
    json main = LoadData(file);
    if (main.is_object()) {
        main_good_ = true;
        return main;
    }
    // Damaged: kept under a new name, never deleted; the backup takes its place when it is good.
    json b = LoadData(bak);
    auto aside = SqLiteDataBase::keep_aside(file);
    std::string where = aside ? "，原文件已另存为 " + aside->filename().string() : "";
    const std::string name = file.filename().string();
    if (b.is_object()) {
        game_.toast("设置文件 " + name + " 已损坏，已从备份恢复" + where);
        return b;
    }
    game_.toast("设置文件 " + name + " 已损坏，已恢复默认设置" + where);
    return nullptr;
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
    // Only a file that holds a record may become the backup; a damaged one is kept aside first.
    if (!main_good_ && std::filesystem::exists(file, ec) && !LoadData(file).is_object() &&
        !SqLiteDataBase::keep_aside(file))
        return false;
    if (!plat::write_atomic(file, *bytes)) return false;
    main_good_ = true;
    return true;
}

util::json SettingDataBase::LoadData(const std::filesystem::path& path) const {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > savecheck::kMaxFileBytes) return nullptr;
    auto text = game_.platform.read_text(path);
    if (!text || text->empty()) return nullptr;
    auto parsed = util::parse(*text);
    return parsed ? std::move(*parsed) : json(nullptr);
}
