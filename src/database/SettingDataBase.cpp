#include "database/SettingDataBase.h"

#include <cerrno>
#include <cstring>

#include "config/Config.h"
#include "database/SaveCheck.h"
#include "database/SaveTables.h"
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
        repair(setting_data);
    }
    json gifts = LoadData(game_.platform.paths.res(gifs));
    all_lv_gif = gifts.is_array() ? gifts : json::array();
    if (!have) {
        setting_data = default_settings();
        save();
    }
    fill_new_keys();
    // A repaired record replaces the file at once (the file as it was kept aside), so that the
    // player is told only once.
    if (main_repaired_) save();
}

bool SettingDataBase::reload() {
    json loaded = LoadData(file);
    if (!loaded.is_object()) {
        main_good_ = false;
        return false;
    }
    setting_data = std::move(loaded);
    if (!setting_data.contains("num_show")) setting_data["num_show"] = true;
    main_good_ = true;
    repair(setting_data);
    fill_new_keys();
    if (main_repaired_) save();
    return true;
}

void SettingDataBase::repair(json& rec) {
    // A setting of the wrong kind costs only its own key: the default, or absent for the keys that
    // other parts add on first use. The file as it was is kept aside by the next save.
    savetables::Examined ex = savetables::examine("settings", rec, 0);
    if (ex.verdict != savetables::Examined::Verdict::repaired) return;
    rec = std::move(ex.record);
    main_good_ = false;
    main_repaired_ = true;
    if (told_repair_) return;
    told_repair_ = true;
    std::string what;
    for (const auto& k : ex.repairs) what += (what.empty() ? "" : "、") + k;
    game_.toast("设置文件 " + file.filename().string() + " 中的 " + what + " 有误，已恢复默认；其余设置不变");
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
    if (!plat::read_file(file) && plat::last_error() != ENOENT) {
        // The disk refuses to read it: no damage. It stays as it is and is not written over this run.
        unreadable_ = true;
        game_.toast("设置文件 " + file.filename().string() + " 无法读取（" + std::strerror(plat::last_error()) +
                    "），本次使用默认设置，设置文件未作改动");
        return nullptr;
    }
    // Damaged: kept under a new name, never deleted; the backup takes its place when it is good.
    json b = LoadData(bak);
    if (game_.second_instance()) return b.is_object() ? b : json(nullptr);  // another game's folder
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

util::json SettingDataBase::default_settings() { return savetables::new_record(savetables::settings()); }

void SettingDataBase::set_key(const std::string& k) {
    key = k;
    game_.platform.crypto.set_password(key);
}

bool SettingDataBase::save() {
    if (game_.second_instance()) return false;  // the folder belongs to the game that started first
    if (unreadable_) return false;
    auto bytes = game_.platform.encode(util::dump(setting_data));
    if (!bytes) return false;
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // Only a file that holds a record may become the backup; a damaged one is kept aside first.
    if (!main_good_ && std::filesystem::exists(file, ec) && (main_repaired_ || !LoadData(file).is_object()) &&
        !SqLiteDataBase::keep_aside(file))
        return false;
    if (!plat::write_atomic(file, *bytes)) return false;
    main_good_ = true;
    main_repaired_ = false;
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
