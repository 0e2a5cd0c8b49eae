// A new hero's first eight minutes, as the headless mode plays them: kills pay out equipment at the
// rate the drop rules give (a draw below 5 + luck / 3 in 100 per kill, then a quality for 98 in 100),
// and every piece dropped is in the equipment list.
#include <gtest/gtest.h>

#include <cmath>

#include "ScriptedRun.h"
#include "database/BagDataBase.h"
#include "database/RoleDataBase.h"
#include "database/StoreTestAccess.h"
#include "util/Json.h"

TEST(FirstDrops, ANewHeroFindsEquipmentInItsFirstEightMinutes) {
    for (uint64_t seed : {1u, 2u, 3u, 4u}) {
        TempFolder dir;
        ScriptedRun r(dir.user(), "play;close=tip;new_player;wait=480", 1'800'000'000,
                      [seed](game::App& a) { a.game().platform.random.seed(seed); });
        ASSERT_TRUE(r.finish(600)) << seed;
        const util::json& role = StoreTestAccess::role(*r.g->role);
        const double kills = util::num(role["ach"]["ach_count"], "kill_count");
        const double luck = util::num(role["role_attr"][5]);
        const util::json* list = r.g->bag->equ_list();
        ASSERT_NE(list, nullptr) << seed;
        double drops = 0;
        for (const auto& e : *list)
            if (util::str(e["last_equ"], "name").rfind("野外掉落的", 0) == 0) ++drops;
        const double p = (5 + std::trunc(luck / 3)) / 100 * 0.98;
        const double expected = kills * p;
        EXPECT_GE(kills, 100) << seed;
        EXPECT_GE(drops, 1) << seed << ": " << kills << " kills";
        EXPECT_NEAR(drops, expected, 3 * std::sqrt(expected)) << seed << ": " << kills << " kills";
    }
}
