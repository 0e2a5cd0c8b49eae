#include "database/SqLiteDataBase.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>

#include "config/Config.h"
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
    thread_ = std::thread([this] { saver_loop(); });
}

SqLiteDataBase::~SqLiteDataBase() {
    {
        std::lock_guard<std::mutex> lk(queue_mu_);
        stop_ = true;
    }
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

SqLiteDataBase::Form SqLiteDataBase::current_form() const {
    return Form{game_.platform.encrypted_files(), game_.platform.crypto};
}

SqLiteDataBase::LoadResult SqLiteDataBase::load_json_file(const fs::path& path) const {
    return load_json_file(path, current_form());
}

SqLiteDataBase::LoadResult SqLiteDataBase::load_json_file(const fs::path& path, const Form& form) const {
    LoadResult r;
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

util::json SqLiteDataBase::LoadData(const std::string& table, const json& role_id) {
    auto path = get_save_file_path(table, role_id);
    if (!path) return nullptr;
    LoadResult main = load_json_file(*path);
    if (main.ok) return main.result;
    for (const fs::path& companion : {plat::bak_path(*path), plat::tmp_path(*path)}) {
        LoadResult r = load_json_file(companion);
        if (!r.ok) continue;
        {
            std::lock_guard<std::recursive_mutex> lk(mutex_);
            save_json_atomic(*path, r.text);
        }
        return r.result;
    }
    std::error_code ec;
    if (fs::exists(*path, ec) || fs::exists(plat::bak_path(*path), ec) || fs::exists(plat::tmp_path(*path), ec)) {
        refuse_saving(role_id, table);
    }
    return nullptr;
}

void SqLiteDataBase::refuse_saving(const json& role_id, const std::string& reason) {
    auto folder = hero_folder_name(role_id);
    if (!folder) return;
    refused_.insert(*folder);
    if (warned_.insert(*folder + "/" + reason).second)
        game_.toast("存档读取失败（" + reason + "），已停止保存该角色以保护存档");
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

bool SqLiteDataBase::save_json_atomic(const fs::path& path, const std::string& text) {
    return save_json_atomic(path, text, current_form());
}

bool SqLiteDataBase::save_json_atomic(const fs::path& path, const std::string& text, const Form& form) {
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
    return plat::commit_tmp(path);
}

bool SqLiteDataBase::save(const std::string& table, const json& role_id, const json& record) {
    if (record.is_null()) return false;
    auto path = get_save_file_path(table, role_id);
    if (!path || saving_refused(role_id)) return false;
    const std::string text = to_save_text(record);
    if (text.empty()) return false;
    std::lock_guard<std::recursive_mutex> lk(mutex_);
    return save_json_atomic(*path, text);
}

SqLiteDataBase::Snapshot SqLiteDataBase::take_snapshot(const std::string& folder) {
    Snapshot s;
    s.seq = next_seq_++;
    s.folder = folder;
    s.dir = game_.platform.paths.user_data() / folder;
    s.form = current_form();
    for (auto& r : tables_) {
        if (!r.fn && !r.view) continue;
        Cached& c = cache_[r.name];
        const bool same_folder = c.folder == folder;
        const uint64_t mark = r.mark ? r.mark() : 0;
        if (r.mark && same_folder && c.marked && c.mark == mark) {
            if (!c.none) s.tables.push_back({r.name, c.text});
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
        std::string text;
        if (rec && !rec->is_null()) {
            text = to_save_text(*rec, c.text ? c.text->size() : 0);
            ++serialised_;
        }
        if (text.empty()) {
            c.none = true;
            c.text.reset();
            continue;
        }
        // Same text as last time: the same shared text, which the saver knows without comparing.
        if (!(same_folder && !c.none && c.text && *c.text == text))
            c.text = std::make_shared<const std::string>(std::move(text));
        c.none = false;
        s.tables.push_back({r.name, c.text});
    }
    return s;
}

bool SqLiteDataBase::write_snapshot(const Snapshot& s) {
    WriterGauge gauge(writers_, max_writers_);
    bool all = true;
    std::error_code ec;
    // Every changed table goes to its ".tmp" first, then each replaces its file (the old one
    // kept as ".bak"), then one flush of the folder makes the new names last.
    std::vector<std::pair<fs::path, const Snapshot::Table*>> ready;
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
        if (!write_save_text(tmp, *t.text, s.form)) {
            fs::remove(tmp, ec);
            all = false;
            continue;
        }
        ready.emplace_back(path, &t);
    }
    for (auto& [path, t] : ready) {
        if (!plat::commit_tmp(path, false)) {
            all = false;
            continue;
        }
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
            std::lock_guard<std::mutex> lk(queue_mu_);
            if (queue_.empty()) {
                if (stop_) return;
                continue;
            }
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
        {
            std::lock_guard<std::mutex> lk(queue_mu_);
            in_flight_ -= static_cast<int>(batch.size());
        }
        idle_cv_.notify_all();
    }
}

void SqLiteDataBase::wait_idle() {
    std::unique_lock<std::mutex> lk(queue_mu_);
    idle_cv_.wait(lk, [this] { return in_flight_ == 0; });
}

void SqLiteDataBase::add_mg() {
    game_.settings->setting_data["mg"] = true;
    game_.settings->save();
}
