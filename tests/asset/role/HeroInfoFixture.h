#pragma once
// A hero created through the creation screen and loaded into the main scene, with the panels
// of the main scene at hand.
#include "game/ShellFixture.h"

#include <algorithm>

#include "asset/main/MainScene.h"
#include "asset/role/RoleCreate.h"
#include "database/BagDataBase.h"
#include "database/RoleDataBase.h"
#include "database/SettingDataBase.h"
#include "database/SqLiteDataBase.h"
#include "database/StoreTestAccess.h"

using shell::json;

struct HeroInfoFixture : ShellFixture {
    MainScene* m = nullptr;
    // Every delivered group call, as "group/method".
    std::vector<std::string> calls;
    std::vector<eng::Args> call_args;

    void SetUp() override {
        ShellFixture::SetUp();
        g.tree.set_trace([this](const std::string& group, const std::string& method, eng::Node*, const eng::Args& a) {
            calls.push_back(group + "/" + method);
            call_args.push_back(a);
        });
    }
    void TearDown() override { g.tree.set_trace({}); }

    MainScene* enter() {
        m = enter_new_hero();
        frame();
        calls.clear();
        call_args.clear();
        g.toast_log.clear();
        return m;
    }
    json& role() { return StoreTestAccess::role(*g.role); }
    // The role table as written to disk once every posted save is done.
    json disk_role() {
        g.sqlite->wait_idle();
        auto p = g.sqlite->get_save_file_path("role_table", hero);
        auto r = g.sqlite->load_json_file(*p);
        return r.ok ? r.result : json();
    }
    uint64_t saves() {
        g.sqlite->wait_idle();
        return g.sqlite->full_saves_written() + g.sqlite->saves_superseded();
    }
    size_t count(const std::string& call) const { return static_cast<size_t>(std::count(calls.begin(), calls.end(), call)); }
    // A stored equipment entry of the given slot and quality, enhanced qh times.
    const json& add_piece(int64_t id, int slot, const std::string& quality, int64_t qh = 0, double lv = 1) {
        static const char* words[6] = {"武器", "副手", "头盔", "护甲", "鞋子", "饰品"};
        json body = {{"id", id},           {"name", "测试装备"}, {"lv", lv},          {"type", words[slot]},
                     {"class", "装备"},     {"quality", quality}, {"sell", 100},       {"img", "textrue/helms/1.png"},
                     {"base_attr", json::array({json{{"def", 10}}})}, {"other_attr", json::array()}, {"point", 5}};
        json e = {{"id", id}, {"last_equ", body}, {"local_equ", body}, {"type", slot},
                  {"on_body", false}, {"lock", false}, {"qh", qh}};
        { json q = g.bag->equ(); q["equ_array"].push_back(e); g.bag->put_equ(q); }
        return g.bag->equ_list()->back();
    }
};
