/*
 * Keeps the hero, settings, bag and gold in plain members, so a test can set them before
 * generating and read them afterwards. Random choices come from the caller's generator, which must
 * outlive the host.
 */
#pragma once
// A small stand-in for the stores the generator talks to.
#include "platform/BuildPaths.h"
#include <fstream>
#include <set>
#include <sstream>

#include "platform/Platform.h"
#include "util/AttrTypes.h"
#include "util/EquUtils.h"

struct TestEquHost : EquUtils::Host {
    using json = util::json;
    explicit TestEquHost(plat::Random& r) : rnd(r) {
        role_rec = json::parse(R"({"role_lv": 20, "role_name": "阿澈", "role_attr": [1,1,1,1,1,1,0,1,1,1]})");
    }
    plat::Random& rnd;
    json role_rec;
    json settings_rec = json::object();
    json bag = json::array();
    size_t bag_max = 1000;
    double gold = 0;
    int64_t clock_ms = 1700000000000;
    std::set<int64_t> ids;

    const json* role() override { return &role_rec; }
    const json* settings() override { return &settings_rec; }
    // Draws until the id is unused, at least once, so it moves the shared random sequence on. An
    // id counts as used only after add_equ has stored it.
    int64_t new_equ_id() override {
        int64_t id;
        do id = clock_ms + rnd.randi_mod(10000);
        while (ids.count(id));
        return id;
    }
    // A full bag refuses the piece and records nothing, not even its id.
    bool add_equ(json& body) override {
        if (bag.size() >= bag_max) return false;
        ids.insert(body["id"].get<int64_t>());
        json entry = {{"id", body["id"]}, {"last_equ", body}, {"local_equ", body}};
        bag.push_back(entry);
        return true;
    }
    void add_gold(double a) override { gold += a; }
    // The first three kinds pick from neighbouring name ranges, 0 to 7, 8 to 14 and 15 to 22, and
    // cost one draw; the others draw nothing.
    json tz_buff(const std::string& kind) override {
        if (kind == "熔岩套装") return attrs::kSetNames[rnd.randi_mod(8)];
        if (kind == "剑王套装") return attrs::kSetNames[8 + rnd.randi_mod(7)];
        if (kind == "火神套装") return attrs::kSetNames[15 + rnd.randi_mod(8)];
        if (kind == "天使套装") return "天使圣器";
        if (kind == "传奇套装") return "远古传奇套";
        return nullptr;
    }
    void set_tz_img(json& body, const std::string& kind) override {
        if (kind == "熔岩套装" && body["type"] == "武器") body["img"] = "textrue/equ/Gear_01.png";
    }
    // 23 is 8 + 7 + 8, the three ranges of tz_buff together.
    std::vector<std::string> tz_array() override { return {attrs::kSetNames.begin(), attrs::kSetNames.begin() + 23}; }
    std::vector<std::string> angel_tz_array() override {
        return {attrs::kSetNames.begin(), attrs::kSetNames.begin() + 33};
    }
};

// A missing or malformed file gives a null json instead of an exception.
inline util::json read_fixture(const std::string& rel) {
    std::ifstream in(std::string(buildpaths::fixtures_dir()) + "/" + rel);
    std::stringstream ss;
    ss << in.rdbuf();
    return util::parse(ss.str()).value_or(util::json());
}
