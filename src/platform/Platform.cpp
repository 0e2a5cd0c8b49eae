/*
 * Answers the game's questions about folders, time, chance and installation identity from the
 * environment and the machine, unless a caller has set something else. Calendar dates are built on
 * whole seconds, and those on the millisecond clock, so pinning that one value moves them all; the
 * monotonic clock is pinned separately. Integer and real draws share one script queue before
 * falling back to the generator. The device id depends on the current user data folder, so set
 * that folder first.
 */
#include "platform/Platform.h"
#include "platform/BuildPaths.h"

#include <chrono>
#include <cstdlib>
#include <ctime>

namespace plat {

static fs::path default_user_data() {
    // A variable that is set but empty counts as unset and falls through to the next choice.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return fs::path(x) / "heroidle";
    if (const char* h = std::getenv("HOME"); h && *h) return fs::path(h) / ".local" / "share" / "heroidle";
    return fs::temp_directory_path() / "heroidle";
}

static fs::path default_res_root() {
    if (const char* r = std::getenv("HEROIDLE_RES"); r && *r) return r;
    return fs::path(buildpaths::source_dir()) / "res";
}

Paths::Paths() : res_root_(default_res_root()) { set_user_data(default_user_data()); }

// One spelling of the folder for everything built from it: "data/" would make its parent "data",
// and the backup export (beside the folder) would land inside it, to be packed into the next
// cloud upload.
void Paths::set_user_data(const fs::path& p) {
    // "data/" has no filename part, so the loop steps up to "data"; a bare "/" has no relative
    // path and stops it.
    fs::path n = p.lexically_normal();
    while (!n.has_filename() && n.has_relative_path()) n = n.parent_path();
    user_data_ = n;
}

int64_t Clock::system_ms() const {
    if (pinned_ms_) return *pinned_ms_;
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t Clock::unix_time() const { return system_ms() / 1000; }

double Clock::monotonic() const {
    if (pinned_mono_) return *pinned_mono_;
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::tm Clock::local_date() const {
    std::time_t t = static_cast<std::time_t>(unix_time());
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

std::optional<std::tm> Clock::local_date_opt() const {
    if (!date_available_) return std::nullopt;
    std::time_t t = static_cast<std::time_t>(unix_time());
    std::tm out{};
    if (!localtime_r(&t, &out)) return std::nullopt;
    return out;
}

Random::Random() : gen_(std::random_device{}()) {}

void Random::seed(uint64_t s) {
    gen_.seed(s);
    seeded_ = true;
}

void Random::randomize() {
    if (seeded_) return;
    gen_.seed(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
}

int64_t Random::randi_mod(int64_t n) {
    // Returns before the script is touched, so an empty range uses up no scripted value.
    if (n <= 0) return 0;
    if (!script_.empty()) {
        auto v = static_cast<int64_t>(script_.front());
        script_.pop_front();
        // The second step brings negative values into range: with n = 5, -1 % 5 is -1, then (-1 +
        // 5) % 5 gives 4.
        return ((v % n) + n) % n;
    }
    return static_cast<int64_t>(gen_() % static_cast<uint64_t>(n));
}

double Random::randf_range(double a, double b) {
    double lo = a < b ? a : b, hi = a < b ? b : a;
    if (!script_.empty()) {
        double v = script_.front();
        script_.pop_front();
        return v < lo ? lo : (v > hi ? hi : v);
    }
    std::uniform_real_distribution<double> d(lo, hi);
    return d(gen_);
}

int64_t Random::binomial(int64_t n, double p) {
    // Written as !(p > 0) so that a NaN probability also gives 0.
    if (n <= 0 || !(p > 0)) return 0;
    if (p >= 1) return n;
    std::binomial_distribution<int64_t> d(n, p);
    const int64_t k = d(gen_);
    return k < 0 ? 0 : (k > n ? n : k);
}

std::string Platform::device_id() {
    const fs::path dir = paths.user_data();
    // The cached id holds only for the folder it came from; after a folder change it is looked up
    // again.
    if (!device_id_.empty() && device_id_dir_ == dir) return device_id_;
    const fs::path file = dir / "device_id";
    auto valid = [](const std::string& s) {
        if (s.size() != 32) return false;
        for (char c : s)
            if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
        return true;
    };
    std::string id;
    if (auto bytes = read_file(file)) {
        id = *bytes;
        while (!id.empty() && (id.back() == '\n' || id.back() == '\r' || id.back() == ' ')) id.pop_back();
    }
    // A missing, unreadable or malformed file gets a new id, which is returned even if storing it
    // fails.
    if (!valid(id)) {
        id = random_hex_id();
        std::error_code ec;
        fs::create_directories(dir, ec);
        write_atomic(file, id);
    }
    device_id_ = id;
    device_id_dir_ = dir;
    return id;
}

}  // namespace plat
