/*
 * Builds a known hero before each test by writing the records straight into the stores of g, then
 * offers short helpers to change that state and to read its results. Tests usually edit role(),
 * open a screen with open(), press its buttons and compare held(), last_toast() or posts().
 */
#pragma once
// A hero of the shipped game data in memory, with an empty bag and no artifacts, on a fresh game.
#include "game/ShellFixture.h"

#include "database/BagDataBase.h"
#include "database/GoodsDataBase.h"
#include "database/RoleDataBase.h"
#include "database/SettingDataBase.h"
#include "database/SkillDataBase.h"
#include "database/SqLiteDataBase.h"
#include "database/StoreTestAccess.h"

using util::json;

struct GrowthFixture : ShellFixture {
    void SetUp() override {
        ShellFixture::SetUp();
        make_hero(0);
    }
    // A fresh hero of `job` in place of the current one.
    void make_hero(int64_t job) {
        g.settings->set_role(1001);
        StoreTestAccess::role(*g.role) =
            RoleDataBase::new_role_record(1001, "dev", "阿尔", job, json::array({5, 5, 5, 5, 5, 5, 5, 5, 5, 5}), 1);
        g.role->put_hq(json{{"role_id", 1001}, {"hq_array", json::array()}});
        g.bag->put_bag(json{{"item_array", json::array()}, {"gems", json::array()}, {"max_size", 999}});
        g.bag->put_equ(json{{"equ_array", json::array()}, {"role_id", 1001}});
        StoreTestAccess::skills(*g.skills) = json::array();
        // Comes last, so that the refresh works on the new records and not on those of the
        // previous hero.
        g.role->refresh();
    }
    // A live reference into the store: a write through it changes the record but neither saves it
    // nor refreshes anything.
    json& role() { return StoreTestAccess::role(*g.role); }
    int64_t held(int64_t id) {
        const json* p = g.bag->find_in_bag(id);
        return p ? util::whole((*p)[1]) : 0;
    }
    void give(int64_t id, int64_t n) { g.bag->append_bag(id, n); }
    std::string last_toast() const { return g.toast_log.empty() ? std::string() : g.toast_log.back(); }
    size_t toasts() const { return g.toast_log.size(); }
    // A running total, so tests compare it with a value taken beforehand.
    uint64_t posts() const { return g.sqlite->posts(); }
    template <class T, class... A>
    T* open(A&&... a) {
        return g.tree.root()->make_child<T>(*sh, std::forward<A>(a)...);
    }
};
