#include "platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <mutex>
#include <random>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace plat {

namespace {

using Key = std::array<unsigned char, 32>;

// Fixed salt: the key must be the same on every device that reads the shipped data files.
constexpr std::string_view kSalt = "heroidle.datafile.v1";
constexpr int kIterations = 100000;

// Derivation is slow on purpose; each password is derived once per run.
std::shared_ptr<const Key> derive_key(const std::string& password) {
    static std::mutex mu;
    static std::map<std::string, std::shared_ptr<const Key>> memo;
    std::lock_guard<std::mutex> lock(mu);
    if (auto it = memo.find(password); it != memo.end()) return it->second;
    auto key = std::make_shared<Key>();
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(kSalt.data()), static_cast<int>(kSalt.size()),
                          kIterations, EVP_sha256(), static_cast<int>(key->size()), key->data()) != 1)
        return nullptr;
    memo[password] = key;
    return key;
}

struct CipherCtx {
    EVP_CIPHER_CTX* c = EVP_CIPHER_CTX_new();
    ~CipherCtx() { EVP_CIPHER_CTX_free(c); }
};

}  // namespace

void Crypto::set_password(const std::string& password) {
    auto secret = std::make_shared<Secret>();
    secret->password = password;
    secret_ = std::move(secret);
}

const Crypto::Key* Crypto::key() const {
    if (!secret_) return nullptr;
    Secret& s = *secret_;
    std::call_once(s.derived, [&s] { s.key = derive_key(s.password); });
    return s.key.get();
}

std::optional<std::string> Crypto::encrypt(std::string_view plain) const {
    const Key* k = key();
    if (!k) return std::nullopt;
    std::string out(kMagic);
    unsigned char nonce[kNonceLen];
    if (RAND_bytes(nonce, sizeof nonce) != 1) return std::nullopt;
    out.append(reinterpret_cast<const char*>(nonce), sizeof nonce);
    CipherCtx ctx;
    if (!ctx.c) return std::nullopt;
    if (EVP_EncryptInit_ex(ctx.c, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1) return std::nullopt;
    if (EVP_CIPHER_CTX_ctrl(ctx.c, EVP_CTRL_GCM_SET_IVLEN, kNonceLen, nullptr) != 1) return std::nullopt;
    if (EVP_EncryptInit_ex(ctx.c, nullptr, nullptr, k->data(), nonce) != 1) return std::nullopt;
    int len = 0;
    if (EVP_EncryptUpdate(ctx.c, nullptr, &len, reinterpret_cast<const unsigned char*>(kMagic.data()),
                          static_cast<int>(kMagic.size())) != 1)
        return std::nullopt;
    size_t head = out.size();
    out.resize(head + plain.size() + kTagLen);
    auto* dst = reinterpret_cast<unsigned char*>(out.data() + head);
    if (EVP_EncryptUpdate(ctx.c, dst, &len, reinterpret_cast<const unsigned char*>(plain.data()),
                          static_cast<int>(plain.size())) != 1)
        return std::nullopt;
    int fin = 0;
    if (EVP_EncryptFinal_ex(ctx.c, dst + len, &fin) != 1) return std::nullopt;
    size_t ct = static_cast<size_t>(len + fin);
    if (EVP_CIPHER_CTX_ctrl(ctx.c, EVP_CTRL_GCM_GET_TAG, kTagLen, dst + ct) != 1) return std::nullopt;
    out.resize(head + ct + kTagLen);
    return out;
}

std::optional<std::string> Crypto::decrypt(std::string_view blob) const {
    if (blob.size() < kOverhead || !has_magic(blob)) return std::nullopt;
    const Key* k = key();
    if (!k) return std::nullopt;
    const auto* nonce = reinterpret_cast<const unsigned char*>(blob.data() + kMagic.size());
    const auto* body = nonce + kNonceLen;
    size_t body_len = blob.size() - kOverhead;
    const auto* tag = body + body_len;
    CipherCtx ctx;
    if (!ctx.c) return std::nullopt;
    if (EVP_DecryptInit_ex(ctx.c, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1) return std::nullopt;
    if (EVP_CIPHER_CTX_ctrl(ctx.c, EVP_CTRL_GCM_SET_IVLEN, kNonceLen, nullptr) != 1) return std::nullopt;
    if (EVP_DecryptInit_ex(ctx.c, nullptr, nullptr, k->data(), nonce) != 1) return std::nullopt;
    int len = 0;
    if (EVP_DecryptUpdate(ctx.c, nullptr, &len, reinterpret_cast<const unsigned char*>(kMagic.data()),
                          static_cast<int>(kMagic.size())) != 1)
        return std::nullopt;
    std::string out(body_len, '\0');
    auto* dst = reinterpret_cast<unsigned char*>(out.data());
    if (EVP_DecryptUpdate(ctx.c, dst, &len, body, static_cast<int>(body_len)) != 1) return std::nullopt;
    if (EVP_CIPHER_CTX_ctrl(ctx.c, EVP_CTRL_GCM_SET_TAG, kTagLen, const_cast<unsigned char*>(tag)) != 1)
        return std::nullopt;
    int fin = 0;
    if (EVP_DecryptFinal_ex(ctx.c, dst + len, &fin) != 1) {
        OPENSSL_cleanse(out.data(), out.size());
        return std::nullopt;
    }
    out.resize(static_cast<size_t>(len + fin));
    return out;
}

std::optional<std::string> read_file(const fs::path& p) {
    int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string out;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return out;
}

namespace {
// The bytes in a new file at p, the file left open; -1 on failure.
int write_new(const fs::path& p, std::string_view bytes) {
    int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    size_t off = 0;
    while (off < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + off, bytes.size() - off);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return -1;
        }
        off += static_cast<size_t>(n);
    }
    return fd;
}
}  // namespace

bool write_file_synced(const fs::path& p, std::string_view bytes) {
    int fd = write_new(p, bytes);
    return fd >= 0 && finish_synced(fd);
}

int write_file_started(const fs::path& p, std::string_view bytes) {
    int fd = write_new(p, bytes);
#ifdef __linux__
    // Only a start: the data of every file goes out together and each fsync then finds little to do.
    if (fd >= 0) ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
    return fd;
}

int overwrite_started(const fs::path& p, std::string_view bytes) {
    int fd = ::open(p.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
        ::close(fd);
        return -1;
    }
    size_t off = 0;
    while (off < bytes.size()) {
        ssize_t n = ::pwrite(fd, bytes.data() + off, bytes.size() - off, static_cast<off_t>(off));
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return -1;
        }
        off += static_cast<size_t>(n);
    }
    if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) {
        ::close(fd);
        return -1;
    }
#ifdef __linux__
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
    return fd;
}

bool finish_synced(int fd) {
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    return (::close(fd) == 0) && ok;
}

bool sync_dir(const fs::path& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

fs::path tmp_path(const fs::path& p) { return fs::path(p.string() + ".tmp"); }
fs::path bak_path(const fs::path& p) { return fs::path(p.string() + ".bak"); }

static bool copy_synced(const fs::path& from, const fs::path& to) {
    auto bytes = read_file(from);
    if (!bytes) return false;
    return write_file_synced(to, *bytes);
}

bool commit_tmp(const fs::path& p, bool sync_folder, bool main_to_bak) {
    std::error_code ec;
    const fs::path tmp = tmp_path(p), bak = bak_path(p);
    if (main_to_bak && fs::exists(p, ec)) {
        // The previous content stays reachable as ".bak". A second name for the same file costs no
        // copy: the rename below gives the main name a new file and leaves this one as it was.
        fs::remove(bak, ec);
        if (::link(p.c_str(), bak.c_str()) != 0) copy_synced(p, bak);
    }
    if (::rename(tmp.c_str(), p.c_str()) != 0) return false;  // ".tmp" keeps the new bytes
    if (sync_folder) sync_dir(p.parent_path());
    return true;
}

bool write_atomic(const fs::path& p, std::string_view bytes) {
    std::error_code ec;
    const fs::path tmp = tmp_path(p);
    fs::remove(tmp, ec);
    if (!write_file_synced(tmp, bytes)) {
        fs::remove(tmp, ec);
        return false;
    }
    return commit_tmp(p);
}

std::optional<std::string> decode_bytes(std::string_view bytes, bool encrypted, const Crypto& crypto) {
    if (encrypted) return crypto.decrypt(bytes);
    if (Crypto::has_magic(bytes)) return std::nullopt;
    return std::string(bytes);
}

std::optional<std::string> read_text(const fs::path& p, bool encrypted, const Crypto& crypto) {
    auto bytes = read_file(p);
    if (!bytes) return std::nullopt;
    return decode_bytes(*bytes, encrypted, crypto);
}

std::optional<std::string> encode_text(std::string_view text, bool encrypted, const Crypto& crypto) {
    if (encrypted) return crypto.encrypt(text);
    return std::string(text);
}

std::string random_hex_id() {
    unsigned char raw[16];
    if (RAND_bytes(raw, sizeof raw) != 1) {
        std::random_device rd;
        for (auto& b : raw) b = static_cast<unsigned char>(rd());
    }
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned char b : raw) {
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

}  // namespace plat
