/*
 * Turns the Date header of a web reply into a unix time, and builds day keys, service addresses
 * and an estimated clock. request_network_time sends its request on a task worker, passes the
 * reply's header lines to parse_date there, and posts the result through the gate to the callback.
 * Day keys come either from a unix time shifted to UTC+8 or from the device's local date.
 * ServerConfig starts from its defaults and takes over only settings of a usable type and value.
 */
#include "asset/net/NetTime.h"

#include <array>
#include <cstdio>
#include <mutex>
#include <sstream>

#include "asset/net/NetIo.h"
#include "database/SettingDataBase.h"
#include "game/Game.h"
#include "util/DayKey.h"

namespace net {

namespace {

// Accepts digits only, so a sign, a space or an empty text gives nullopt. The limit of nine digits
// keeps the sum far inside int64_t; "08" reads as 8.
std::optional<int64_t> whole_text(const std::string& s) {
    if (s.empty() || s.size() > 9) return std::nullopt;
    int64_t v = 0;
    for (unsigned char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

// 2000 and 2024 are leap years, 2100 is not.
bool leap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

}  // namespace

std::optional<int64_t> parse_date(const std::vector<std::string>& lines) {
    const std::string* line = nullptr;
    for (const auto& l : lines)
        if (l.rfind("Date:", 0) == 0) {
            line = &l;
            break;
        }
    if (!line) return std::nullopt;
    std::string v = line->substr(5);
    std::string no_commas;
    for (char c : v)
        if (c != ',') no_commas += c;
    std::istringstream in(no_commas);
    std::vector<std::string> p;
    for (std::string w; in >> w;) p.push_back(w);
    // "Date: Fri, 02 Jan 1970 01:00:00 GMT" splits into Fri, 02, Jan, 1970, 01:00:00 and GMT, so
    // index 1 is the day, 2 the month, 3 the year and 4 the time.
    if (p.size() < 5) return std::nullopt;
    static const std::array<const char*, 12> months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    int64_t month = 0;
    for (size_t i = 0; i < months.size(); ++i)
        if (p[2] == months[i]) month = static_cast<int64_t>(i) + 1;
    if (month == 0) return std::nullopt;
    auto day = whole_text(p[1]);
    // An HTTP date's year has four digits: a longer one is no date this parse reads.
    auto year = p[3].size() == 4 ? whole_text(p[3]) : std::nullopt;
    if (!day || !year || *year < 1970) return std::nullopt;
    static const int mdays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int64_t dim = mdays[month - 1] + (month == 2 && leap(*year) ? 1 : 0);
    if (*day < 1 || *day > dim) return std::nullopt;
    std::vector<std::string> t;
    std::string cur;
    // The added colon closes the last field; without it the seconds would stay in cur and only two
    // fields would be counted.
    for (char c : p[4] + ":") {
        if (c == ':') {
            t.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (t.size() != 3) return std::nullopt;
    auto hh = whole_text(t[0]), mm = whole_text(t[1]), ss = whole_text(t[2]);
    if (!hh || !mm || !ss || *hh > 23 || *mm > 59 || *ss > 59) return std::nullopt;
    // 02 Jan 1970 01:00:00 gives 1 * 86400 + 3600 = 90000.
    const int64_t secs = util::days_from_civil(*year, month, *day) * 86400 + *hh * 3600 + *mm * 60 + *ss;
    if (secs <= 0) return std::nullopt;
    return secs;
}

std::string network_day_key(int64_t unix_time) {
    int64_t days = (unix_time + 8 * 3600) / 86400;
    // Division rounds toward zero, so times before the epoch need one day less: -30000 shifts to
    // -1200, whose quotient is 0 but whose day is -1. On the other side 57600 (16:00 UTC) shifts
    // to 86400, which is already day 1.
    if ((unix_time + 8 * 3600) % 86400 < 0) --days;
    return util::day_key_of(days);
}

std::string local_day_key(game::Game& g) {
    if (!util::plausible_time(g.platform.clock.unix_time())) return "";
    auto d = g.platform.clock.local_date_opt();
    if (!d) return "";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d->tm_year + 1900, d->tm_mon + 1, d->tm_mday);
    return buf;
}

std::string ServerConfig::api_base() const { return "http://" + host + ":" + std::to_string(api_port) + "/api/"; }
std::string ServerConfig::version_url() const {
    return "http://" + host + ":" + std::to_string(user_port) + "/version_and_announcement";
}
std::string ServerConfig::user_ws_url() const { return "ws://" + host + ":" + std::to_string(user_port) + "/user_common"; }
std::string ServerConfig::chat_ws_url() const { return "ws://" + host + ":" + std::to_string(chat_port) + "/chatsocket"; }

ServerConfig ServerConfig::from_settings(game::Game& g) {
    ServerConfig c;
    if (!g.settings) return c;
    const auto& s = g.settings->setting_data();
    if (!s.is_object()) return c;
    // A missing, non-string or empty entry leaves the default in place.
    auto text = [&](const char* k, std::string& out) {
        if (s.contains(k) && s[k].is_string() && !s[k].get<std::string>().empty()) out = s[k].get<std::string>();
    };
    auto port = [&](const char* k, int& out) {
        if (s.contains(k) && s[k].is_number()) {
            const double v = s[k].get<double>();
            // The range is tested on the double, before the cast, so a huge number cannot overflow
            // the int.
            if (v >= 1 && v <= 65535) out = static_cast<int>(v);
        }
    };
    text("server_host", c.host);
    text("time_url", c.time_url);
    port("server_api_port", c.api_port);
    port("server_user_port", c.user_port);
    port("server_chat_port", c.chat_port);
    text("relay_host", c.relay_host);
    port("relay_port", c.relay_port);
    return c;
}

bool request_network_time(plat::TaskPool& tasks, const std::shared_ptr<MainGate>& gate, const eng::Owner& owner,
                          const std::string& url, std::chrono::milliseconds timeout,
                          std::function<void(std::optional<int64_t>)> done) {
    auto u = parse_url(url);
    if (!u || u->scheme == "ws") return false;
    HttpRequest rq;
    rq.method = "HEAD";
    rq.url = url;
    rq.timeout = timeout;
    rq.verify_tls = true;
    std::weak_ptr<char> life = owner.life();
    return tasks.run([rq, gate, life, done = std::move(done)](const std::atomic<bool>& stop) mutable {
        HttpReply r = http_request(rq, &stop);
        // A stopping pool gets no callback at all, not even nullopt.
        if (stop) return;
        std::optional<int64_t> t;
        if (r.status == 200) t = parse_date(r.header_lines);
        if (t && !util::plausible_time(*t)) t.reset();  // a server far off in time has failed
        gate->post([life, done = std::move(done), t] {
            // The owner is tested when the posted call runs, not when it is queued, because it may
            // end in between.
            if (!life.expired()) done(t);
        });
    });
}

// Before a sync this is the device time. Afterwards 1000 synced at 50.0 reads 1003 at 53.9, and a
// monotonic value below the sync point counts as no time passed.
int64_t EstimatedClock::now(int64_t device_unix, double monotonic_now) const {
    if (synced_ <= 0) return device_unix;
    const double el = monotonic_now - mono_at_sync_;
    return synced_ + (el > 0 ? static_cast<int64_t>(el) : 0);
}

}  // namespace net
