#include "database/SqLiteDataBase.h"

#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>
#include <cmath>
#include <cstdio>
#include <system_error>
#include <thread>

#include "config/Config.h"
#include "database/SaveCheck.h"
#include "database/SaveRead.h"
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

// A 64-bit fingerprint of a file's bytes, eight at a time in four lanes (a long equipment list is
// fingerprinted whenever it is written or listed). Not FNV-1a: the commit file keeps that one.
uint64_t known_fp(std::string_view b) {
    constexpr uint64_t P1 = 0x9E3779B185EBCA87ull, P2 = 0xC2B2AE3D27D4EB4Full, P3 = 0x165667B19E3779F9ull,
                       P4 = 0x85EBCA77C2B2AE63ull, P5 = 0x27D4EB2F165667C5ull;
    auto rotl = [](uint64_t x, int r) { return (x << r) | (x >> (64 - r)); };
    auto word = [&](size_t at) {
        uint64_t w;
        std::memcpy(&w, b.data() + at, 8);
        return w;
    };
    auto round = [&](uint64_t acc, uint64_t w) { return rotl(acc + w * P2, 31) * P1; };
    const size_t n = b.size();
    size_t i = 0;
    uint64_t h;
    if (n >= 32) {
        uint64_t v1 = P1 + P2, v2 = P2, v3 = 0, v4 = 0 - P1;
        for (; i + 32 <= n; i += 32) {
            v1 = round(v1, word(i));
            v2 = round(v2, word(i + 8));
            v3 = round(v3, word(i + 16));
            v4 = round(v4, word(i + 24));
        }
        h = rotl(v1, 1) + rotl(v2, 7) + rotl(v3, 12) + rotl(v4, 18);
        for (uint64_t v : {v1, v2, v3, v4}) h = (h ^ round(0, v)) * P1 + P4;
    } else {
        h = P5;
    }
    h += n;
    for (; i + 8 <= n; i += 8) h = rotl(h ^ round(0, word(i)), 27) * P1 + P4;
    for (; i < n; ++i) h = rotl(h ^ (static_cast<unsigned char>(b[i]) * P5), 11) * P1;
    h ^= h >> 33;
    h *= P2;
    h ^= h >> 29;
    h *= P3;
    h ^= h >> 32;
    return h;
}

// 'save.known': "heroidle-known 1", "<hero> <encrypted 0|1>", then "<file> <size> <fingerprint>
// <dev> <inode> <mtime ns>" (the identity the file had when its bytes were known), then "end".
struct KnownLine {
    std::string file;
    uint64_t size = 0, fp = 0, dev = 0, ino = 0;
    int64_t mtime_ns = 0;
};
std::string known_text(int64_t hero, bool encrypted, const KnownLine& k) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(k.fp));
    return "heroidle-known 1\n" + std::to_string(hero) + (encrypted ? " 1\n" : " 0\n") + k.file + " " +
           std::to_string(k.size) + " " + buf + " " + std::to_string(k.dev) + " " + std::to_string(k.ino) + " " +
           std::to_string(k.mtime_ns) + "\nend\n";
}
std::optional<KnownLine> parse_known(const std::string& text, int64_t hero, bool encrypted, const std::string& file) {
    std::istringstream in(text);
    std::string line, fp, end;
    if (!std::getline(in, line) || line != "heroidle-known 1") return std::nullopt;
    if (!std::getline(in, line) || line != std::to_string(hero) + (encrypted ? " 1" : " 0")) return std::nullopt;
    KnownLine k;
    if (!std::getline(in, line)) return std::nullopt;
    std::istringstream l(line);
    if (!(l >> k.file >> k.size >> fp >> k.dev >> k.ino >> k.mtime_ns) || k.file != file || fp.size() != 16)
        return std::nullopt;
    if (!std::getline(in, end) || end != "end") return std::nullopt;
    char* stop = nullptr;
    k.fp = std::strtoull(fp.c_str(), &stop, 16);
    if (!stop || *stop) return std::nullopt;
    return k;
}

}  // namespace

std::string SqLiteDataBase::to_save_text(const json& record, size_t reserve) {
    return util::compact_text(record, reserve);
}

SqLiteDataBase::SqLiteDataBase(game::Game& g) : game_(g), read_only_(g.second_instance()) {
    if (!read_only_) {
        remove_unfinished_creations();
        settle_unfinished_commits();
    }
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
    // Working folders of creations and restores: "<prefix><hero number>".
    auto number_after = [](const std::string& name, const std::string& prefix) -> std::optional<std::string> {
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
        if (name.find_first_not_of("0123456789", prefix.size()) != std::string::npos) return std::nullopt;
        return name.substr(prefix.size());
    };
    std::vector<fs::path> leftovers;
    bool changed = false;
    for (const auto& e : fs::directory_iterator(root, ec)) {
        const std::string name = e.path().filename().string();
        std::error_code e2;
        if (e.is_symlink(e2) || !e.is_directory(e2)) continue;
        if (number_after(name, creation_prefix) || number_after(name, restore_prefix)) {
            leftovers.push_back(e.path());
        } else if (auto n = number_after(name, replaced_prefix)) {
            // A restore stopped between its two renames: the old hero goes back where it was.
            const fs::path live = root / (std::string(ConfigClass::ROLE_FOLDER_PREFIX) + *n);
            if (fs::exists(fs::symlink_status(live, e2))) leftovers.push_back(e.path());
            else changed = plat::rename_file(e.path(), live) || changed;
        }
    }
    for (const auto& p : leftovers) fs::remove_all(p, ec);
    if (changed || !leftovers.empty()) plat::sync_dir(root);
}

bool SqLiteDataBase::replace_hero(int64_t hero, const std::vector<std::pair<std::string, std::string>>& files,
                                  std::string& error) {
    if (read_only_) {
        error = game_.second_instance_message();
        return false;
    }
    const std::string n = std::to_string(hero);
    const fs::path root = game_.platform.paths.user_data();
    const fs::path live = root / (std::string(ConfigClass::ROLE_FOLDER_PREFIX) + n);
    const fs::path work = root / (std::string(restore_prefix) + n);
    const fs::path old = root / (std::string(replaced_prefix) + n);
    std::lock_guard<std::recursive_mutex> lk(mutex_);
    std::error_code ec;
    auto fail = [&](const std::string& why) {
        error = why + "：" + std::strerror(plat::last_error());
        fs::remove_all(work, ec);
        return false;
    };
    const auto live_st = fs::symlink_status(live, ec);
    const bool had = fs::exists(live_st);
    if (had && !fs::is_directory(live_st)) {
        error = "本地存档位置不是文件夹";
        return false;
    }
    fs::remove_all(work, ec);
    if (!plat::make_dir(work)) return fail("无法创建临时文件夹");
    // Written together, then awaited together.
    std::vector<int> fds;
    bool wrote = true;
    for (const auto& [name, bytes] : files) {
        const int fd = plat::write_file_started(work / name, bytes);
        if (fd < 0) {
            wrote = false;
            break;
        }
        fds.push_back(fd);
    }
    int err = wrote ? 0 : plat::last_error();
    for (int fd : fds)
        if (!plat::finish_synced(fd) && !err) err = plat::last_error();
    if (!wrote || err) {
        errno = err;
        fs::remove_all(work, ec);
        error = std::string("写入失败：") + std::strerror(err);
        return false;
    }
    // Copies kept aside as damaged are never deleted: they move with the hero.
    if (had) {
        for (const auto& e : fs::directory_iterator(live, ec)) {
            const std::string name = e.path().filename().string();
            std::error_code e2;
            if (name.find(".damaged") != std::string::npos && e.is_regular_file(e2) && !e.is_symlink(e2) &&
                !fs::exists(work / name, e2) && !plat::link_file(e.path(), work / name))
                return fail("写入失败");
        }
    }
    if (!plat::sync_dir(work)) return fail("写入失败");
    if (!had) {
        if (!plat::rename_file(work, live)) return fail("写入失败");
    } else if (plat::exchange_paths(work, live)) {
        // `work` now holds the old hero.
    } else if (plat::last_error() == EINVAL || plat::last_error() == ENOSYS) {
        fs::remove_all(old, ec);
        if (!plat::rename_file(live, old)) return fail("写入失败");
        if (!plat::rename_file(work, live)) {
            const int err = plat::last_error();
            plat::rename_file(old, live);
            errno = err;
            error = std::string("写入失败：") + std::strerror(err);
            fs::remove_all(work, ec);
            return false;
        }
        fs::remove_all(old, ec);
    } else {
        return fail("写入失败");
    }
    plat::sync_dir(root);
    fs::remove_all(work, ec);
    for (auto it = written_.begin(); it != written_.end();)
        it = it->first.parent_path() == live ? written_.erase(it) : std::next(it);
    for (auto it = known_good_.begin(); it != known_good_.end();)
        it = fs::path(it->first).parent_path() == live ? known_good_.erase(it) : std::next(it);
    // A new hero: what this run found of the old one no longer holds.
    const std::string folder = live.filename().string();
    damage_.erase(folder);
    refused_.erase(folder);
    unsettled_.erase(folder);
    for (auto it = warned_.begin(); it != warned_.end();)
        it = it->rfind(folder + "/", 0) == 0 ? warned_.erase(it) : std::next(it);
    return true;
}

bool SqLiteDataBase::create_hero(const json& role_id, const std::vector<std::pair<std::string, json>>& tables) {
    auto final_dir = hero_folder(role_id);
    auto hero = hero_number(role_id);
    if (!final_dir || !hero || read_only_) return false;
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
    return read_table_file(path, form, nullptr, nullptr);
}

SqLiteDataBase::LoadResult SqLiteDataBase::load_table_file(const fs::path& path, const Form& form,
                                                           const std::string& table, uint64_t* size,
                                                           uint64_t* fp, bool parse) const {
    LoadResult r = read_table_file(path, form, size, fp, parse);
    if (r.read != Read::missing && r.read != Read::unreadable) ++parsed_[table];
    return r;
}

SqLiteDataBase::LoadResult SqLiteDataBase::read_table_file(const fs::path& path, const Form& form, uint64_t* size_out,
                                                           uint64_t* fp, bool parse) const {
    LoadResult r;
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (!ec && size > savecheck::kMaxFileBytes) {  // no save table is that large: damaged
        r.read = Read::unparsable;
        return r;
    }
    auto bytes = plat::read_file(path);
    if (!bytes) {
        const int err = plat::last_error();
        if (err != ENOENT && err != ENOTDIR) {
            r.read = Read::unreadable;
            r.error = std::strerror(err);
        }
        return r;
    }
    r.read = Read::unparsable;
    if (size_out) *size_out = bytes->size();
    if (fp) *fp = known_fp(*bytes);
    auto text = plat::decode_bytes(std::move(*bytes), form.encrypted, form.crypto);
    if (!text) return r;
    r.text = std::move(*text);
    if (r.text.empty()) return r;
    if (parse) {
        parse_text(r);
    } else {
        r.ok = true;
        r.read = Read::ok;
    }
    return r;
}

void SqLiteDataBase::parse_text(LoadResult& r) {
    auto parsed = saveread::parse(r.text);
    r.ok = parsed.has_value();
    r.read = r.ok ? Read::ok : Read::unparsable;
    if (parsed) r.result = std::move(*parsed);
}

SqLiteDataBase::LoadResult SqLiteDataBase::load_checked(const fs::path& path, const Form& form,
                                                        const std::string& table, int64_t hero) const {
    LoadResult r = load_table_file(path, form, table);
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
    return LoadData(table, role_id, nullptr);
}

util::json SqLiteDataBase::LoadData(const std::string& table, const json& role_id, Deferral* deferral) {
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
    if (unsettled_.count(*hero_folder_name(role_id))) return unreadable(table, role_id, *path, "上次保存未能完成");
    // Read for the slot list a moment ago and unchanged since: that record, not a second read.
    if (auto it = listed_.find(*path); it != listed_.end()) {
        Listed l = std::move(it->second);
        listed_.erase(it);
        uint64_t dev = 0, ino = 0, size = 0;
        int64_t mtime = 0;
        if (file_identity(*path, dev, ino, size, mtime) && dev == l.dev && ino == l.ino && size == l.size &&
            mtime == l.mtime_ns) {
            known_good_[path->string()] = true;
            return std::move(l.record);
        }
    }
    const bool vouched = table == equ_table;  // the table 'save.known' keeps
    loaded_.erase(table);
    // The main file returned as it stands: its text and identity, when it did not change while read.
    Loaded as_read;
    // The text kept (nullptr when the file changed meanwhile and the text stays in `r`).
    auto note_as_read = [&](LoadResult& r) -> Text {
        Loaded now;
        if (as_read.size == 0 || !file_identity(*path, now.dev, now.ino, now.size, now.mtime_ns) ||
            now.dev != as_read.dev || now.ino != as_read.ino || now.size != as_read.size ||
            now.mtime_ns != as_read.mtime_ns)
            return nullptr;
        as_read.folder = *hero_folder_name(role_id);
        as_read.encrypted = form.encrypted;
        as_read.text = std::make_shared<const std::string>(std::move(r.text));
        Text kept = as_read.text;
        loaded_[table] = std::move(as_read);
        return kept;
    };
    for (size_t i = 0; i < 3; ++i) {
        if (!fs::exists(copies[i], ec)) continue;
        uint64_t size = 0, fp = 0;
        if (i == 0 && !file_identity(*path, as_read.dev, as_read.ino, as_read.size, as_read.mtime_ns)) as_read.size = 0;
        // A list read when first needed is read here only to the index, and only from bytes known to pass.
        const bool defer = deferral && i == 0 && vouched;
        LoadResult r =
            load_table_file(copies[i], form, table, vouched ? &size : nullptr, vouched ? &fp : nullptr, !defer);
        // The disk refused to read it: no damage, so nothing of it is reset, set aside or rewritten.
        if (r.read == Read::unreadable) return unreadable(table, role_id, copies[i], r.error);
        const bool known = r.ok && i == 0 && vouched &&
                           known_vouches(path->parent_path(), path->filename().string(), *hero, form.encrypted, size, fp);
        if (defer && r.ok) {
            if (known) deferral->index = saveread::index_list(r.text, deferral->list_key, deferral->fields);
            // Not vouched for, or not such a record: read whole, as any other.
            if (!deferral->index) parse_text(r);
        }
        // Bytes known to pass as they stand need no examining.
        if (known && r.ok) {
            known_good_[path->string()] = true;
            // The same bytes under another identity (a copied folder): noted, so the list stats it.
            if (!read_only_) write_known(path->parent_path(), path->filename().string(), *hero, form.encrypted, size, fp);
            Text kept = note_as_read(r);
            if (defer && deferral->index) {
                deferral->text = kept ? kept : std::make_shared<const std::string>(std::move(r.text));
                return std::move(deferral->index->record);
            }
            return std::move(r.result);
        }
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
            if (vouched && !read_only_)
                write_known(path->parent_path(), path->filename().string(), *hero, form.encrypted, size, fp);
            note_as_read(r);
            return std::move(ex.record);
        }
        // The good copy becomes the main file; the copies tried before it are kept aside, so
        // none is lost and none can later take the place of the backup.
        if (read_only_) return std::move(ex.record);  // another game's folder: read, never changed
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
        if (*repaired_at > 0 && !read_only_) {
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
    if (read_only_) return nullptr;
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

void SqLiteDataBase::loaded_unchanged(const std::string& table) {
    auto it = loaded_.find(table);
    if (it == loaded_.end()) return;
    Loaded l = std::move(it->second);
    loaded_.erase(it);
    auto folder = hero_folder_name(game_.settings->role());
    if (!folder || *folder != l.folder || read_only_) return;
    const Registered* reg = nullptr;
    for (const auto& r : tables_)
        if (r.name == table) reg = &r;
    if (!reg || !reg->mark) return;
    // The record at this mark is the one read from that text.
    Cached& c = cache_[table];
    c.folder = l.folder;
    c.marked = true;
    c.mark = reg->mark();
    c.none = false;
    c.text = l.text;
    c.good = true;
    c.list_size = 0;
    c.list_close = std::string::npos;
    // And the file holds it: the saver leaves it as it is while its identity stays the same.
    const fs::path path = game_.platform.paths.user_data() / l.folder / (std::string(ConfigClass::VERSION) + table + ".json");
    std::lock_guard<std::recursive_mutex> lk(mutex_);
    Written w;
    w.text = l.text;
    w.encrypted = l.encrypted;
    w.dev = l.dev;
    w.ino = l.ino;
    w.size = l.size;
    w.mtime_ns = l.mtime_ns;
    written_[path] = std::move(w);
}

util::json SqLiteDataBase::list_hero(const json& role_id) {
    json rec = LoadData(role_table, role_id);
    if (!rec.is_object()) return rec;
    if (auto path = get_save_file_path(role_table, role_id)) {
        std::lock_guard<std::recursive_mutex> lk(mutex_);
        auto known = known_good_.find(path->string());
        Listed l;
        // Only a main file that passed as it stands: what LoadData would return again.
        if (known != known_good_.end() && known->second && file_identity(*path, l.dev, l.ino, l.size, l.mtime_ns)) {
            l.record = rec;
            listed_[*path] = std::move(l);
        }
    }
    if (!stored_sound(equ_table, role_id)) LoadData(equ_table, role_id);
    return rec;
}

bool SqLiteDataBase::stored_sound(const std::string& table, const json& role_id) {
    auto path = get_save_file_path(table, role_id);
    auto hero = hero_number(role_id);
    if (!path || !hero) return false;
    const Form form = current_form();
    std::lock_guard<std::recursive_mutex> lk(mutex_);
    if (unsettled_.count(*hero_folder_name(role_id))) return false;
    auto text = plat::read_file(path->parent_path() / known_file);
    if (!text) return false;
    auto k = parse_known(*text, *hero, form.encrypted, path->filename().string());
    KnownLine now;
    if (!k || !file_identity(*path, now.dev, now.ino, now.size, now.mtime_ns) || now.size != k->size) return false;
    // The file as it was when its bytes were known; otherwise its bytes are compared (and its
    // identity noted for the next time).
    if (k->ino == 0 || now.dev != k->dev || now.ino != k->ino || now.mtime_ns != k->mtime_ns) {
        if (now.size > savecheck::kMaxFileBytes) return false;
        auto bytes = plat::read_file(*path);
        if (!bytes || bytes->size() != k->size || known_fp(*bytes) != k->fp) return false;
        if (!read_only_) write_known(path->parent_path(), path->filename().string(), *hero, form.encrypted, k->size, k->fp);
    }
    known_good_[path->string()] = true;
    return true;
}

bool SqLiteDataBase::known_vouches(const fs::path& dir, const std::string& file, int64_t hero, bool encrypted,
                                   uint64_t size, uint64_t fp) const {
    auto text = plat::read_file(dir / known_file);
    auto k = text ? parse_known(*text, hero, encrypted, file) : std::nullopt;
    return k && k->size == size && k->fp == fp;
}

void SqLiteDataBase::write_known(const fs::path& dir, const std::string& file, int64_t hero, bool encrypted,
                                 uint64_t size, uint64_t fp) {
    KnownLine k;
    k.file = file;
    k.fp = fp;
    // The identity now, which vouches while it stays the same. Not for a file changed within the last
    // seconds: a change in the same tick of the clock would keep its time (then the bytes are compared).
    struct timespec ts;
    ::clock_gettime(CLOCK_REALTIME, &ts);
    const int64_t now_ns = static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    if (!file_identity(dir / file, k.dev, k.ino, k.size, k.mtime_ns) || k.size != size ||
        now_ns - k.mtime_ns < 2'000'000'000LL)
        k.dev = k.ino = 0, k.mtime_ns = 0;
    k.size = size;
    const std::string text = known_text(hero, encrypted, k);
    const fs::path p = dir / known_file;
    if (auto now = plat::read_file(p); now && *now == text) return;
    // Not flushed: a record lost or cut short vouches for nothing, and the file is read in full.
    plat::abandon(plat::write_file_started(p, text));
}

uint64_t SqLiteDataBase::tables_parsed(const std::string& table) const {
    std::lock_guard<std::recursive_mutex> lk(const_cast<std::recursive_mutex&>(mutex_));
    auto it = parsed_.find(table);
    return it == parsed_.end() ? 0 : it->second;
}

std::vector<SqLiteDataBase::Repair> SqLiteDataBase::repairs(const json& role_id) const {
    auto folder = hero_folder_name(role_id);
    if (!folder) return {};
    std::lock_guard<std::recursive_mutex> lk(const_cast<std::recursive_mutex&>(mutex_));
    auto it = repairs_.find(*folder);
    return it == repairs_.end() ? std::vector<Repair>{} : it->second;
}

util::json SqLiteDataBase::unreadable(const std::string& table, const json& role_id, const fs::path& file,
                                      const std::string& why) {
    const std::string folder = *hero_folder_name(role_id);
    const std::string name = file.filename().string();
    if (warned_.insert(folder + "/unreadable/" + table).second)
        damage_[folder].push_back(Damage{table, name, {}, true});
    refuse_saving(role_id, "unreadable/" + table,
                  "存档文件 " + folder + "/" + name + " 无法读取（" + why + "），该角色暂时无法进入；存档文件未作改动");
    return nullptr;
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
        if (d.unreadable || d.table == role_table || d.table == equ_table) return d.file;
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
    if (read_only_) return false;
    std::lock_guard<std::recursive_mutex> lk(mutex_);
    written_.erase(path);  // the saver no longer knows what this file holds
    if (!folder_is_there(path.parent_path())) return false;
    WriterGauge gauge(writers_, max_writers_);
    std::error_code ec;
    const fs::path tmp = plat::tmp_path(path);
    fs::remove(tmp, ec);
    auto bytes = plat::encode_text(text, form.encrypted, form.crypto);
    if (!bytes || !plat::write_file_synced(tmp, *bytes)) {
        fs::remove(tmp, ec);
        return false;
    }
    ++files_written_;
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
    if (auto t = good ? table_of(path) : std::nullopt; t && t->first == equ_table)
        write_known(path.parent_path(), path.filename().string(), t->second, form.encrypted, bytes->size(),
                    known_fp(*bytes));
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
                // The list's entries are checked one by one as they are written (a long list on a few
                // threads), the rest of the record beside an empty list: a record passes exactly when
                // that rest passes and every entry does, as for entries appended later.
                auto list = rec->is_object() ? rec->find(r.appends.list) : rec->end();
                const bool by_entry = hero && list != rec->end() && list->is_array();
                std::atomic<bool> unsure{false};
                util::EntryCheck entry_ok;
                if (by_entry)
                    entry_ok = [&](const json& e) {
                        try {
                            return !savecheck::check_list_entry(r.name, r.appends.list, e);
                        } catch (...) {
                            unsure = true;
                            return true;
                        }
                    };
                bool entries_ok = true;
                text = util::compact_text_noting_list(*rec, r.appends.list, c.list_close, reserve, entry_ok,
                                                      &entries_ok);
                if (by_entry && !unsure) {
                    json rest = json::object();
                    for (auto it = rec->begin(); it != rec->end(); ++it)
                        rest[it.key()] = it.key() == r.appends.list ? json::array() : it.value();
                    passed = entries_ok && !savecheck::check_table(r.name, rest, *hero);
                }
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

namespace {
SqLiteDataBase::Fault fault_of(int err) {
    using F = SqLiteDataBase::Fault;
    switch (err) {
        case ENOSPC:
        case EDQUOT: return F::no_space;
        case EROFS:
        case EACCES:
        case EPERM: return F::read_only;
        case ENOENT:
        case ENOTDIR:
        case ESTALE: return F::folder_gone;
        default: return F::io;
    }
}

// The backup a save dropped, kept under this name for the next save to write over in place: scratch
// that no reader takes for a copy of the table.
fs::path spare_path(const fs::path& p) { return fs::path(p.string() + ".old.bak"); }

std::string hex64(uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

// The commit file's lines: "heroidle-commit 2" (1: an older build's, whose fingerprints are
// FNV-1a), then "<file> <size> <fingerprint>" per table, then "end".
struct CommitEntry {
    std::string file;
    uint64_t size = 0;
    std::string fp;
    int version = 2;
};
std::optional<std::vector<CommitEntry>> parse_commit(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || (line != "heroidle-commit 1" && line != "heroidle-commit 2")) return std::nullopt;
    const int version = line.back() - '0';
    std::vector<CommitEntry> out;
    while (std::getline(in, line)) {
        if (line == "end") return out;
        std::istringstream l(line);
        CommitEntry e;
        e.version = version;
        if (!(l >> e.file >> e.size >> e.fp) || e.file.find('/') != std::string::npos || e.file.empty() ||
            e.file[0] == '.')
            return std::nullopt;
        out.push_back(std::move(e));
    }
    return std::nullopt;  // cut short: written before any rename, so none was done
}

bool holds(const fs::path& p, const CommitEntry& e) {
    auto b = plat::read_file(p);
    return b && b->size() == e.size && hex64(e.version == 1 ? plat::fingerprint(*b) : known_fp(*b)) == e.fp;
}
}  // namespace

const char* SqLiteDataBase::fault_text(Fault f) {
    switch (f) {
        case Fault::none: return "";
        case Fault::no_space: return "磁盘空间不足";
        case Fault::read_only: return "存档文件夹只读或没有写入权限";
        case Fault::folder_gone: return "存档文件夹已不存在或已被移走";
        case Fault::io: return "写入出错";
    }
    return "";
}

bool SqLiteDataBase::folder_is_there(const fs::path& dir) const {
    struct stat st;
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    if (opened_ino_ == 0 || dir.filename().string() != opened_folder_) return true;
    return static_cast<uint64_t>(st.st_dev) == opened_dev_ && static_cast<uint64_t>(st.st_ino) == opened_ino_;
}

bool SqLiteDataBase::write_snapshot(const Snapshot& s) {
    Fault fault = Fault::none;
    std::string where;
    const bool ok = write_snapshot_files(s, fault, where);
    note_save(ok ? Fault::none : fault, where);
    return ok;
}

bool SqLiteDataBase::write_snapshot_files(const Snapshot& s, Fault& fault, std::string& where) {
    WriterGauge gauge(writers_, max_writers_);
    std::error_code ec;
    // Only into the folder that was opened: one removed, moved away or put in its place since gets
    // nothing (a folder made anew here would hold a hero the player never had).
    if (!folder_is_there(s.dir)) {
        fault = Fault::folder_gone;
        where = s.folder;
        return false;
    }
    if (unsettled_.count(s.folder) && !settle_commit(s.dir, s.form)) {
        fault = fault_of(plat::last_error());
        where = s.folder + "/" + commit_file;
        return false;
    }
    // Every changed table goes to its ".tmp" first (a new file: the ".bak" is never written over),
    // their write-back started together and then awaited. Any failure so far removes them all and
    // leaves every main file and ".bak" as it was.
    struct Item {
        fs::path path;
        const Snapshot::Table* t = nullptr;
        int fd = -1;
        uint64_t size = 0, fp = 0;
        bool known = false;  // named in 'save.known' once in place
        bool main_to_bak = true;
        bool over_spare = false;  // written over the spare, which becomes the ".tmp" once flushed
    };
    std::vector<Item> items;
    const fs::path marker = s.dir / commit_file;
    // The commit file of the last save, kept under a spare name as the tables' backups are.
    const fs::path marker_spare = spare_path(marker);
    int marker_fd = -1;
    bool marker_over = false;
    auto give_up = [&](int err, const fs::path& at) {
        for (auto& it : items) {
            plat::abandon(it.fd);
            plat::remove_file(plat::tmp_path(it.path));
            if (it.over_spare) plat::remove_file(spare_path(it.path));  // part written
        }
        if (marker_fd >= 0) {
            plat::abandon(marker_fd);
            plat::remove_file(marker_over ? marker_spare : marker);
        }
        fault = fault_of(err);
        where = s.folder + "/" + at.filename().string();
        if (fault == Fault::io) where += "：" + std::string(std::strerror(err));
        return false;
    };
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
        auto bytes = plat::encode_text(*t.text, s.form.encrypted, s.form.crypto);
        if (!bytes) return give_up(EINVAL, path);
        Item item{path, &t};
        // The backup dropped by an earlier save, written over in place: the disk neither frees one
        // file nor allocates another. It takes the ".tmp" name only once flushed, so no reader of
        // copies ever meets it half written (and a ".tmp" left from before goes with that rename).
        const fs::path spare = spare_path(path);
        item.fd = plat::overwrite_started(spare, *bytes);
        item.over_spare = item.fd >= 0;
        if (item.fd < 0) {
            const int err = plat::last_error();
            if (err != ENOENT) plat::remove_file(spare);
            if (err != ENOENT && err != EMLINK) return give_up(err, spare);
            // A new ".tmp": one left from before may have another name, never to be written through.
            if (!plat::remove_file(tmp)) return give_up(plat::last_error(), tmp);
            item.fd = plat::write_file_started(tmp, *bytes);
        }
        if (item.fd < 0) {
            const int err = plat::last_error();
            plat::remove_file(tmp);
            return give_up(err, tmp);
        }
        item.size = bytes->size();
        item.fp = known_fp(*bytes);
        item.known = t.good && t.name == equ_table;
        items.push_back(std::move(item));
    }
    if (items.empty()) return true;
    // Several tables: the commit file names them before the first rename, so that a run cut short
    // anywhere in the renames is completed later instead of leaving old and new tables side by side.
    const bool together = items.size() > 1;
    auto commit_text = [&] {
        std::string m = "heroidle-commit 2\n";
        for (const auto& it : items)
            m += it.path.filename().string() + " " + std::to_string(it.size) + " " + hex64(it.fp) + "\n";
        return m + "end\n";
    };
    // When every main file's checks are known (none is to be kept aside), it goes out with the tables
    // and is awaited with them: it names their bytes, so a commit file whose tables did not all
    // reach the disk completes nothing.
    bool mains_known = true;
    for (const auto& it : items)
        if (!known_good_.count(it.path.string()) && fs::exists(it.path, ec)) mains_known = false;
    if (together && mains_known) {
        const std::string text = commit_text();
        marker_fd = plat::overwrite_started(marker_spare, text);
        marker_over = marker_fd >= 0;
        if (marker_fd < 0) {
            const int err = plat::last_error();
            if (err != ENOENT) plat::remove_file(marker_spare);
            if (err != ENOENT && err != EMLINK) return give_up(err, marker_spare);
            marker_fd = plat::write_file_started(marker, text);
        }
        if (marker_fd < 0) {
            const int err = plat::last_error();
            plat::remove_file(marker);
            return give_up(err, marker);
        }
    }
    for (auto& it : items) {
        const int fd = it.fd;
        it.fd = -1;
        const fs::path written = it.over_spare ? spare_path(it.path) : plat::tmp_path(it.path);
        if (!plat::finish_synced(fd)) return give_up(plat::last_error(), written);
        // A rename that fails names the ".tmp" it was to take: whatever holds that name is in the way.
        if (it.over_spare && !plat::rename_file(written, plat::tmp_path(it.path)))
            return give_up(plat::last_error(), plat::tmp_path(it.path));
        it.over_spare = false;
        ++files_written_;
    }
    if (marker_fd >= 0) {
        const int fd = marker_fd;
        marker_fd = -1;
        const fs::path written = marker_over ? marker_spare : marker;
        if (!plat::finish_synced(fd) || (marker_over && !plat::rename_file(marker_spare, marker))) {
            const int err = plat::last_error();
            plat::remove_file(written);
            return give_up(err, written);
        }
    }
    // Only a main file that passed its checks may become the backup; one found failing is kept
    // aside first, never written over.
    for (auto& it : items) {
        auto known = known_good_.find(it.path.string());
        if (known != known_good_.end()) {
            it.main_to_bak = known->second;
        } else if (fs::exists(it.path, ec) && !main_file_passes(it.path, s.form) && !keep_aside(it.path)) {
            return give_up(plat::last_error(), it.path);
        }
    }
    if (together) {
        // Written only now when a main file had to be checked (and perhaps kept aside) first.
        const bool written = mains_known || plat::write_file_synced(marker, commit_text());
        if (!written || !plat::sync_dir(s.dir)) {
            const int err = plat::last_error();
            plat::remove_file(marker);
            return give_up(err, marker);
        }
    }
    for (auto& it : items) {
        // The backup the main file replaces gets a second name first, so that losing its own frees
        // nothing: the next save writes over it. (The spare's name is free: it became the ".tmp".)
        if (it.main_to_bak && fs::exists(it.path, ec)) {
            const fs::path spare = spare_path(it.path), bak = plat::bak_path(it.path);
            if (!plat::link_file(bak, spare) && plat::last_error() == EEXIST && plat::remove_file(spare))
                plat::link_file(bak, spare);
        }
        if (!plat::commit_tmp(it.path, false, it.main_to_bak)) {
            // The commit file stays: the next save (or start) completes these renames first.
            const int err = plat::last_error();
            if (together) unsettled_.insert(s.folder);
            plat::sync_dir(s.dir);
            fault = fault_of(err);
            where = s.folder + "/" + it.path.filename().string();
            if (fault == Fault::io) where += "：" + std::string(std::strerror(err));
            return false;
        }
        known_good_[it.path.string()] = it.t->good;
        Written w;
        w.text = it.t->text;
        w.encrypted = s.form.encrypted;
        if (file_identity(it.path, w.dev, w.ino, w.size, w.mtime_ns)) written_[it.path] = std::move(w);
    }
    if (!plat::sync_dir(s.dir)) {
        // Not known to last: written again next time (the commit file, if any, is dropped then).
        const int err = plat::last_error();
        for (auto& it : items) written_.erase(it.path);
        if (together) unsettled_.insert(s.folder);
        fault = fault_of(err);
        where = s.folder;
        return false;
    }
    // Done: the commit file goes, kept under the spare name for the next save to write over.
    if (together && !plat::rename_file(marker, marker_spare)) plat::remove_file(marker);
    if (auto hero = folder_hero(s.folder))
        for (const auto& it : items)
            if (it.known) write_known(s.dir, it.path.filename().string(), *hero, s.form.encrypted, it.size, it.fp);
    return true;
}

bool SqLiteDataBase::settle_commit(const fs::path& dir) {
    std::lock_guard<std::recursive_mutex> lk(mutex_);
    return settle_commit(dir, current_form());
}

bool SqLiteDataBase::settle_commit(const fs::path& dir, const Form& form) {
    const fs::path marker = dir / commit_file;
    const std::string folder = dir.filename().string();
    auto bytes = plat::read_file(marker);
    if (!bytes) {
        const int err = plat::last_error();
        if (err != ENOENT) return false;
        unsettled_.erase(folder);
        return true;
    }
    auto entries = parse_commit(*bytes);
    bool complete = entries.has_value();
    std::vector<const CommitEntry*> pending;
    if (complete) {
        for (const auto& e : *entries) {
            if (holds(plat::tmp_path(dir / e.file), e)) {
                pending.push_back(&e);
            } else if (!holds(dir / e.file, e)) {
                // Neither its ".tmp" nor its main file holds what it names: a commit file left from a
                // finished save, and the ".tmp" files now are another save's. Nothing to complete.
                complete = false;
                break;
            }
        }
    }
    if (complete) {
        for (const CommitEntry* e : pending) {
            const fs::path main = dir / e->file;
            std::error_code ec;
            const bool to_bak = fs::exists(main, ec) && main_file_passes(main, form);
            if (!plat::commit_tmp(main, false, to_bak)) return false;
            written_.erase(main);
            known_good_.erase(main.string());
        }
        if (!pending.empty() && !plat::sync_dir(dir)) return false;
    }
    if (!plat::remove_file(marker)) return false;
    unsettled_.erase(folder);
    return true;
}

void SqLiteDataBase::settle_unfinished_commits() {
    const fs::path root = game_.platform.paths.user_data();
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(root, ec)) {
        const std::string name = e.path().filename().string();
        std::error_code e2;
        if (!folder_hero(name) || e.is_symlink(e2) || !e.is_directory(e2)) continue;
        if (!fs::exists(e.path() / commit_file, e2)) continue;
        std::lock_guard<std::recursive_mutex> lk(mutex_);
        // Renames that cannot be completed now keep the hero closed: its tables would mix two saves.
        if (!settle_commit(e.path(), current_form())) unsettled_.insert(name);
    }
}

void SqLiteDataBase::note_save(Fault f, const std::string& where) {
    last_fault_ = f;
    {
        std::lock_guard<std::mutex> lk(state_mu_);
        if (f == state_fault_ && where == state_where_) return;
        state_fault_ = f;
        state_where_ = where;
        ++state_seq_;
    }
    if (std::this_thread::get_id() == thread_.get_id()) game_.tree.post_to_main([this] { report_save_state(); });
    else report_save_state();
}

void SqLiteDataBase::report_save_state() {
    Fault f;
    std::string where;
    {
        std::lock_guard<std::mutex> lk(state_mu_);
        if (state_seq_ == reported_seq_) return;
        reported_seq_ = state_seq_;
        f = state_fault_;
        where = state_where_;
    }
    if (f == told_) return;  // the same kind again: told already
    std::string text;
    if (f == Fault::none)
        text = "存档已恢复正常，进度已保存";
    else
        text = std::string("存档失败：") + fault_text(f) + "（" + where + "），进度暂存在内存中，稍后自动重试";
    told_ = f;
    game_.toast(text);
    if (on_save_problem) on_save_problem(text);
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
    const json& role = game_.settings->role();
    auto folder = hero_folder_name(role);
    if (!folder) return;
    if (refused_.count(*folder)) {
        game_.toast("存档读取失败，为保护存档本次不会保存进度");
        return;
    }
    if (read_only_) return;  // another game plays from this folder
    {
        std::lock_guard<std::recursive_mutex> lk(mutex_);
        opened_folder_ = *folder;
        listed_.clear();  // the slot list's records: the hero entered has taken its own
        struct stat st;
        const fs::path dir = game_.platform.paths.user_data() / *folder;
        const bool there = ::stat(dir.c_str(), &st) == 0;
        opened_dev_ = there ? static_cast<uint64_t>(st.st_dev) : 0;
        opened_ino_ = there ? static_cast<uint64_t>(st.st_ino) : 0;
    }
    is_save_start_ = true;
}

void SqLiteDataBase::post() {
    ++posts_;
    report_save_state();
    if (!is_save_start_) return;  // consumed: nothing is written, nothing replayed later
    auto folder = hero_folder_name(game_.settings->role());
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
    game_.settings->set_ad_free();
}
