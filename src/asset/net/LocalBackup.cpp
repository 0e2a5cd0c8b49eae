/*
 * Packs the hero folders' JSON tables into one compressed archive in the user data folder and, on
 * request, copies it to the export folder. The put functions and Reader are the two directions of
 * one encoding, so encode() and decode() must change together. A timer tick goes through
 * on_timer() to backup_run(), which collects, encodes and writes; update() sees to the permission
 * first, makes the same run and then copies the result.
 */
#include "asset/net/LocalBackup.h"

#include <zstd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>

#include "database/SettingDataBase.h"
#include "database/SqLiteDataBase.h"
#include "game/Game.h"
#include "platform/Files.h"
#include "platform/sdk/StoragePermission.h"

namespace fs = std::filesystem;

namespace backup {

namespace {

constexpr uint32_t kInt = 2, kText = 4, kDict = 18, kArray = 19, kBytes = 20;
constexpr uint32_t kWide = 1u << 16;
// A table is far below this; anything larger is no archive this game wrote.
constexpr uint64_t kMaxEntry = 64ull << 20;

void put32(std::string& out, uint32_t v) {
    // Shifts fix the byte order whatever the machine's own is: 300 becomes 2C 01 00 00.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void put64(std::string& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
// n is the length of the payload, not of out; that is enough because whatever stands before a
// payload is a multiple of 4 long.
void pad4(std::string& out, size_t n) {
    while (n % 4 != 0) {
        out.push_back('\0');
        ++n;
    }
}
// The stored length is the unpadded one. Five bytes of data take 4 for the header, 4 for the
// length, 5 for themselves and 3 zeros, 16 in all.
void put_blob(std::string& out, uint32_t type, std::string_view b) {
    put32(out, type);
    put32(out, static_cast<uint32_t>(b.size()));
    out.append(b);
    pad4(out, b.size());
}
void put_int(std::string& out, int64_t v) {
    // The narrow form is used whenever the value fits: 2147483647 takes 8 bytes with its header,
    // 2147483648 takes the 12 of the wide form.
    if (v >= INT32_MIN && v <= INT32_MAX) {
        put32(out, kInt);
        put32(out, static_cast<uint32_t>(static_cast<int32_t>(v)));
    } else {
        put32(out, kInt | kWide);
        put64(out, static_cast<uint64_t>(v));
    }
}

// Walks over bytes it does not own, so the viewed buffer must outlive it. at never passes
// b.size(), which keeps b.size() - at from wrapping. A failed read may already have moved at, so
// the caller has to give up on the archive and not try another type.
struct Reader {
    std::string_view b;
    size_t at = 0;
    bool get32(uint32_t& v) {
        if (b.size() - at < 4) return false;
        v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
        at += 4;
        return true;
    }
    bool get64(uint64_t& v) {
        uint32_t lo, hi;
        if (!get32(lo) || !get32(hi)) return false;
        v = (static_cast<uint64_t>(hi) << 32) | lo;
        return true;
    }
    bool blob(uint32_t type, std::string& out) {
        uint32_t h, n;
        if (!get32(h) || h != type || !get32(n)) return false;
        // Rounds up to a multiple of 4: 5 becomes 8 and 8 stays 8.
        const size_t padded = (static_cast<size_t>(n) + 3) / 4 * 4;
        if (b.size() - at < padded) return false;
        out.assign(b.substr(at, n));
        at += padded;
        return true;
    }
    bool whole(int64_t& v) {
        uint32_t h;
        if (!get32(h)) return false;
        if (h == kInt) {
            uint32_t x;
            if (!get32(x)) return false;
            // Goes through int32_t, so FF FF FF FF reads as -1 and not as 4294967295.
            v = static_cast<int32_t>(x);
            return true;
        }
        if (h == (kInt | kWide)) {
            uint64_t x;
            if (!get64(x)) return false;
            v = static_cast<int64_t>(x);
            return true;
        }
        return false;
    }
};

}  // namespace

std::optional<std::string> encode(const std::vector<Entry>& entries) {
    std::string dict;
    put32(dict, kDict);
    put32(dict, static_cast<uint32_t>(entries.size()) & 0x7fffffffu);
    for (const Entry& e : entries) {
        // The bound is the most a compressed frame can need, so compression does not fail for lack
        // of room; the string is then cut to the real length.
        std::string z(ZSTD_compressBound(e.bytes.size()), '\0');
        const size_t n = ZSTD_compress(z.data(), z.size(), e.bytes.data(), e.bytes.size(), 3);
        if (ZSTD_isError(n)) return std::nullopt;
        z.resize(n);
        put_blob(dict, kText, e.path);
        put32(dict, kArray);
        put32(dict, 2);
        put_blob(dict, kBytes, z);
        // The original size is stored beside the frame because decode() sizes its buffer from it.
        put_int(dict, static_cast<int64_t>(e.bytes.size()));
    }
    std::string out;
    put32(out, static_cast<uint32_t>(dict.size()));
    out += dict;
    return out;
}

std::optional<std::vector<Entry>> decode(std::string_view archive, uint64_t max_total) {
    Reader top{archive};
    uint32_t len;
    // The length word does not count itself. get32() has proved that 4 bytes are there, so the
    // subtraction cannot wrap; a cut archive or one with extra bytes stops here.
    if (!top.get32(len) || archive.size() - 4 != len) return std::nullopt;
    Reader r{archive.substr(4)};
    uint32_t h, count;
    if (!r.get32(h) || h != kDict || !r.get32(count) || (count & 0x80000000u)) return std::nullopt;
    std::vector<Entry> out;
    uint64_t total = 0;
    for (uint32_t i = 0; i < count; ++i) {
        Entry e;
        std::string z;
        uint32_t ah, an;
        int64_t size;
        // The size is checked before memory is set aside for it. total never exceeds max_total, so
        // the subtraction cannot wrap: with a limit of 100 and 70 used, a size of 31 is refused.
        if (!r.blob(kText, e.path) || !r.get32(ah) || ah != kArray || !r.get32(an) || an != 2 ||
            !r.blob(kBytes, z) || !r.whole(size) || size < 0 || static_cast<uint64_t>(size) > kMaxEntry ||
            static_cast<uint64_t>(size) > max_total - total)
            return std::nullopt;
        total += static_cast<uint64_t>(size);
        e.bytes.assign(static_cast<size_t>(size), '\0');
        const size_t n = ZSTD_decompress(e.bytes.data(), e.bytes.size(), z.data(), z.size());
        if (ZSTD_isError(n) || n != static_cast<size_t>(size)) return std::nullopt;
        out.push_back(std::move(e));
    }
    // Bytes left over after the last counted entry refuse the archive.
    if (r.at != r.b.size()) return std::nullopt;
    return out;
}

}  // namespace backup

namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The save files in listing order: every "*.json" of every folder whose name holds "v1role_",
// capitals ignored. Their ".tmp" and ".bak" companions are not tables.
std::vector<fs::path> collect(const fs::path& root) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& d : fs::directory_iterator(root, ec)) {
        std::error_code e2;
        if (!d.is_directory(e2) || d.is_symlink(e2)) continue;
        if (lower(d.path().filename().string()).find("v1role_") == std::string::npos) continue;
        for (const auto& f : fs::directory_iterator(d.path(), e2)) {
            std::error_code e3;
            if (f.is_directory(e3)) continue;
            // The very end of the name has to match, so "a.json.bak" falls out; unlike in the
            // folder's name, capitals count here.
            if (ends_with(f.path().filename().string(), ".json")) out.push_back(f.path());
        }
    }
    return out;
}

}  // namespace

Bf::Bf(game::Game& g) : eng::Node("Bf"), g_(g) {
    export_dir = g.platform.is_phone() ? fs::path("/sdcard/aaaaaa/")
                                       : g.platform.paths.user_data().parent_path() / "aaaaaa";
}

void Bf::_ready() {
    eng::TimerOptions opt;
    opt.repeat = true;
    tree()->start_timer(*this, kPeriod, [this] { on_timer(); }, opt);
}

fs::path Bf::archive_path() const { return g_.platform.paths.user_data() / kFile; }

bool Bf::backup_run() {
    const fs::path root = g_.platform.paths.user_data();
    std::vector<backup::Entry> entries;
    {
        // The save thread replaces tables under this mutex: collect a consistent set.
        std::lock_guard lk(g_.sqlite->mutex());
        for (const fs::path& p : collect(root)) {
            auto bytes = plat::read_file(p);
            if (!bytes) {
                g_.toast("备份失败！");
                return false;
            }
            entries.push_back({(root / p.parent_path().filename()).string() + "/" + p.filename().string(),
                               std::move(*bytes)});
        }
    }
    // The lock is released by now, so compressing and writing do not hold up the save thread.
    auto archive = backup::encode(entries);
    if (!archive || !plat::write_atomic(archive_path(), *archive)) {
        g_.toast("备份失败！");
        return false;
    }
    return true;
}

void Bf::update() {
    if (permission && !permission->granted()) {
        permission->request();
        return;  // the system asks the player; a later press goes on
    }
    if (!backup_run()) return;  // it said why
    // The press says how it went: the copy is what the player keeps.
    auto bytes = plat::read_file(archive_path());
    std::error_code ec;
    fs::create_directories(export_dir, ec);
    if (!bytes || !plat::write_atomic(export_dir / kFile, *bytes)) {
        g_.toast("备份失败！");
        return;
    }
    g_.toast("备份完成：" + (export_dir / kFile).string());
}

void Bf::on_timer() {
    const auto& s = g_.settings->setting_data();
    // Only the boolean true turns the timed run on; a missing key or the number 1 leaves it off.
    if (s.is_object() && s.contains("bf") && s["bf"].is_boolean() && s["bf"].get<bool>()) backup_run();
}
