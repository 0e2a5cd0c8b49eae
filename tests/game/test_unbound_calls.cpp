// An hour of play with the main scene's screens opened and closed on the way: every group call the
// game issues reaches a member that answers it. A misspelt group method does nothing at all, so
// the tree reports each call that members receive but none binds, and any report fails the run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScriptedRun.h"
#include "engine/SceneTree.h"

TEST(GroupCalls, AnHourOfPlayWithEveryScreenOpenedLeavesNoCallUnanswered) {
    TempFolder dir;
    std::vector<std::string> unbound;
    ScriptedRun r(dir.user(), "play;close=tip;new_player", 1'800'000'000, [&unbound](game::App& app) {
        app.game().tree.set_unbound_call_hook([&unbound](const std::string& group, const std::string& method) {
            unbound.push_back(group + "." + method);
        });
    });
    ASSERT_TRUE(r.finish());
    ASSERT_NE(r.main(), nullptr);
    for (const char* steps : {"chat;wait=0.5;close=chat", "help;wait=0.5;close=help", "settings;wait=0.5;close=settings",
                              "role_jd;wait=0.5;close=attr;wait=0.5;close=role", "menu=1;wait=0.5;bag_tab=equ;wait=0.5",
                              "gems;wait=0.5;close=gems;close=bag", "menu=2;wait=0.5;close=camp",
                              "menu=4;wait=0.5;map_detail=1;wait=0.5;close=map_detail;close=map",
                              "more=2;wait=0.5;close=lord", "more=3;wait=0.5;close=hangup",
                              "more=11;wait=0.5;close=leaderboard", "menu=3;wait=0.5;close=book",
                              "more=4;wait=0.5;close=reward", "more=4;wait=0.5;close=more",
                              "wait_walk;more=6;wait=0.5;close=more"}) {
        SCOPED_TRACE(steps);
        ASSERT_TRUE(r.then(steps));
    }
    ASSERT_TRUE(r.then("wait=3600", 3700));
    EXPECT_GT(r.g->tree.time(), 3600);
    std::string all;
    for (const std::string& u : unbound) all += "\n  " + u;
    EXPECT_TRUE(unbound.empty()) << unbound.size() << " group call(s) no member binds:" << all;
}
