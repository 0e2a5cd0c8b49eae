#include "platform/Files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <map>
#include <mutex>
#include <random>
#include <vector>

#include <cstring>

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

namespace {
thread_local int t_last_error = 0;

struct Seam {
    std::mutex mu;
    std::vector<io::Fault> faults;
    uint64_t calls[static_cast<int>(io::Op::count) + 1] = {};
    std::map<int, std::string> fd_paths;  // what each descriptor was opened on, while tests watch
    uint64_t fired = 0;
};
Seam& seam() {
    static Seam s;
    return s;
}
std::atomic<bool> g_armed{false};
std::atomic<bool> g_counting{false};

bool watched() { return g_armed.load(std::memory_order_relaxed) || g_counting.load(std::memory_order_relaxed); }

void note_fd(int fd, const char* path) {
    if (fd < 0 || !watched()) return;
    Seam& s = seam();
    std::lock_guard<std::mutex> lk(s.mu);
    s.fd_paths[fd] = path;
}

// 0 when the call may go ahead; else the errno it fails with (and last_error() says so). A call on a
// descriptor (fd >= 0) is matched by the path it was opened on.
int gate(io::Op op, const char* path, int fd = -1) {
    if (!watched()) return 0;
    Seam& s = seam();
    std::lock_guard<std::mutex> lk(s.mu);
    if (fd >= 0) {
        auto it = s.fd_paths.find(fd);
        path = it == s.fd_paths.end() ? nullptr : it->second.c_str();
    }
    ++s.calls[static_cast<int>(op)];
    ++s.calls[static_cast<int>(io::Op::count)];
    // Every fault counts the call, so one that fails it does not shift the others' count.
    int err = 0;
    for (auto& f : s.faults) {
        if ((f.op != op && f.op != io::Op::count) || (!f.path_has.empty() && (!path || !std::strstr(path, f.path_has.c_str()))))
            continue;
        if (f.nth > 1) {
            --f.nth;
            continue;
        }
        if (f.nth < 1) continue;  // spent
        if (f.kill) ::_exit(io::kKilled);
        if (!f.sticky) f.nth = 0;
        if (!err) err = f.err;
    }
    if (err) {
        ++s.fired;
        t_last_error = err;
        errno = err;
        return err;
    }
    return 0;
}

// The result of a system call: on failure its errno is kept for last_error().
template <class T>
T noted(T r) {
    if (r < 0) t_last_error = errno;
    return r;
}

int sys_open(const char* path, int flags, mode_t mode = 0) {
    const bool writes = (flags & (O_WRONLY | O_RDWR | O_CREAT)) != 0;
    if (gate(writes ? io::Op::open_write : io::Op::open_read, path)) return -1;
    const int fd = noted(::open(path, flags, mode));
    note_fd(fd, path);
    return fd;
}
ssize_t sys_write(int fd, const char* data, size_t n) {
    if (gate(io::Op::write, nullptr, fd)) return -1;
    return noted(::write(fd, data, n));
}
ssize_t sys_read(int fd, char* buf, size_t n) {
    if (gate(io::Op::read, nullptr, fd)) return -1;
    return noted(::read(fd, buf, n));
}
int sys_fsync(int fd) {
    if (gate(io::Op::fsync, nullptr, fd)) return -1;
    return noted(::fsync(fd));
}
}  // namespace

int last_error() { return t_last_error; }

namespace io {
const char* op_name(Op op) {
    static const char* names[] = {"open_read", "read", "open_write", "write", "fsync",
                                  "rename", "exchange", "link", "unlink", "mkdir", "any"};
    return names[static_cast<int>(op)];
}
void inject(const Fault& f) {
    Seam& s = seam();
    std::lock_guard<std::mutex> lk(s.mu);
    s.faults.push_back(f);
    g_armed = true;
    g_counting = true;
}
void clear() {
    Seam& s = seam();
    std::lock_guard<std::mutex> lk(s.mu);
    s.faults.clear();
    for (auto& c : s.calls) c = 0;
    s.fired = 0;
    g_armed = false;
    g_counting = true;  // from now on calls are counted
}
uint64_t fired() {
    Seam& s = seam();
    std::lock_guard<std::mutex> lk(s.mu);
    return s.fired;
}
uint64_t calls(Op op) {
    Seam& s = seam();
    std::lock_guard<std::mutex> lk(s.mu);
    return s.calls[static_cast<int>(op)];
}
}  // namespace io

bool rename_file(const fs::path& from, const fs::path& to) {
    if (gate(io::Op::rename, to.c_str())) return false;
    return noted(::rename(from.c_str(), to.c_str())) == 0;
}

bool link_file(const fs::path& from, const fs::path& to) {
    if (gate(io::Op::link, to.c_str())) return false;
    return noted(::link(from.c_str(), to.c_str())) == 0;
}

bool remove_file(const fs::path& p) {
    if (gate(io::Op::unlink, p.c_str())) return false;
    if (::unlink(p.c_str()) == 0 || errno == ENOENT) return true;
    t_last_error = errno;
    return false;
}

bool exchange_paths(const fs::path& a, const fs::path& b) {
    if (gate(io::Op::exchange, b.c_str())) return false;
#ifdef RENAME_EXCHANGE
    return noted(::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE)) == 0;
#else
    t_last_error = ENOSYS;
    return false;
#endif
}

bool make_dir(const fs::path& p) {
    if (gate(io::Op::mkdir, p.c_str())) return false;
    if (::mkdir(p.c_str(), 0755) == 0) return true;
    const int err = errno;
    struct stat st;
    if (err == EEXIST && ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
    t_last_error = err;
    return false;
}

uint64_t fingerprint(std::string_view bytes) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // the lock goes with the descriptor
}

FolderLock::State FolderLock::acquire(const fs::path& dir) {
    if (state_ == State::held) return state_;
    const fs::path file = dir / kFile;
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return state_ = State::unavailable;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        return state_ = (err == EWOULDBLOCK ? State::taken : State::unavailable);
    }
    fd_ = fd;
    return state_ = State::held;
}

std::optional<std::string> read_file(const fs::path& p) {
    int fd = sys_open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    // Read in place at the size the file has now (one byte over, so that the end shows without
    // growing), instead of appending through a small buffer: a long save table was copied several
    // times over as the text grew.
    struct stat st {};
    std::string out(::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1 : 65536, '\0');
    size_t len = 0;
    for (;;) {
        if (len == out.size()) out.resize(out.size() * 2);
        ssize_t n = sys_read(fd, out.data() + len, out.size() - len);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        len += static_cast<size_t>(n);
    }
    ::close(fd);
    out.resize(len);
    return out;
}

namespace {
// Every byte written from the file's start on a freshly opened `fd`; false when a write failed.
bool write_all(int fd, std::string_view bytes) {
    size_t off = 0;
    while (off < bytes.size()) {
        ssize_t n = sys_write(fd, bytes.data() + off, bytes.size() - off);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        off += static_cast<size_t>(n);
    }
    return true;
}

// Only a start: the data of every file goes out together and each fsync then finds little to do.
void start_writeback([[maybe_unused]] int fd) {
#ifdef __linux__
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
}

// The bytes in a new file at p, the file left open; -1 on failure.
int write_new(const fs::path& p, std::string_view bytes) {
    int fd = sys_open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return -1;
    if (!write_all(fd, bytes)) {
        ::close(fd);
        return -1;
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
    if (fd >= 0) start_writeback(fd);
    return fd;
}

// A file with another name (or none of this kind) is refused with EMLINK before anything is
// written; a failure while writing leaves it holding part of the bytes.
int overwrite_started(const fs::path& p, std::string_view bytes) {
    int fd = sys_open(p.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (t_last_error == ELOOP) t_last_error = EMLINK;  // a symbolic link: never followed
        return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
        ::close(fd);
        t_last_error = EMLINK;
        return -1;
    }
    if (!write_all(fd, bytes) ||
        (static_cast<uint64_t>(st.st_size) > bytes.size() && noted(::ftruncate(fd, static_cast<off_t>(bytes.size()))) != 0)) {
        ::close(fd);
        return -1;
    }
    start_writeback(fd);
    return fd;
}

bool finish_synced(int fd) {
    if (fd < 0) return false;
    bool ok = sys_fsync(fd) == 0;
    const int err = t_last_error;
    ok = noted(::close(fd)) == 0 && ok;
    if (!ok && err) t_last_error = err;  // the flush's reason, not the close's
    return ok;
}

void abandon(int fd) {
    if (fd >= 0) ::close(fd);
}

bool sync_dir(const fs::path& dir) {
    const char* path = dir.empty() ? "." : dir.c_str();
    int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        t_last_error = errno;
        return false;
    }
    note_fd(fd, path);
    bool ok = sys_fsync(fd) == 0;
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
    // The current content gets a second name first, which costs no copy; only once the new file has
    // the main name does that name replace ".bak", so a failure on the way leaves both as they were.
    // The link is tried first: the name is free but after a crash at that point, and a missing main
    // file has nothing to keep (ENOENT).
    const fs::path next = fs::path(bak.string() + ".new");
    bool keep = false;
    if (main_to_bak) {
        keep = link_file(p, next);
        if (!keep && t_last_error == EEXIST) {
            remove_file(next);
            keep = link_file(p, next);
        }
        if (!keep && t_last_error != ENOENT && fs::exists(p, ec)) {
            remove_file(next);
            keep = copy_synced(p, next);
            if (!keep) remove_file(next);
        }
    }
    if (!rename_file(tmp, p)) {  // ".tmp" keeps the new bytes
        const int err = t_last_error;
        if (keep) remove_file(next);
        t_last_error = err;
        return false;
    }
    if (keep && !rename_file(next, bak)) remove_file(next);
    if (sync_folder) sync_dir(p.parent_path());
    return true;
}

bool write_atomic(const fs::path& p, std::string_view bytes) {
    const fs::path tmp = tmp_path(p);
    int err = 0;
    if (!remove_file(tmp) || !write_file_synced(tmp, bytes)) {
        err = t_last_error;
        remove_file(tmp);
        t_last_error = err;
        return false;
    }
    return commit_tmp(p);
}

std::optional<std::string> decode_bytes(std::string_view bytes, bool encrypted, const Crypto& crypto) {
    if (encrypted) return crypto.decrypt(bytes);
    if (Crypto::has_magic(bytes)) return std::nullopt;
    return std::string(bytes);
}

std::optional<std::string> decode_bytes(std::string&& bytes, bool encrypted, const Crypto& crypto) {
    if (encrypted) return crypto.decrypt(bytes);
    if (Crypto::has_magic(bytes)) return std::nullopt;
    return std::move(bytes);
}

std::optional<std::string> read_text(const fs::path& p, bool encrypted, const Crypto& crypto) {
    auto bytes = read_file(p);
    if (!bytes) return std::nullopt;
    return decode_bytes(std::move(*bytes), encrypted, crypto);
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
