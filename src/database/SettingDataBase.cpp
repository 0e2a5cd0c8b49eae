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
    file_ = game_.platform.paths.user_data() / (std::string(ConfigClass::VERSION) + "Config.json");

    json loaded = load_settings_file();
    const bool have = loaded.is_object();
    if (have) {
        setting_data_ = std::move(loaded);
        if (!setting_data_.contains("num_show")) setting_data_["num_show"] = true;
        repair(setting_data_);
    }
    json gifts = LoadData(game_.platform.paths.res(kGiftsFile));
    all_lv_gif_ = gifts.is_array() ? gifts : json::array();
    if (!have) {
        setting_data_ = default_settings();
        save();
    }
    fill_new_keys();
    // A repaired record replaces the file at once (the file as it was kept aside), so that the
    // player is told only once.
    if (main_repaired_) save();
}

bool SettingDataBase::reload() {
    json loaded = LoadData(file_);
    if (!loaded.is_object()) {
        main_good_ = false;
        return false;
    }
    setting_data_ = std::move(loaded);
    if (!setting_data_.contains("num_show")) setting_data_["num_show"] = true;
    main_good_ = true;
    repair(setting_data_);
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
    game_.toast("设置文件 " + file_.filename().string() + " 中的 " + what + " 有误，已恢复默认；其余设置不变");
}

util::json SettingDataBase::load_settings_file() {
    std::error_code ec;
    const std::filesystem::path bak = plat::bak_path(file_);
    if (!std::filesystem::exists(file_, ec)) {
        // No main file (first start, or a write cut short): the backup, if it holds a record.
        json b = LoadData(bak);
        if (b.is_object()) main_good_ = false;
        return b.is_object() ? b : json(nullptr);
    }
    json main = LoadData(file_);
    if (main.is_object()) {
        main_good_ = true;
        return main;
    }
    if (!plat::read_file(file_) && plat::last_error() != ENOENT) {
        // The disk refuses to read it: no damage. It stays as it is and is not written over this run.
        unreadable_ = true;
        game_.toast("设置文件 " + file_.filename().string() + " 无法读取（" + std::strerror(plat::last_error()) +
                    "），本次使用默认设置，设置文件未作改动");
        return nullptr;
    }
    // Damaged: kept under a new name, never deleted; the backup takes its place when it is good.
    json b = LoadData(bak);
    if (game_.second_instance()) return b.is_object() ? b : json(nullptr);  // another game's folder
    auto aside = SqLiteDataBase::keep_aside(file_);
    std::string where = aside ? "，原文件已另存为 " + aside->filename().string() : "";
    const std::string name = file_.filename().string();
    if (b.is_object()) {
        game_.toast("设置文件 " + name + " 已损坏，已从备份恢复" + where);
        return b;
    }
    game_.toast("设置文件 " + name + " 已损坏，已恢复默认设置" + where);
    return nullptr;
}

void SettingDataBase::fill_new_keys() {
    util::fill_missing(setting_data_, json{{"auto_off", false},
                                          {"tap_cloud_archive_uuid", ""},
                                          {"tap_cloud_archive_file_id", ""},
                                          {"tap_cloud_archive_name", ""},
                                          {"goods_off", false},
                                          {"mg", false}});
}

util::json SettingDataBase::default_settings() { return savetables::new_record(savetables::settings()); }

void SettingDataBase::set_key(const std::string& k) {
    key_ = k;
    game_.platform.crypto.set_password(key_);
}

bool SettingDataBase::save() {
    if (game_.second_instance()) return false;  // the folder belongs to the game that started first
    if (unreadable_) return false;
    auto bytes = game_.platform.encode(util::dump(setting_data_));
    if (!bytes) return false;
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    // Only a file that holds a record may become the backup; a damaged one is kept aside first.
    if (!main_good_ && std::filesystem::exists(file_, ec) && (main_repaired_ || !LoadData(file_).is_object()) &&
        !SqLiteDataBase::keep_aside(file_))
        return false;
    if (!plat::write_atomic(file_, *bytes)) return false;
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

void SettingDataBase::set_switch(const std::string& key, bool on) {
    setting_data_[key] = on;
    save();
}

bool SettingDataBase::accept_policy() {
    if (setting_data_.contains("policy")) return false;
    setting_data_["policy"] = true;
    save();
    return true;
}

void SettingDataBase::mark_tip_seen() {
    setting_data_["tip"] = true;
    save();
}

void SettingDataBase::set_ad_free() {
    setting_data_["mg"] = true;
    save();
}

void SettingDataBase::keep_cloud_archive(const std::string& uuid, const std::string& file_id, const std::string& name) {
    setting_data_["tap_cloud_archive_uuid"] = uuid;
    setting_data_["tap_cloud_archive_file_id"] = file_id;
    setting_data_["tap_cloud_archive_name"] = name;
    save();
}

void SettingDataBase::keep_all_sets(const std::vector<std::string>& names) {
    auto it = setting_data_.find("auto_tz_array");
    if (it != setting_data_.end() && it->is_array()) return;
    json all = json::array();
    for (const auto& n : names) all.push_back(n);
    setting_data_["auto_tz_array"] = all;
    save();
}

void SettingDataBase::toggle_listed(const std::string& list_key, const std::string& name) {
    if (!setting_data_.contains(list_key) || !setting_data_[list_key].is_array()) setting_data_[list_key] = json::array();
    json& list = setting_data_[list_key];
    bool removed = false;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (*it == name) {
            list.erase(it);
            removed = true;
            break;
        }
    }
    if (!removed) list.push_back(name);
    save();
}

void SettingDataBase::set_boss_check(bool on) {
    setting_data_["boss_check"] = on;
    save();
}

void SettingDataBase::next_bgm() {
    const int64_t n = bgm_array_.is_array() ? static_cast<int64_t>(bgm_array_.size()) : 0;
    bgm_index_ = n > 0 && bgm_index_ + 1 < n ? bgm_index_ + 1 : 0;
}
