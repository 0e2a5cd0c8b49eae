#include "database/SqLiteDataBase.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "config/Config.h"
#include "database/SettingDataBase.h"
#include "game/Game.h"
#include "platform/Files.h"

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

// Well-formed UTF-8 (no overlongs, no surrogates, at most U+10FFFF).
bool valid_utf8(const std::string& s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const size_t n = s.size();
    size_t i = 0;
    while (i < n) {
        unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t len;
        unsigned char lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) len = 2;
        else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            return false;
        }
        if (i + len > n) return false;
        if (p[i + 1] < lo || p[i + 1] > hi) return false;
        for (size_t k = 2; k < len; ++k)
            if (p[i + k] < 0x80 || p[i + k] > 0xBF) return false;
        i += len;
    }
    return true;
}

void append_string(std::string& out, const std::string& s) {
    if (!valid_utf8(s)) {
        out += util::json(s).dump(-1, ' ', false, util::json::error_handler_t::replace);
        return;
    }
    out += '"';
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
}

template <class T>
void append_int(std::string& out, T v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

void append_json(std::string& out, const util::json& j) {
    using V = util::json::value_t;
    switch (j.type()) {
        case V::object: {
            out += '{';
            bool first = true;
            for (auto it = j.begin(); it != j.end(); ++it) {
                if (!first) out += ',';
                first = false;
                append_string(out, it.key());
                out += ':';
                append_json(out, it.value());
            }
            out += '}';
            break;
        }
        case V::array: {
            out += '[';
            bool first = true;
            for (const auto& e : j) {
                if (!first) out += ',';
                first = false;
                append_json(out, e);
            }
            out += ']';
            break;
        }
        case V::string: append_string(out, j.get_ref<const std::string&>()); break;
        case V::boolean: out += j.get<bool>() ? "true" : "false"; break;
        case V::number_integer: append_int(out, j.get<int64_t>()); break;
        case V::number_unsigned: append_int(out, j.get<uint64_t>()); break;
        case V::number_float: {
            const double d = j.get<double>();
            if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15) append_int(out, static_cast<int64_t>(d));
            else out += j.dump();
            break;
        }
        case V::null:
        case V::discarded: out += "null"; break;
        default: out += j.dump(-1, ' ', false, util::json::error_handler_t::replace); break;
    }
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

}  // namespace

std::string SqLiteDataBase::to_save_text(const json& record) {
    std::string out;
    append_json(out, record);
    return out;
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
    if (!valid_table_name(table)) return;
    for (auto& t : tables_) {
        if (t.first == table) {
            t.second = std::move(fn);
            return;
        }
    }
    // Stable by rank, so the full save keeps the fixed order whatever the creation order of stores.
    auto pos = tables_.end();
    for (auto it = tables_.begin(); it != tables_.end(); ++it) {
        if (table_rank(it->first) > table_rank(table)) {
            pos = it;
            break;
        }
    }
    tables_.insert(pos, {table, std::move(fn)});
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
    for (auto& [name, fn] : tables_) {
        if (!fn) continue;
        json rec = fn();
        if (rec.is_null()) continue;
        std::string text = to_save_text(rec);
        if (text.empty()) continue;
        s.tables.push_back({name, std::move(text)});
    }
    return s;
}

bool SqLiteDataBase::write_snapshot(const Snapshot& s) {
    bool all = true;
    for (const auto& t : s.tables) {
        const fs::path path = s.dir / (std::string(ConfigClass::VERSION) + t.name + ".json");
        all = save_json_atomic(path, t.text, s.form) && all;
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
        Snapshot s;
        {
            std::lock_guard<std::mutex> lk(queue_mu_);
            if (queue_.empty()) {
                if (stop_) return;
                continue;
            }
            s = std::move(queue_.front());
            queue_.pop_front();
        }
        {
            std::lock_guard<std::recursive_mutex> lk(mutex_);
            uint64_t& last = last_written_[s.folder];
            if (s.seq > last) {
                // An older snapshot never lands over a newer full save of the same hero.
                last = s.seq;
                write_snapshot(s);
                ++full_saves_;
            } else {
                ++superseded_;
            }
        }
        {
            std::lock_guard<std::mutex> lk(queue_mu_);
            --in_flight_;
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
