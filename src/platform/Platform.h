#pragma once
// Services the game asks of its platform. One instance per Game; tests build their own.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <ctime>
#include <optional>
#include <random>
#include <string>

#include "platform/Files.h"
#include "platform/Tasks.h"

namespace plat {

namespace fs = std::filesystem;

// Where things live: the user data folder (saves, settings), the res/ root (game data, art, sound).
class Paths {
public:
    Paths();
    fs::path user_data() const { return user_data_; }
    void set_user_data(const fs::path& p);
    fs::path res_root() const { return res_root_; }
    void set_res_root(const fs::path& p) { res_root_ = p; }
    // A game path such as "database/SkillData.json" or "textrue/UI/equ_1.png", under res/.
    fs::path res(const std::string& rel) const { return res_root_ / rel; }

private:
    fs::path user_data_;
    fs::path res_root_;
};

// Clocks. Each can be pinned by tests; unpinned they read the machine.
class Clock {
public:
    int64_t unix_time() const;       // seconds
    int64_t system_ms() const;       // milliseconds since the epoch
    double monotonic() const;        // seconds, never goes back
    std::tm local_date() const;      // local calendar time of unix_time()
    // The local date, or nullopt when the system gives none (tests can take it away).
    std::optional<std::tm> local_date_opt() const;
    void set_date_available(bool a) { date_available_ = a; }

    void pin_unix_ms(int64_t ms) { pinned_ms_ = ms; }
    void advance_ms(int64_t ms) { if (pinned_ms_) *pinned_ms_ += ms; if (pinned_mono_) *pinned_mono_ += ms / 1000.0; }
    void pin_monotonic(double s) { pinned_mono_ = s; }
    void unpin() { pinned_ms_.reset(); pinned_mono_.reset(); }

private:
    std::optional<int64_t> pinned_ms_;
    std::optional<double> pinned_mono_;
    bool date_available_ = true;
};

// The one source of randomness. Seeded, or scripted for tests (scripted values are used first, in order).
class Random {
public:
    Random();
    void seed(uint64_t s);
    bool seeded() const { return seeded_; }
    void randomize();  // reseeds from the clock; does nothing once seeded
    // A whole number in [0, n) for n > 0; 0 for n <= 0.
    int64_t randi_mod(int64_t n);
    // A real in [a, b] (or [b, a]).
    double randf_range(double a, double b);
    // How many of n independent trials succeed, each with probability p: one draw whatever n, with
    // the distribution of n separate ones. Scripted values are not used here.
    int64_t binomial(int64_t n, double p);
    // Scripted draws: randi_mod returns value % n, randf_range returns the value clamped to the range.
    void script(std::initializer_list<double> values) { script_.insert(script_.end(), values); }
    void clear_script() { script_.clear(); }
    size_t scripted_left() const { return script_.size(); }

private:
    std::mt19937_64 gen_;
    bool seeded_ = false;
    std::deque<double> script_;
};

struct Platform {
    Paths paths;
    Clock clock;
    Random random;
    // Holds the data-file key once the settings store has set the password.
    Crypto crypto;
    // "Linux" or "Windows" is the desktop build; "Android" the phone build. Tests set it.
    std::string os_name = "Linux";
    bool is_phone() const { return os_name == "Android"; }
    void set_os_name(const std::string& name) { os_name = name; }

    // Saves, settings and game data are encrypted on the phone build, plain on the desktop build.
    bool encrypted_files() const { return is_phone(); }
    // The file's text in the build's form; nullopt when missing, unreadable or in the other form.
    std::optional<std::string> read_text(const fs::path& p) const { return plat::read_text(p, encrypted_files(), crypto); }
    // Bytes to write for `text` in the build's form.
    std::optional<std::string> encode(std::string_view text) const { return encode_text(text, encrypted_files(), crypto); }

    // A random identifier of this installation, made once and kept in the user data folder.
    std::string device_id();

    // The threads every network request runs on; last, so they end before anything else here.
    TaskPool tasks;

private:
    std::string device_id_;
    fs::path device_id_dir_;
};

}  // namespace plat
