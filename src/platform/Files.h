#pragma once
// Whole-file access for saves, settings and game data: plain or encrypted, and the atomic write.
//
// Encrypted file layout: "HIDLENC1" (8 bytes) | nonce (12) | AES-256-GCM ciphertext | tag (16).
// The magic is bound into the tag as associated data. The key comes from the data-file password
// through PBKDF2-HMAC-SHA256, derived once per run and per password, when first used (a run that
// never meets an encrypted file does not pay for it at start).
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

namespace fs = std::filesystem;

class Crypto {
public:
    static constexpr std::string_view kMagic = "HIDLENC1";
    static constexpr size_t kNonceLen = 12;
    static constexpr size_t kTagLen = 16;
    static constexpr size_t kOverhead = 8 + kNonceLen + kTagLen;

    // The password is kept only in memory and never logged.
    void set_password(const std::string& password);
    bool has_password() const { return secret_ != nullptr; }

    // nullopt only when OpenSSL fails or no password is set.
    std::optional<std::string> encrypt(std::string_view plain) const;
    // nullopt for a plain file, a wrong password, a tampered or a truncated file.
    std::optional<std::string> decrypt(std::string_view blob) const;
    static bool has_magic(std::string_view bytes) { return bytes.substr(0, kMagic.size()) == kMagic; }

private:
    using Key = std::array<unsigned char, 32>;
    struct Secret {  // the password until its key is first needed
        std::string password;
        std::once_flag derived;
        std::shared_ptr<const Key> key;
    };
    // The key, derived on first use (thread-safe); null when the derivation fails.
    const Key* key() const;
    std::shared_ptr<Secret> secret_;
};

// The errno of the last file operation of this thread that failed (0: none yet).
int last_error();

// The seam through which every operation of this layer goes, so that tests can make the disk fail the
// way a full, read-only or vanished one does, or end the process at a chosen point.
namespace io {
enum class Op { open_read, read, open_write, write, fsync, rename, exchange, link, unlink, mkdir, count };
const char* op_name(Op op);
struct Fault {
    Op op = Op::write;     // Op::count: any operation
    int nth = 1;           // the nth call of `op` from now (1: the next one)
    int err = 0;           // the errno it fails with; 0 with `kill`: the process ends there instead
    bool sticky = false;   // that call and every later one of `op` fail
    bool kill = false;     // _exit(kKilled) just before the call, as a crash would
    std::string path_has;  // only calls on a path containing this count (empty: all)
};
constexpr int kKilled = 86;
void inject(const Fault& f);
void clear();
// Calls of `op` (any op for Op::count) that went through the seam since the last clear().
uint64_t calls(Op op = Op::count);
// Calls that were made to fail since the last clear().
uint64_t fired();
}  // namespace io

// Raw bytes of a file; nullopt when it cannot be opened or read (last_error() tells why).
std::optional<std::string> read_file(const fs::path& p);

// Whole-file renames, links and folders through the same seam as the writes.
bool rename_file(const fs::path& from, const fs::path& to);
bool link_file(const fs::path& from, const fs::path& to);
bool remove_file(const fs::path& p);  // true also when there was nothing to remove
bool make_dir(const fs::path& p);     // one level; true when it exists as a folder afterwards
// Swaps two existing paths in one step; false (errno EINVAL or ENOSYS) where the system cannot.
bool exchange_paths(const fs::path& a, const fs::path& b);

// 64-bit FNV-1a of the bytes: tells whether a file still holds the bytes a save wrote.
uint64_t fingerprint(std::string_view bytes);

// A lock on a folder held for the life of the process (flock on a lock file inside it, so that a
// crashed process leaves no stale lock behind).
class FolderLock {
public:
    enum class State { unlocked, held, taken, unavailable };
    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    // held: ours; taken: another process holds it; unavailable: the lock file cannot be created
    // (a read-only folder, where nobody can write anyway).
    State acquire(const fs::path& dir);
    State state() const { return state_; }
    static constexpr const char* kFile = "heroidle.lock";

private:
    int fd_ = -1;
    State state_ = State::unlocked;
};
// Writes and flushes the bytes to disk (fsync). false on any failure.
bool write_file_synced(const fs::path& p, std::string_view bytes);
// Writes the bytes to a new file and starts its write-back without waiting for it, so that several
// files reach the disk in one go: finish each with finish_synced. -1 on failure (nothing left open).
int write_file_started(const fs::path& p, std::string_view bytes);
// The same over an existing file, in place: its blocks are reused rather than freed and allocated
// again. -1 (the file untouched) unless it is a regular file with no other name, or on failure.
int overwrite_started(const fs::path& p, std::string_view bytes);
// Waits until the file's bytes are on disk (fsync) and closes it. false on failure.
bool finish_synced(int fd);
// Flushes a folder's entries to disk (after a rename).
bool sync_dir(const fs::path& dir);
// Closes a file left open by a *_started call without waiting for it (a write being abandoned).
void abandon(int fd);

// Replaces `p` so that it is a complete file at every moment: write "p.tmp" and flush it,
// copy the current main file to "p.bak", rename "p.tmp" over "p", flush the folder.
// false when the new bytes are not in place; the main file and "p.bak" are then as they were.
bool write_atomic(const fs::path& p, std::string_view bytes);

// The second half of write_atomic, for callers that wrote "p.tmp" themselves (and flushed it):
// keep the current main file as "p.bak", rename "p.tmp" over "p", flush the folder.
// sync_folder false: the caller flushes the folder once after several commits. With `main_to_bak`
// false the current main file is replaced and "p.bak" left as it is (a main file that failed its
// checks must never take the place of a good backup).
bool commit_tmp(const fs::path& p, bool sync_folder = true, bool main_to_bak = true);

fs::path tmp_path(const fs::path& p);
fs::path bak_path(const fs::path& p);

// Text of a file read as the build expects it: plain, or encrypted under `crypto`.
// A plain file is refused where encryption is expected and the reverse.
std::optional<std::string> read_text(const fs::path& p, bool encrypted, const Crypto& crypto);
// Bytes to store for `text` in that form (nullopt when encryption fails).
std::optional<std::string> encode_text(std::string_view text, bool encrypted, const Crypto& crypto);
std::optional<std::string> decode_bytes(std::string_view bytes, bool encrypted, const Crypto& crypto);
// The same, taking plain bytes over instead of copying them.
std::optional<std::string> decode_bytes(std::string&& bytes, bool encrypted, const Crypto& crypto);

// 32 lowercase hex digits from the system's secure random source.
std::string random_hex_id();

}  // namespace plat
