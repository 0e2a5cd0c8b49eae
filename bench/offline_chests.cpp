// What drawing the offline chests costs at 1, 10^3 and 10^9 days away: the game's draw
// (LoginGifs::mithril_chests) beside the rule it follows, one draw per chest (one chest per 200 s),
// timed on the same seeded source in one run. The rule at 10^9 days (4.3e11 draws) is not run: its
// cost is its cost at 10^3 days scaled by the number of chests.
// Printed: microseconds a draw, and the ratio of the cost at 10^9 days to the cost at one day.
#include <chrono>
#include <cstdint>
#include <cstdio>

#include "asset/main/OfflineEarnings.h"
#include "platform/Platform.h"

namespace {

using Clock = std::chrono::steady_clock;

int64_t per_chest(plat::Random& r, int64_t chests) {
    int64_t mithril = 0;
    for (int64_t i = 0; i < chests; ++i)
        if (r.randi_mod(10) < 3) ++mithril;
    return mithril;
}

// Microseconds a call, over enough calls to take about 0.2 s.
template <class F>
double us_per_call(F&& f) {
    int64_t sink = 0;
    for (int64_t calls = 1;; calls *= 2) {
        const auto t0 = Clock::now();
        for (int64_t i = 0; i < calls; ++i) sink += f();
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        if (s > 0.2 || calls >= (int64_t(1) << 24)) {
            if (sink == -1) std::printf(" ");  // keeps the draws from being optimised away
            return s / double(calls) * 1e6;
        }
    }
}

}  // namespace

int main() {
    const int64_t days[] = {1, 1000, 1'000'000'000};
    double game[3], rule[3];
    plat::Random r;
    r.seed(7);
    for (int i = 0; i < 3; ++i) {
        const int64_t chests = days[i] * 86400 / 200;
        game[i] = us_per_call([&] { return LoginGifs::mithril_chests(r, chests); });
        rule[i] = i < 2 ? us_per_call([&] { return per_chest(r, chests); })
                        : rule[1] * double(chests) / double(days[1] * 86400 / 200);
    }
    std::printf("offline chests drawn, microseconds a draw (one chest per 200 s away)\n");
    std::printf("%14s %14s %16s %18s\n", "days away", "chests", "the game's draw", "one draw a chest");
    for (int i = 0; i < 3; ++i)
        std::printf("%14lld %14lld %16.3f %18.3f%s\n", static_cast<long long>(days[i]),
                    static_cast<long long>(days[i] * 86400 / 200), game[i], rule[i], i == 2 ? " (scaled)" : "");
    std::printf("cost at 10^9 days / cost at one day: the game's draw %.2fx, one draw a chest %.3gx\n",
                game[2] / game[0], rule[2] / rule[0]);
    return 0;
}
