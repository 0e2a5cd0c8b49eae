/*
 * Moves the user data folder to and from one cloud zip. For an upload, the button press asks for
 * the archive list, and the reply decides between creating a cloud archive and updating the known
 * one; pending_ ties that reply to the press. The restore first reads and checks the entries in
 * memory, then replaces the heroes, then writes the remaining files, and last lets the settings
 * store read its file again. The entries carry the state between those passes: a log line already
 * set or an emptied path means there is nothing left to write.
 */
#include "asset/net/CloudSave.h"

#include <sys/stat.h>
#include <zip.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <unistd.h>
#include <optional>

#include "asset/login/SaveSlots.h"
#include "config/Config.h"
#include "database/SaveCheck.h"
#include "database/SqLiteDataBase.h"
#include "database/SettingDataBase.h"
#include "game/Game.h"
#include "platform/Files.h"
#include "platform/sdk/TapTapPlugin.h"

namespace fs = std::filesystem;

namespace cloud {

fs::path work_dir(game::Game& g) {
    fs::path ud = g.platform.paths.user_data().lexically_normal();
    // A trailing slash leaves the last part empty: "/data/game/" is cut back to "/data/game" and
    // gives "/data/game_cloud". Without this step the result would be "/data/game/_cloud", inside
    // the very folder that is packed.
    if (ud.filename().empty()) ud = ud.parent_path();
    return ud.parent_path() / (ud.filename().string() + "_cloud");
}

std::string unavailable_note(game::Game& g) {
    if (g.taptap->is_available()) return "";
    return g.platform.is_phone() ? "TapTap 插件未加载" : kNeedsPhone;
}

fs::path zip_path(game::Game& g) { return work_dir(g) / kZipName; }

bool safe_entry_name(const std::string& name) {
    if (name.empty() || name.size() > 512) return false;
    if (name[0] == '/' || name[0] == '\\') return false;
    if (name.size() >= 2 && name[1] == ':') return false;  // a drive letter
    // Unsigned, so that the bytes of a Chinese name in UTF-8, all 0x80 or above, are not read as
    // negative numbers and refused as control characters.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f) return false;
    size_t start = 0;
    for (;;) {
        // Only a whole part equal to ".." is refused: "a/../b" fails, "a..b" passes. The slash
        // that ends a folder's name gives an empty last part, which passes too.
        const size_t end = name.find_first_of("/\\", start);
        const std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "..") return false;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return true;
}

namespace {

struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct FileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

bool is_link_entry(zip_t* z, zip_uint64_t i) {
    zip_uint8_t opsys = 0;
    zip_uint32_t attr = 0;
    if (zip_file_get_external_attributes(z, i, 0, &opsys, &attr) != 0) return false;
    // Unix zip tools keep the file mode in the upper 16 bits: 0xA1FF0000 shifts down to 0xA1FF,
    // whose type bits 0xA000 are those of a link. Attributes marked by another system are not read
    // this way.
    return opsys == ZIP_OPSYS_UNIX && ((attr >> 16) & S_IFMT) == S_IFLNK;
}

std::optional<std::string> read_entry(zip_t* z, zip_uint64_t i, uint64_t size) {
    std::unique_ptr<zip_file_t, FileCloser> f(zip_fopen_index(z, i, 0));
    if (!f) return std::nullopt;
    std::string out(static_cast<size_t>(size), '\0');
    zip_int64_t got = 0;
    // zip_fread may hand back less than asked, hence the loop. An early end or an error gives
    // nullopt; an entry of size 0 skips the loop and gives an empty string, which counts as read.
    while (static_cast<uint64_t>(got) < size) {
        const zip_int64_t n = zip_fread(f.get(), out.data() + got, size - static_cast<uint64_t>(got));
        if (n <= 0) return std::nullopt;
        got += n;
    }
    char extra;
    if (zip_fread(f.get(), &extra, 1) != 0) return std::nullopt;  // longer than it said
    return out;
}

// No step of the way from the folder to the target may be a link: a link planted there would
// carry the write elsewhere.
bool path_has_link(const fs::path& root, const fs::path& rel) {
    // The root itself is not tested, only the steps below it, so a user data folder that is
    // reached through a link still works.
    fs::path at = root;
    for (const auto& part : rel) {
        at /= part;
        std::error_code ec;
        auto st = fs::symlink_status(at, ec);
        if (ec) return false;  // from here on nothing exists yet
        if (fs::is_symlink(st)) return true;
    }
    return false;
}

}  // namespace

// A hero's save table inside the archive ("v1role_<n>/batev3<table>.json"): the table and hero it
// belongs to, so that it is checked like a load before it may replace anything.
static std::optional<std::pair<std::string, int64_t>> table_of_entry(const fs::path& rel) {
    if (std::distance(rel.begin(), rel.end()) != 2) return std::nullopt;
    auto hero = shell::hero_id_from_folder(rel.begin()->string());
    const std::string file = rel.filename().string();
    const std::string prefix = ConfigClass::VERSION, suffix = "_table.json";
    if (!hero || file.size() <= prefix.size() + suffix.size() || file.rfind(prefix, 0) != 0 ||
        file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0)
        return std::nullopt;
    // Only ".json" is cut off the end, so "_table" stays in the name: with the prefix "batev3",
    // "batev3role_table.json" has 21 characters, and 21 - 6 - 5 = 10 leaves "role_table".
    return std::make_pair(file.substr(prefix.size(), file.size() - prefix.size() - 5), *hero);
}

namespace {
bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Companions and leftovers of the save store's own writes: never restored as files of their own.
bool is_companion(const std::string& file) {
    return ends_with(file, ".bak") || ends_with(file, ".tmp") || ends_with(file, ".new") ||
           file.find(".damaged") != std::string::npos || file == SqLiteDataBase::commit_file ||
           file == plat::FolderLock::kFile;
}
}  // namespace

std::string restore_archive(game::Game& g, const fs::path& zip_file, bool* opened, int* refused) {
    if (opened) *opened = false;
    if (refused) *refused = 0;
    int err = 0;
    std::unique_ptr<zip_t, ZipCloser> z(zip_open(zip_file.string().c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err));
    if (!z) return "云存档压缩包读取失败\n";
    if (opened) *opened = true;
    const fs::path root = g.platform.paths.user_data();
    const std::string prefix = root.string() + (root.string().empty() || root.string().back() == '/' ? "" : "/");
    const zip_int64_t count = zip_get_num_entries(z.get(), 0);
    // First every entry is read and checked; nothing is replaced until the whole archive has been
    // read. A hero is restored whole, from its checked tables, or not at all.
    struct Entry {
        std::string name;
        fs::path rel;
        std::optional<std::string> bytes;  // nullopt: a folder entry
        std::string line;                  // what the log says of it
        int64_t hero = -1;                 // a table of this hero
    };
    // Gathers what the archive holds for one hero. One failed or repeated table sets bad for good;
    // files keeps the bytes as they lay in the archive, not the decoded text, and replace_hero is
    // handed them in that form.
    struct Hero {
        int64_t id = 0;
        bool bad = false;
        std::vector<std::pair<std::string, std::string>> files;
        std::set<std::string> tables;
    };
    std::vector<Entry> entries;
    std::vector<Hero> heroes;
    // Finds the hero by id or adds one. The reference holds only until the next hero is added, as
    // the vector may then move its elements.
    auto hero_of = [&](int64_t id) -> Hero& {
        for (auto& h : heroes)
            if (h.id == id) return h;
        heroes.emplace_back();
        heroes.back().id = id;
        return heroes.back();
    };
    // A bare file name, so only an entry at the top of the archive can be the settings file; a
    // namesake in a subfolder is an ordinary file.
    const std::string settings_name = g.settings->file().filename().string();
    std::optional<std::string> settings_bytes;
    uint64_t total = 0;
    for (zip_int64_t k = 0; k < count; ++k) {
        const auto i = static_cast<zip_uint64_t>(k);
        const char* raw = zip_get_name(z.get(), i, ZIP_FL_ENC_GUESS);
        Entry e;
        e.name = raw ? raw : "";
        // Refused entries stay in the list with their line, so the log follows the order of the
        // archive. Indexes 0 to 4095 can be taken; each one from 4096 on is refused.
        if (!safe_entry_name(e.name) || is_link_entry(z.get(), i) || static_cast<size_t>(k) >= kMaxEntries) {
            e.line = "恢复失败：" + e.name + "\n";
            entries.push_back(std::move(e));
            continue;
        }
        e.rel = fs::path(e.name).lexically_normal();
        const std::string file = e.rel.filename().string();
        const auto table = table_of_entry(e.rel);
        const bool in_hero = shell::hero_id_from_folder(e.rel.begin()->string()).has_value();
        if (e.name.back() == '/') {
            if (in_hero) e.rel.clear();  // a hero folder comes with its tables
            entries.push_back(std::move(e));
            continue;
        }
        // A hero is restored from its tables alone, so anything else found in its folder is left
        // out, with a line in the log but without counting against the hero.
        if (is_companion(file) || (in_hero && !table)) {
            e.line = "已跳过：" + e.name + "\n";
            e.rel.clear();
            entries.push_back(std::move(e));
            continue;
        }
        zip_stat_t st;
        zip_stat_init(&st);
        // The size is bounded before read_entry reserves memory for it. An entry may have 32 MiB
        // and the sum 256 MiB, so eight full-size entries fit and the next non-empty one fails. As
        // st.size is tested first, the sum cannot overflow.
        if (zip_stat_index(z.get(), i, 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) && st.size <= kMaxEntryBytes &&
            total + st.size <= kMaxTotalBytes)
            e.bytes = read_entry(z.get(), i, st.size);
        bool ok = e.bytes.has_value();
        if (ok) total += e.bytes->size();
        if (ok && (table || e.rel == settings_name)) {
            // Checked like a load before it may replace anything.
            auto text = plat::decode_bytes(*e.bytes, g.platform.encrypted_files(), g.platform.crypto);
            auto rec = text && text->size() <= savecheck::kMaxFileBytes ? util::parse(*text) : std::nullopt;
            ok = rec && (table ? !savecheck::check_table(table->first, *rec, table->second) : rec->is_object());
        }
        if (table) {
            Hero& h = hero_of(table->second);
            e.hero = h.id;
            // The insert runs only for a table that passed, and says false for one already there.
            // Two entries for the same table therefore spoil the hero, as nothing tells which of
            // them is the right one.
            if (ok && h.tables.insert(table->first).second) {
                h.files.emplace_back(file, *e.bytes);
            } else {
                h.bad = true;
                ok = false;
            }
        } else if (ok && e.rel == settings_name) {
            settings_bytes = *e.bytes;
        }
        if (!ok) {
            e.line = "恢复失败：" + e.name + "\n";
            e.bytes.reset();
            e.rel.clear();
        }
        // From here on, missing bytes mean a folder, except for the settings file, whose bytes lie
        // in settings_bytes. A second settings entry that passes overwrites the first there, so
        // the last one wins.
        if (table || e.rel == settings_name) e.bytes.reset();  // held by the hero or the settings
        entries.push_back(std::move(e));
    }
    // Each hero: all of its tables passed, the two it cannot be played without among them.
    std::string summary;
    std::set<int64_t> restored;
    bool wrote = false;
    for (Hero& h : heroes) {
        const std::string folder = std::string(ConfigClass::ROLE_FOLDER_PREFIX) + std::to_string(h.id);
        // The first reason found is the one reported, and with a reason set replace_hero is not
        // called. A refused hero does not stop the ones after it.
        std::string why;
        if (h.bad) why = "压缩包中有损坏的存档文件";
        for (const char* need : {SqLiteDataBase::role_table, SqLiteDataBase::equ_table})
            if (why.empty() && !h.tables.count(need))
                why = std::string("压缩包中缺少 ") + ConfigClass::VERSION + need + ".json";
        if (why.empty() && !g.sqlite->replace_hero(h.id, h.files, why)) why = "写入失败（" + why + "）";
        if (!why.empty()) {
            summary += "角色 " + folder + " 未恢复：" + why + "，本地存档未作改动\n";
            if (refused) ++*refused;
            continue;
        }
        restored.insert(h.id);
        wrote = true;
    }
    // The tables were written with their hero, so their paths are cleared to keep the loop below
    // from writing them again. Tables that passed but belong to a refused hero get no line of
    // their own; the summary speaks for them.
    for (Entry& e : entries)
        if (e.hero >= 0 && e.line.empty()) {
            if (restored.count(e.hero)) e.line = "恢复成功：" + e.name + "\n";
            e.rel.clear();
        }
    // Any other file replaces its namesake the way a save does (written beside it, flushed, renamed).
    for (Entry& e : entries) {
        if (!e.line.empty() || e.rel.empty()) continue;
        std::error_code ec;
        if (!e.bytes && e.rel != settings_name) {  // a folder entry
            if (!path_has_link(root, e.rel)) fs::create_directories(root / e.rel, ec);
            continue;
        }
        const fs::path target = root / e.rel;
        const std::string& bytes = e.rel == settings_name ? *settings_bytes : *e.bytes;
        bool ok = !path_has_link(root, e.rel);
        if (ok && !fs::is_directory(target.parent_path(), ec)) fs::create_directories(target.parent_path(), ec);
        ok = ok && !fs::is_directory(target, ec) && plat::write_atomic(target, bytes);
        e.line = ok ? "恢复成功：" + e.name + "\n" : "写入失败：" + prefix + e.name + "\n";
        wrote = wrote || ok;
    }
    std::string log;
    for (const Entry& e : entries) log += e.line;
    log += summary;
    // The settings file may have been replaced: the store follows the file from now on.
    if (wrote) g.settings->reload();
    return log;
}

json find_restore_archive(const json& list) {
    if (!list.is_array()) return nullptr;
    auto name_of = [](const json& a) {
        std::string n = util::str(a, "name");
        if (n.empty() && a.contains("metadata") && a["metadata"].is_object()) n = util::str(a["metadata"], "name");
        return n;
    };
    // Two passes, so that a record of the right name wins even when it stands behind others; the
    // first object is only the fallback.
    for (const json& a : list)
        if (a.is_object() && name_of(a) == kArchiveName) return a;
    for (const json& a : list)
        if (a.is_object()) return a;
    return nullptr;
}

std::string archive_extra(game::Game& g) {
    json roles = json::array();
    std::error_code ec;
    // On error the iterator is already at its end: a missing folder gives "role_count" 0 and an
    // empty list.
    for (const auto& e : fs::directory_iterator(g.platform.paths.user_data(), ec)) {
        std::error_code e2;
        if (!e.is_directory(e2)) continue;
        auto id = shell::hero_id_from_folder(e.path().filename().string());
        if (!id) continue;
        json rec = shell::load_table(g, "role_table", *id);
        if (!rec.is_object()) continue;
        roles.push_back(json{{"role_id", rec.contains("id") ? rec["id"] : json("")},
                             {"role_name", rec.contains("role_name") ? rec["role_name"] : json("")},
                             {"role_job", rec.contains("role_job") ? rec["role_job"] : json(-1)},
                             {"role_lv", rec.contains("role_lv") ? rec["role_lv"] : json(0)}});
    }
    // Taken before the move, which would leave roles without its elements.
    const auto n = roles.size();
    return util::dump(json{{"role_count", n}, {"roles", std::move(roles)}, {"version", ConfigClass::VERSION}});
}

}  // namespace cloud

// ---------------------------------------------------------------------------------------------

CloudUpload::CloudUpload(game::Game& g) : eng::Node("CloudUpload"), g_(g) {
    auto& tap = *g_.taptap;
    tap.cloudsave_list_success.connect(*this, [this](std::string text) { on_list(text); });
    tap.cloudsave_list_fail.connect(*this, [this](int64_t, std::string msg) {
        if (!pending_) return;
        pending_ = false;
        g_.toast("获取云存档列表失败：" + msg);
    });
    tap.cloudsave_upload_success.connect(*this, [this](util::json d) {
        store_description(d);
        pending_ = false;
        g_.toast("TapTap 云存档上传成功");
    });
    tap.cloudsave_upload_fail.connect(*this, [this](int64_t, std::string msg) {
        pending_ = false;
        g_.toast("TapTap 云存档上传失败：" + msg);
    });
}

void CloudUpload::press_cloud_save() {
    auto& tap = *g_.taptap;
    if (!tap.is_available()) {
        g_.toast(cloud::unavailable_note(g_));
        return;
    }
    const util::json acc = tap.get_current_account();
    if (!acc.is_object() || acc.empty()) {
        g_.toast("请先登录 TapTap 再上传云存档");
        return;
    }
    const fs::path ud = g_.platform.paths.user_data();
    std::error_code ec;
    fs::directory_iterator probe(ud, ec);
    if (ec) {
        g_.toast("本地存档目录不存在");
        return;
    }
    // Set before the list is asked for: on_list drops a reply that finds it false, even one that
    // comes within the call.
    pending_ = true;
    source_dir_ = fs::absolute(ud, ec).string();
    name_ = cloud::kArchiveName;
    summary_ = cloud::kSummary;
    extra_ = cloud::archive_extra(g_);
    g_.toast("正在检查云存档...");
    tap.list_cloud_archives();
}

void CloudUpload::on_list(const std::string& text) {
    if (!pending_) return;
    const util::json& s = g_.settings->setting_data();
    std::string uuid = util::str(s, "tap_cloud_archive_uuid");
    // A stored uuid settles the choice and the list is not even parsed. Otherwise the list is
    // searched; text that is no array, or holds no such name, leaves the uuid empty, and that
    // leads to a new archive.
    if (uuid.empty()) {
        auto parsed = util::parse(text);
        if (parsed && parsed->is_array()) {
            for (const util::json& a : *parsed) {
                if (!a.is_object() || util::str(a, "name") != cloud::kArchiveName) continue;
                uuid = util::str(a, "archive_uuid");
                if (uuid.empty()) uuid = util::str(a, "uuid");
                store_description(a);
                break;
            }
        }
    }
    g_.toast("正在上传 TapTap 云存档...");
    std::error_code ec;
    fs::create_directories(cloud::work_dir(g_), ec);
    const std::string zip = fs::absolute(cloud::zip_path(g_), ec).string();
    if (uuid.empty())
        g_.taptap->create_cloud_archive_from_directory(name_, summary_, extra_, 0, source_dir_, zip, "");
    else
        g_.taptap->update_cloud_archive_from_directory(uuid, name_, summary_, extra_, 0, source_dir_, zip, "");
}

void CloudUpload::store_description(const util::json& d) {
    if (!d.is_object() || d.empty()) return;
    // The same value may come under either of two keys; the second is read only when the first
    // gives an empty text.
    auto first = [&](const char* a, const char* b) {
        std::string v = util::str(d, a);
        return v.empty() ? util::str(d, b) : v;
    };
    const std::string n = util::str(d, "name");
    g_.settings->keep_cloud_archive(first("archive_uuid", "uuid"), first("archive_file_id", "file_id"), n.empty() ? name_ : n);
}
