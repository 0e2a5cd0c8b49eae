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

// Raw bytes of a file; nullopt when it cannot be opened or read.
std::optional<std::string> read_file(const fs::path& p);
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

// Replaces `p` so that it is a complete file at every moment: write "p.tmp" and flush it,
// copy the current main file to "p.bak", rename "p.tmp" over "p", flush the folder.
// false when the new bytes are not in place; the main file is then untouched.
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

// 32 lowercase hex digits from the system's secure random source.
std::string random_hex_id();

}  // namespace plat
