#include "database/SqLiteDataBase.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <system_error>
#include <thread>

#include "config/Config.h"
#include "database/SaveCheck.h"
#include "database/SettingDataBase.h"
#include "game/Game.h"
#include "platform/Files.h"
#include "util/JsonWriter.h"

namespace fs = std::filesystem;

namespace {

// Rank of the known tables in a full save; other tables follow in registration order.
int table_rank(const std::string& t) {
    static const char* order[] = {SqLiteDataBase::role_table,  SqLiteDataBase::map_table,
                                  SqLiteDataBase::bag_table,   SqLiteDataBase::ys_table,
                                  SqLiteDataBase::skill_table, SqLiteDataBase::equ_table,
                                  SqLiteDataBase::camp_table};
    for (int i = 0; i < 7; ++i)
        if (t == order[i]) return i;
    return 7;
}

// Table names are part of a file name: letters, digits and underscores only.
bool valid_table_name(const std::string& table) {
    if (table.empty() || table.size() > 64) return false;
    for (char c : table)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

struct WriterGauge {
    std::atomic<int>& now;
    explicit WriterGauge(std::atomic<int>& n, std::atomic<int>& max) : now(n) {
        int v = ++now;
        int m = max.load();
        while (v > m && !max.compare_exchange_weak(m, v)) {}
    }
    ~WriterGauge() { --now; }
};

// The file's identity, to tell whether what the saver last wrote there is still the file.
bool file_identity(const fs::path& p, uint64_t& dev, uint64_t& ino, uint64_t& size, int64_t& mtime_ns) {
    struct stat st;
    if (::stat(p.c_str(), &st) != 0) return false;
    dev = static_cast<uint64_t>(st.st_dev);
    ino = static_cast<uint64_t>(st.st_ino);
    size = static_cast<uint64_t>(st.st_size);
    mtime_ns = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

}  // namespace

std::string SqLiteDataBase::to_save_text(const json& record, size_t reserve) {
    return util::compact_text(record, reserve);
}

SqLiteDataBase::SqLiteDataBase(game::Game& g) : game_(g) {
    remove_unfinished_creations();
    thread_ = std::thread([this] { saver_loop(); });
}

SqLiteDataBase::~SqLiteDataBase() {
    {
        std::lock_guard<std::mutex> lk(queue_mu_);
        stop_ = true;
    }
    gather_cv_.notify_all();
    semaphore_.release();
    if (thread_.joinable()) thread_.join();
}

void SqLiteDataBase::register_table(const std::string& table, Serialiser fn) {
    Registered r;
    r.name = table;
    r.fn = std::move(fn);
    add_table(std::move(r));
}

void SqLiteDataBase::register_table(const std::string& table, View view, ChangeMark mark) {
    Registered r;
    r.name = table;
    r.view = std::move(view);
    r.mark = std::move(mark);
    add_table(std::move(r));
}

void SqLiteDataBase::register_table(const std::string& table, View view, ChangeMark mark, Appends appends) {
    Registered r;
    r.name = table;
    r.view = std::move(view);
    r.mark = std::move(mark);
    if (r.mark && appends.since && !appends.list.empty()) r.appends = std::move(appends);
    add_table(std::move(r));
}

void SqLiteDataBase::add_table(Registered r) {
    if (!valid_table_name(r.name)) return;
    cache_.erase(r.name);
    for (auto& t : tables_) {
        if (t.name == r.name) {
            t = std::move(r);
            return;
        }
    }
    // Stable by rank, so the full save keeps the fixed order whatever the creation order of stores.
    auto pos = tables_.end();
    for (auto it = tables_.begin(); it != tables_.end(); ++it) {
        if (table_rank(it->name) > table_rank(r.name)) {
            pos = it;
            break;
        }
    }
    tables_.insert(pos, std::move(r));
}

void SqLiteDataBase::forget_written() {
    cache_.clear();
    std::lock_guard<std::recursive_mutex> lk(mutex_);
    written_.clear();
}

std::optional<std::string> SqLiteDataBase::hero_folder_name(const json& id) {
    int64_t n = -1;
    if (id.is_number_integer()) {
        n = id.get<int64_t>();
    } else if (id.is_number_float()) {
        double d = id.get<double>();
        if (!std::isfinite(d) || d != std::trunc(d) || d < 0 || d > 9.0e15) return std::nullopt;
        n = static_cast<int64_t>(d);
    } else if (id.is_string()) {
        const std::string& s = id.get_ref<const std::string&>();
        if (s.empty() || s.size() > 18) return std::nullopt;
        for (char c : s)
            if (c < '0' || c > '9') return std::nullopt;
        n = std::stoll(s);
    } else {
        return std::nullopt;
    }
    if (n < 0) return std::nullopt;
    return std::string(ConfigClass::ROLE_FOLDER_PREFIX) + std::to_string(n);
}

std::optional<int64_t> SqLiteDataBase::hero_number(const json& role_id) {
    auto name = hero_folder_name(role_id);
    if (!name) return std::nullopt;
    return std::stoll(name->substr(std::string(ConfigClass::ROLE_FOLDER_PREFIX).size()));
}

std::optional<fs::path> SqLiteDataBase::hero_folder(const json& role_id) const {
    auto name = hero_folder_name(role_id);
    if (!name) return std::nullopt;
    return game_.platform.paths.user_data() / *name;
}

std::optional<fs::path> SqLiteDataBase::get_save_file_path(const std::string& table, const json& role_id) const {
    if (!valid_table_name(table)) return std::nullopt;
    auto dir = hero_folder(role_id);
    if (!dir) return std::nullopt;
    return *dir / (std::string(ConfigClass::VERSION) + table + ".json");
}

bool SqLiteDataBase::make_hero_folder(const json& role_id) const {
    auto dir = hero_folder(role_id);
    if (!dir) return false;
    std::error_code ec;
    fs::create_directories(*dir, ec);
    return fs::is_directory(*dir, ec);
}

void SqLiteDataBase::remove_unfinished_creations() const {
    const fs::path root = game_.platform.paths.user_data();
    std::error_code ec;
    std::vector<fs::path> leftovers;
    for (const auto& e : fs::directory_iterator(root, ec)) {
        const std::string name = e.path().filename().string();
        const std::string prefix = creation_prefix;
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        if (name.find_first_not_of("0123456789", prefix.size()) != std::string::npos) continue;
        std::error_code e2;
        if (e.is_symlink(e2) || !e.is_directory(e2)) continue;
        leftovers.push_back(e.path());
    }
    for (const auto& p : leftovers) fs::remove_all(p, ec);
    if (!leftovers.empty()) plat::sync_dir(root);
}

bool SqLiteDataBase::create_hero(const json& role_id, const std::vector<std::pair<std::string, json>>& tables) {
    auto final_dir = hero_folder(role_id);
    auto hero = hero_number(role_id);
    if (!final_dir || !hero) return false;
    const fs::path root = final_dir->parent_path();
    const fs::path work = root / (std::string(creation_prefix) + std::to_string(*hero));
    std::error_code ec;
    if (fs::exists(*final_dir, ec)) return false;
    fs::remove_all(work, ec);
    fs::create_directories(work, ec);
    const Form form = current_form();
    std::lock_guard<std::recursive_mutex> lk(mutex_);
    bool ok = fs::is_directory(work, ec);
    for (const auto& [table, rec] : tables) {
        if (!ok) break;
        if (!valid_table_name(table) || savecheck::check_table(table, rec, *hero)) {
            ok = false;
            break;
        }
        const fs::path file = work / (std::string(ConfigClass::VERSION) + table + ".json");
        const std::string text = to_save_text(rec);
        ok = write_save_text(file, text, form);
        // Read back before the hero may appear.
        ok = ok && load_json_file(file, form).text == text;
    }
    ok = ok && plat::sync_dir(work);
    if (ok) {
        ok = ::rename(work.c_str(), final_dir->c_str()) == 0;
        if (ok) plat::sync_dir(root);
    }
    if (!ok) {
        fs::remove_all(work, ec);
        return false;
    }
    for (const auto& t : tables)
        known_good_[(*final_dir / (std::string(ConfigClass::VERSION) + t.first + ".json")).string()] = true;
    return true;
}

SqLiteDataBase::Form SqLiteDataBase::current_form() const {
    return Form{game_.platform.encrypted_files(), game_.platform.crypto};
}

SqLiteDataBase::LoadResult SqLiteDataBase::load_json_file(const fs::path& path) const {
    return load_json_file(path, current_form());
}

SqLiteDataBase::LoadResult SqLiteDataBase::load_json_file(const fs::path& path, const Form& form) const {
    LoadResult r;
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (!ec && size > savecheck::kMaxFileBytes) return r;  // no save table is that large: damaged
    auto text = plat::read_text(path, form.encrypted, form.crypto);
    if (!text) return r;
    r.text = std::move(*text);
    if (r.text.empty()) return r;
    auto parsed = util::parse(r.text);
    if (!parsed) return r;
    r.ok = true;
    r.result = std::move(*parsed);
    return r;
}

SqLiteDataBase::LoadResult SqLiteDataBase::load_checked(const fs::path& path, const Form& form,
                                                        const std::string& table, int64_t hero) const {
    LoadResult r = load_json_file(path, form);
    if (r.ok && savecheck::check_table(table, r.result, hero)) {
        r.ok = false;
        r.result = nullptr;
    }
    return r;
}

std::optional<fs::path> SqLiteDataBase::keep_aside(const fs::path& path) {
    std::error_code ec;
    for (int k = 1; k < 1000; ++k) {
        fs::path aside = path;
        aside += ".damaged" + std::to_string(k);
        if (fs::exists(aside, ec) || fs::is_symlink(aside, ec)) continue;
        fs::rename(path, aside, ec);
        if (ec) return std::nullopt;
        plat::sync_dir(path.parent_path());
        return aside;
    }
    return std::nullopt;
}

util::json SqLiteDataBase::LoadData(const std::string& table, const json& role_id) {
    auto path = get_save_file_path(table, role_id);
    auto hero = hero_number(role_id);
    if (!path || !hero) return nullptr;
    const Form form = current_form();
    std::lock_guard<std::recursive_mutex> lk(mutex_);
    const fs::path copies[] = {*path, plat::bak_path(*path), plat::tmp_path(*path)};
    std::vector<fs::path> failed;  // copies that exist and are damaged
    // The first copy that loads only once repaired, taken when no later copy loads as it stands (a
    // good backup is at most one save older and loses no value to a default) or when its repair
    // loses nothing.
    std::optional<size_t> repaired_at;
    savetables::Examined repaired;
    std::string repaired_text;
    std::error_code ec;
    for (size_t i = 0; i < 3; ++i) {
        if (!fs::exists(copies[i], ec)) continue;
        LoadResult r = load_json_file(copies[i], form);
        savetables::Examined ex;
        if (r.ok) ex = savetables::examine(table, std::move(r.result), *hero);
        if (!r.ok || ex.verdict == savetables::Examined::Verdict::damaged) {
            failed.push_back(copies[i]);
            continue;
        }
        if (ex.verdict == savetables::Examined::Verdict::repaired) {
            if (!repaired_at) {
                repaired_at = i;
                repaired = std::move(ex);
                repaired_text = std::move(r.text);
            }
            // A repair that loses nothing is as good as the copy itself, and newer than the next.
            if (repaired.lossless) break;
            continue;
        }
        if (i == 0) {
            known_good_[path->string()] = true;
            return std::move(ex.record);
        }
        // The good copy becomes the main file; the copies tried before it are kept aside, so
        // none is lost and none can later take the place of the backup.
        bool aside = true;
        for (const auto& f : failed) aside = keep_aside(f).has_value() && aside;
        if (repaired_at == 0) aside = keep_aside(*path).has_value() && aside;
        if (aside) save_json_atomic(*path, r.text, form, true);
        return std::move(ex.record);
    }
    const std::string file = path->filename().string();
    const std::string folder = *hero_folder_name(role_id);
    if (repaired_at) {
        // The copy as it was stays on disk until the first save, which keeps it aside (it does not
        // pass as it stands); a damaged main file before it is kept aside now.
        if (*repaired_at > 0) {
            bool aside = true;
            for (const auto& f : failed) aside = keep_aside(f).has_value() && aside;
            if (aside && save_json_atomic(*path, repaired_text, form, false)) known_good_.erase(path->string());
        } else {
            known_good_.erase(path->string());
        }
        if (warned_.insert(folder + "/" + table + "/repaired").second) {
            repairs_[folder].push_back(Repair{table, file, repaired.repairs});
            std::string what;
            for (const auto& k : repaired.repairs) what += (what.empty() ? "" : "、") + k;
            game_.toast("存档文件 " + file + " 中有数据有误，已修复" + savecheck::table_part_name(table) + "：" + what +
                        "；其余数据不变，原文件会在下次保存时另存为 " + file + ".damaged*");
        }
        return std::move(repaired.record);
    }
    if (failed.empty()) return nullptr;  // never stored: the store's defaults

    Damage d{table, file, {}};
    const bool first = warned_.insert(folder + "/" + table).second;
    if (table == role_table || table == equ_table) {
        if (first) damage_[folder].push_back(d);
        refuse_saving(role_id, table,
                      "存档文件 " + file + " 已损坏且没有可用的备份，该角色无法进入；存档文件未作改动");
        return nullptr;
    }
    for (const auto& f : failed)
        if (auto k = keep_aside(f)) d.kept.push_back(k->filename().string());
    if (first || !d.kept.empty()) {
        damage_[folder].push_back(d);
        std::string names;
        for (const auto& k : d.kept) names += (names.empty() ? "" : "、") + k;
        game_.toast("存档文件 " + file + " 已损坏，" + savecheck::table_part_name(table) + "已重置为初始状态" +
                    (names.empty() ? std::string() : "，原文件已另存为 " + names));
    }
    return nullptr;
}

std::vector<SqLiteDataBase::Repair> SqLiteDataBase::repairs(const json& role_id) const {
    auto folder = hero_folder_name(role_id);
    if (!folder) return {};
    std::lock_guard<std::recursive_mutex> lk(const_cast<std::recursive_mutex&>(mutex_));
    auto it = repairs_.find(*folder);
    return it == repairs_.end() ? std::vector<Repair>{} : it->second;
}

std::vector<SqLiteDataBase::Damage> SqLiteDataBase::damage(const json& role_id) const {
    auto folder = hero_folder_name(role_id);
    if (!folder) return {};
    std::lock_guard<std::recursive_mutex> lk(const_cast<std::recursive_mutex&>(mutex_));
    auto it = damage_.find(*folder);
    return it == damage_.end() ? std::vector<Damage>{} : it->second;
}

std::optional<std::string> SqLiteDataBase::unplayable_file(const json& role_id) const {
    for (const auto& d : damage(role_id))
        if (d.table == role_table || d.table == equ_table) return d.file;
    return std::nullopt;
}

void SqLiteDataBase::refuse_saving(const json& role_id, const std::string& reason, const std::string& message) {
    auto folder = hero_folder_name(role_id);
    if (!folder) return;
    refused_.insert(*folder);
    if (warned_.insert(*folder + "/refused/" + reason).second)
        game_.toast(!message.empty() ? message : "存档读取失败（" + reason + "），已停止保存该角色以保护存档");
}

bool SqLiteDataBase::saving_refused(const json& role_id) const {
    auto folder = hero_folder_name(role_id);
    return folder && refused_.count(*folder) > 0;
}

bool SqLiteDataBase::write_save_text(const fs::path& path, const std::string& text) {
    return write_save_text(path, text, current_form());
}

bool SqLiteDataBase::write_save_text(const fs::path& path, const std::string& text, const Form& form) {
    auto bytes = plat::encode_text(text, form.encrypted, form.crypto);
    if (!bytes) return false;
    if (!plat::write_file_synced(path, *bytes)) return false;
    ++files_written_;
    return true;
}

namespace {
// The hero number of a folder name "v1role_<n>".
std::optional<int64_t> folder_hero(const std::string& folder) {
    const std::string prefix = ConfigClass::ROLE_FOLDER_PREFIX;
    if (folder.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    return SqLiteDataBase::hero_number(folder.substr(prefix.size()));
}

// The table and hero of a save file path ("<folder>/v1role_<n>/<VERSION><table>.json").
std::optional<std::pair<std::string, int64_t>> table_of(const fs::path& path) {
    const std::string name = path.filename().string(), version = ConfigClass::VERSION;
    if (name.size() <= version.size() + 5 || name.compare(0, version.size(), version) != 0 ||
        name.compare(name.size() - 5, 5, ".json") != 0)
        return std::nullopt;
    auto hero = folder_hero(path.parent_path().filename().string());
    if (!hero) return std::nullopt;
    return std::make_pair(name.substr(version.size(), name.size() - version.size() - 5), *hero);
}
}  // namespace

bool SqLiteDataBase::main_file_passes(const fs::path& path, const Form& form) const {
    auto t = table_of(path);
    if (!t) return load_json_file(path, form).ok;
    return load_checked(path, form, t->first, t->second).ok;
}

bool SqLiteDataBase::save_json_atomic(const fs::path& path, const std::string& text) {
    bool good = false;
    if (auto t = table_of(path)) {
        auto parsed = util::parse(text);
        good = parsed && !savecheck::check_table(t->first, *parsed, t->second);
    }
    std::lock_guard<std::recursive_mutex> lk(mutex_);
    return save_json_atomic(path, text, current_form(), good);
}

bool SqLiteDataBase::save_json_atomic(const fs::path& path, const std::string& text, const Form& form, bool good) {
    std::lock_guard<std::recursive_mutex> lk(mutex_);
    written_.erase(path);  // the saver no longer knows what this file holds
    WriterGauge gauge(writers_, max_writers_);
    std::error_code ec;
    const fs::path tmp = plat::tmp_path(path);
    fs::remove(tmp, ec);
    if (!write_save_text(tmp, text, form)) {
        fs::remove(tmp, ec);
        return false;
    }
    // Only a main file that passed its checks may become the backup.
    bool main_to_bak = true;
    if (fs::exists(path, ec)) {
        auto known = known_good_.find(path.string());
        if (known != known_good_.end()) {
            main_to_bak = known->second;
        } else if (!main_file_passes(path, form)) {
            // Found damaged: kept, never written over.
            if (!keep_aside(path)) {
                fs::remove(tmp, ec);
                return false;
            }
        }
    }
    if (!plat::commit_tmp(path, true, main_to_bak)) return false;
    known_good_[path.string()] = good;
    return true;
}

bool SqLiteDataBase::save(const std::string& table, const json& role_id, const json& record) {
    if (record.is_null()) return false;
    auto path = get_save_file_path(table, role_id);
    if (!path || saving_refused(role_id)) return false;
    const std::string text = to_save_text(record);
    if (text.empty()) return false;
    const bool good = !savecheck::check_table(table, record, *hero_number(role_id));
    std::lock_guard<std::recursive_mutex> lk(mutex_);
    return save_json_atomic(*path, text, current_form(), good);
}

SqLiteDataBase::Snapshot SqLiteDataBase::take_snapshot(const std::string& folder) {
    Snapshot s;
    s.seq = next_seq_++;
    s.folder = folder;
    s.dir = game_.platform.paths.user_data() / folder;
    s.form = current_form();
    const auto hero = folder_hero(folder);
    for (auto& r : tables_) {
        if (!r.fn && !r.view) continue;
        Cached& c = cache_[r.name];
        const bool same_folder = c.folder == folder;
        const uint64_t mark = r.mark ? r.mark() : 0;
        if (r.mark && same_folder && c.marked && c.mark == mark) {
            if (!c.none) s.tables.push_back({r.name, c.text, c.good});
            continue;
        }
        if (r.appends.since && same_folder && c.marked && extend_text(r, c, mark)) {
            s.tables.push_back({r.name, c.text, c.good});
            continue;
        }
        json held;
        const json* rec = nullptr;
        if (r.view) {
            rec = r.view();
        } else {
            held = r.fn();
            rec = &held;
        }
        c.folder = folder;
        c.marked = static_cast<bool>(r.mark);
        c.mark = mark;
        c.list_close = std::string::npos;
        std::string text;
        std::optional<bool> passed;  // the checks, when run beside the serialisation
        if (rec && !rec->is_null()) {
            const size_t reserve = c.text ? c.text->size() : 0;
            if (r.appends.since) {
                // A long list: its checks run on another thread while it is written.
                std::thread checker;
                auto list = rec->is_object() ? rec->find(r.appends.list) : rec->end();
                if (hero && list != rec->end() && list->is_array() && list->size() >= 512) {
                    try {
                        checker = std::thread([&] {
                            try {
                                passed = !savecheck::check_table(r.name, *rec, *hero);
                            } catch (...) {
                                passed.reset();
                            }
                        });
                    } catch (const std::system_error&) {
                    }
                }
                text = util::compact_text_noting_list(*rec, r.appends.list, c.list_close, reserve);
                if (checker.joinable()) checker.join();
                if (c.list_close != std::string::npos) c.list_size = (*rec)[r.appends.list].size();
            } else {
                text = to_save_text(*rec, reserve);
            }
            ++serialised_;
        }
        if (text.empty()) {
            c.none = true;
            c.text.reset();
            continue;
        }
        // Same text as last time: the same shared text, which the saver knows without comparing,
        // and the same verdict of the checks.
        if (!(same_folder && !c.none && c.text && *c.text == text)) {
            c.text = std::make_shared<const std::string>(std::move(text));
            c.good = hero && (passed ? *passed : !savecheck::check_table(r.name, *rec, *hero));
        }
        c.none = false;
        s.tables.push_back({r.name, c.text, c.good});
    }
    return s;
}

bool SqLiteDataBase::extend_text(const Registered& r, Cached& c, uint64_t mark) {
    // Only entries were appended since the cached text when no other change came after it.
    if (c.none || !c.text || c.list_close == std::string::npos || r.appends.since() > c.mark) return false;
    const json* rec = r.view ? r.view() : nullptr;
    if (!rec || !rec->is_object()) return false;
    auto it = rec->find(r.appends.list);
    if (it == rec->end() || !it->is_array() || it->size() < c.list_size) return false;
    c.mark = mark;
    if (it->size() == c.list_size) return true;  // marked, yet nothing appended: the same text
    const std::string& old = *c.text;
    const size_t added = it->size() - c.list_size;
    std::string text;
    text.reserve(old.size() + (old.size() / std::max<size_t>(c.list_size, 1) + 16) * added);
    text.append(old, 0, c.list_close);
    bool good = c.good;
    for (size_t i = c.list_size; i < it->size(); ++i) {
        if (i > 0) text += ',';
        util::append_compact(text, (*it)[i]);
        // A record that passed still passes when every appended entry does.
        good = good && !savecheck::check_list_entry(r.name, r.appends.list, (*it)[i]);
    }
    const size_t close = text.size();
    text.append(old, c.list_close, std::string::npos);
    c.list_close = close;
    c.list_size = it->size();
    c.good = good;
    c.text = std::make_shared<const std::string>(std::move(text));
    ++extended_;
    return true;
}

bool SqLiteDataBase::write_snapshot(const Snapshot& s) {
    WriterGauge gauge(writers_, max_writers_);
    bool all = true;
    std::error_code ec;
    // Every changed table goes to its ".tmp" first, their write-back started together and then
    // awaited, then each replaces its file (the old one kept as ".bak"), then one flush of the folder
    // makes the new names last: a crash leaves each main file old or new, never part of either.
    std::vector<std::pair<fs::path, const Snapshot::Table*>> ready;
    std::vector<int> open_tmp;
    for (const auto& t : s.tables) {
        const fs::path path = s.dir / (std::string(ConfigClass::VERSION) + t.name + ".json");
        if (auto it = written_.find(path); it != written_.end()) {
            const Written& w = it->second;
            Written now;
            if (w.encrypted == s.form.encrypted && (w.text == t.text || (w.text && *w.text == *t.text)) &&
                file_identity(path, now.dev, now.ino, now.size, now.mtime_ns) && now.dev == w.dev &&
                now.ino == w.ino && now.size == w.size && now.mtime_ns == w.mtime_ns)
                continue;  // the file holds this text already
            written_.erase(it);
        }
        const fs::path tmp = plat::tmp_path(path);
        fs::remove(tmp, ec);
        auto bytes = plat::encode_text(*t.text, s.form.encrypted, s.form.crypto);
        int fd = -1;
        // The backup is about to be replaced by the main file, known to pass its checks: its file
        // becomes the new ".tmp" and is written over in place, which spares the disk freeing one
        // file and allocating another.
        if (bytes) {
            auto known = known_good_.find(path.string());
            const fs::path bak = plat::bak_path(path);
            if (known != known_good_.end() && known->second && fs::is_regular_file(fs::symlink_status(bak, ec)) &&
                fs::exists(path, ec) && ::rename(bak.c_str(), tmp.c_str()) == 0) {
                fd = plat::overwrite_started(tmp, *bytes);
                if (fd < 0) fs::remove(tmp, ec);
            }
        }
        if (bytes && fd < 0) fd = plat::write_file_started(tmp, *bytes);
        if (fd < 0) {
            fs::remove(tmp, ec);
            all = false;
            continue;
        }
        ready.emplace_back(path, &t);
        open_tmp.push_back(fd);
    }
    for (size_t i = 0; i < ready.size(); ++i) {
        if (plat::finish_synced(open_tmp[i])) {
            ++files_written_;
            continue;
        }
        fs::remove(plat::tmp_path(ready[i].first), ec);
        ready[i].second = nullptr;  // not known to be on disk: the main file stays as it is
        all = false;
    }
    for (auto& [path, t] : ready) {
        if (!t) continue;
        // Only a main file that passed its checks may become the backup; one found failing is
        // kept aside first, never written over.
        bool main_to_bak = true;
        if (fs::exists(path, ec)) {
            auto known = known_good_.find(path.string());
            if (known != known_good_.end()) {
                main_to_bak = known->second;
            } else if (!main_file_passes(path, s.form) && !keep_aside(path)) {
                fs::remove(plat::tmp_path(path), ec);
                all = false;
                continue;
            }
        }
        if (!plat::commit_tmp(path, false, main_to_bak)) {
            all = false;
            continue;
        }
        known_good_[path.string()] = t->good;
        Written w;
        w.text = t->text;
        w.encrypted = s.form.encrypted;
        if (file_identity(path, w.dev, w.ino, w.size, w.mtime_ns)) written_[path] = std::move(w);
    }
    if (!ready.empty() && !plat::sync_dir(s.dir)) {
        // Not known to last: written again next time.
        for (auto& [path, t] : ready) written_.erase(path);
    }
    return all;
}

bool SqLiteDataBase::save_all_for_role(const json& role_id) {
    auto folder = hero_folder_name(role_id);
    if (!folder || *folder != opened_folder_ || refused_.count(*folder)) return false;
    Snapshot s = take_snapshot(*folder);
    std::lock_guard<std::recursive_mutex> lk(mutex_);
    uint64_t& last = last_written_[s.folder];
    if (s.seq <= last) return false;
    last = s.seq;
    bool ok = write_snapshot(s);
    ++full_saves_;
    return ok;
}

void SqLiteDataBase::open_save() {
    const json& role = game_.settings->role;
    auto folder = hero_folder_name(role);
    if (!folder) return;
    if (refused_.count(*folder)) {
        game_.toast("存档读取失败，为保护存档本次不会保存进度");
        return;
    }
    opened_folder_ = *folder;
    is_save_start_ = true;
}

void SqLiteDataBase::post() {
    ++posts_;
    if (!is_save_start_) return;  // consumed: nothing is written, nothing replayed later
    auto folder = hero_folder_name(game_.settings->role);
    if (!folder || *folder != opened_folder_ || refused_.count(*folder)) return;
    Snapshot s = take_snapshot(*folder);
    {
        std::lock_guard<std::mutex> lk(queue_mu_);
        queue_.push_back(std::move(s));
        ++in_flight_;
    }
    semaphore_.release();
}

void SqLiteDataBase::saver_loop() {
    for (;;) {
        semaphore_.acquire();
        std::vector<Snapshot> batch;
        {
            std::unique_lock<std::mutex> lk(queue_mu_);
            if (queue_.empty()) {
                if (stop_) return;
                continue;
            }
            // Posts that come meanwhile join the queue and are written once, as the newest.
            gather_cv_.wait_until(lk, next_write_, [this] { return stop_ || idle_waiters_ > 0; });
            // Everything queued at once: each snapshot holds every table of its hero, so only the
            // newest of a hero needs writing.
            for (auto& s : queue_) batch.push_back(std::move(s));
            queue_.clear();
        }
        {
            std::lock_guard<std::recursive_mutex> lk(mutex_);
            for (size_t i = 0; i < batch.size(); ++i) {
                const Snapshot& s = batch[i];
                bool newer_queued = false;
                for (size_t k = i + 1; k < batch.size() && !newer_queued; ++k) newer_queued = batch[k].folder == s.folder;
                uint64_t& last = last_written_[s.folder];
                if (!newer_queued && s.seq > last) {
                    // An older snapshot never lands over a newer full save of the same hero.
                    last = s.seq;
                    write_snapshot(s);
                    ++full_saves_;
                } else {
                    ++superseded_;
                }
            }
        }
        next_write_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(gather_ms_.load());
        {
            std::lock_guard<std::mutex> lk(queue_mu_);
            in_flight_ -= static_cast<int>(batch.size());
        }
        idle_cv_.notify_all();
    }
}

void SqLiteDataBase::wait_idle() {
    std::unique_lock<std::mutex> lk(queue_mu_);
    ++idle_waiters_;
    gather_cv_.notify_all();
    idle_cv_.wait(lk, [this] { return in_flight_ == 0; });
    --idle_waiters_;
}

void SqLiteDataBase::add_mg() {
    game_.settings->setting_data["mg"] = true;
    game_.settings->save();
}
