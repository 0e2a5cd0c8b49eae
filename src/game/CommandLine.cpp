/*
 * Turns argv into a CommandLine by looking each word up in one table, kFlags, whose rows pair a
 * flag's spelling with a small function that writes its option. Those functions use the number
 * helpers above the table and answer with an error text, empty when all is well. The parser stops
 * at the first error and leaves it in the result, so a caller must look at the error before using
 * the options. Rules that join several flags are checked after the last word.
 */
#include "game/CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace game {

namespace {

// Reads the whole text as a number: a leftover character, as in "5s", fails, and so do "inf",
// "nan" and a value too large for a double. On failure *out keeps its old value.
bool parse_number(const std::string& s, double* out) {
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (!end || *end || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

// The range is tested on the long before it is cut to int, so a huge value cannot wrap into range.
// With 0 to 7, "7" passes while "8" and "3x" fail and leave *out alone.
bool whole_in(const std::string& s, int lo, int hi, int* out) {
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    // An empty text needs its own test: strtol returns 0 for it with end on the terminator, which
    // would pass as a real 0.
    if (s.empty() || !end || *end || v < lo || v > hi) return false;
    *out = int(v);
    return true;
}

// A flag's effect: its value (empty for a switch) into the options; returns what is wrong, or "".
using Apply = std::string (*)(CommandLine& c, const std::string& flag, const std::string& value);

struct Flag {
    const char* name;
    bool takes_value;
    Apply apply;
};

// Takes the value to store because a switch can also turn something off, as --no-save does with
// saving.
std::string on(bool& option, bool value) {
    option = value;
    return {};
}

std::string take(std::string& option, const std::string& value) {
    option = value;
    return {};
}

// A negative number is already in *out when it is refused, so callers must go by the returned
// text.
std::string non_negative(const std::string& flag, const std::string& v, double* out) {
    if (!parse_number(v, out) || *out < 0) return flag + ": not a number >= 0: " + v;
    return {};
}

// Names must be unique, since the lookup keeps the last row that matches. The lambdas capture
// nothing, which lets them convert to the plain Apply pointer.
const Flag kFlags[] = {
    {"--help", false, [](CommandLine& c, const std::string&, const std::string&) { return on(c.help, true); }},
    {"-h", false, [](CommandLine& c, const std::string&, const std::string&) { return on(c.help, true); }},
    {"--headless", false, [](CommandLine& c, const std::string&, const std::string&) { return on(c.app.headless, true); }},
    {"--seconds", true, [](CommandLine& c, const std::string& f, const std::string& v) {
         return non_negative(f, v, &c.app.seconds);
     }},
    {"--quiet", false, [](CommandLine& c, const std::string&, const std::string&) { return on(c.app.quiet, true); }},
    {"--user-data", true, [](CommandLine& c, const std::string&, const std::string& v) { return take(c.app.user_data, v); }},
    {"--res", true, [](CommandLine& c, const std::string&, const std::string& v) { return take(c.app.res_root, v); }},
    {"--seed", true, [](CommandLine& c, const std::string&, const std::string& v) {
         char* end = nullptr;
         // strtoull reports overflow only through errno and never clears it, so an older error
         // would otherwise refuse a good number.
         errno = 0;
         const unsigned long long n = std::strtoull(v.c_str(), &end, 10);
         // strtoull accepts a minus sign and wraps: "-1" would become 18446744073709551615.
         if (v.empty() || v[0] == '-' || !end || *end || errno) return "--seed: not a whole number >= 0: " + v;
         c.app.seed = n;
         return std::string();
     }},
    {"--clock", true, [](CommandLine& c, const std::string&, const std::string& v) {
         char* end = nullptr;
         errno = 0;
         const long long n = std::strtoll(v.c_str(), &end, 10);
         // Refusing negatives keeps -1 free to mean the real clock.
         if (v.empty() || !end || *end || errno || n < 0 || n > 4'000'000'000'000LL)
             return "--clock: not a unix time in seconds: " + v;
         c.app.clock = n;
         return std::string();
     }},
    {"--font", true, [](CommandLine& c, const std::string&, const std::string& v) { return take(c.app.font, v); }},
    {"--script", true, [](CommandLine& c, const std::string&, const std::string& v) { return take(c.shell.script, v); }},
    {"--idle", false, [](CommandLine& c, const std::string&, const std::string&) { return on(c.shell.play, true); }},
    {"--no-save", false, [](CommandLine& c, const std::string&, const std::string&) { return on(c.shell.saving, false); }},
    {"--job", true, [](CommandLine& c, const std::string&, const std::string& v) {
         return whole_in(v, 0, 7, &c.shell.hero.job) ? std::string() : "--job: not a job 0 to 7: " + v;
     }},
    {"--name", true, [](CommandLine& c, const std::string&, const std::string& v) {
         // The explicit std::string gives both returns one type, which the lambda's deduced return
         // type requires.
         if (v.empty()) return std::string("--name: empty");
         c.shell.hero.name = v;
         return std::string();
     }},
    {"--mode", true, [](CommandLine& c, const std::string&, const std::string& v) {
         return whole_in(v, 1, 3, &c.shell.hero.mode) ? std::string() : "--mode: not a mode 1 to 3: " + v;
     }},
    {"--fake-phone", false, [](CommandLine& c, const std::string&, const std::string&) { return on(c.shell.fake_phone, true); }},
    {"--frames", true, [](CommandLine& c, const std::string& f, const std::string& v) {
         // Parsed into a local, so a refused value leaves the default in place. A fraction is cut:
         // 90.7 gives 90.
         double n = 0;
         std::string e = non_negative(f, v, &n);
         if (e.empty()) c.app.frames = int(n);
         return e;
     }},
    {"--screenshot", true, [](CommandLine& c, const std::string&, const std::string& v) { return take(c.app.screenshot, v); }},
    {"--screenshot-frame", true, [](CommandLine& c, const std::string& f, const std::string& v) {
         double n = 0;
         std::string e = non_negative(f, v, &n);
         if (e.empty()) c.app.screenshot_frame = int(n);
         return e;
     }},
    {"--test-toast", true, [](CommandLine& c, const std::string&, const std::string& v) {
         // Repeats add up here, while a repeated flag that stores a single value overwrites the
         // earlier one.
         c.app.test_toasts.push_back(v);
         return std::string();
     }},
    {"--check-screenshot", false, [](CommandLine& c, const std::string&, const std::string&) {
         return on(c.app.check_screenshot, true);
     }},
};

}  // namespace

std::string usage() {
    // Written by hand apart from kFlags, so a new flag has to be added in both places.
    return "usage: heroidle [-h | --help] [--headless --seconds N [--quiet]] [--user-data DIR] [--res DIR] [--seed N]\n"
           "                [--clock UNIX_S] [--font FILE]\n"
           "                [--script STEPS] [--idle] [--no-save] [--job 0-7] [--name NAME] [--mode 1-3] [--fake-phone]\n"
           "                [--frames N] [--screenshot FILE.png [--screenshot-frame N]] [--test-toast TEXT]...\n"
           "                [--check-screenshot]\n";
}

std::vector<std::string> command_line_flags() {
    std::vector<std::string> names;
    for (const Flag& f : kFlags) names.push_back(f.name);
    return names;
}

CommandLine parse_command_line(int argc, char** argv) {
    CommandLine c;
    // An alias into the result, so whatever is stored here reaches the caller.
    std::string& error = c.error;
    for (int i = 1; i < argc && error.empty(); ++i) {
        const std::string a = argv[i];
        const Flag* flag = nullptr;
        for (const Flag& f : kFlags)
            if (a == f.name) flag = &f;
        if (!flag) {
            error = "unknown option: " + a;
            break;
        }
        std::string value;
        if (flag->takes_value) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                break;
            }
            // The next word is taken whatever it looks like: "--name --quiet" names the hero
            // "--quiet".
            value = argv[++i];
        }
        error = flag->apply(c, a, value);
    }
    // Checked after the loop so that the three flags may come in any order.
    if (error.empty() && c.app.check_screenshot && (c.app.screenshot.empty() || c.app.test_toasts.empty()))
        error = "--check-screenshot needs --screenshot and --test-toast";
    return c;
}

}  // namespace game
