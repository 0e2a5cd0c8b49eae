#pragma once
// A camp screen standing alone on a fresh game: a hero in memory, an empty bag, pinned random.
#include "game/ShellFixture.h"

#include "asset/camp/CampBuild.h"
#include "asset/camp/CampSence.h"
#include "asset/camp/CampShop.h"
#include "asset/main/Popups.h"
#include "database/BagDataBase.h"
#include "database/CampDataBase.h"
#include "database/RoleDataBase.h"
#include "database/SqLiteDataBase.h"
#include "database/StoreTestAccess.h"

using util::json;

// Records the calls that a group receives (method and first text argument).
struct GroupRecorder : eng::Node {
    std::vector<std::string> calls;
    GroupRecorder(const std::string& group, std::vector<std::string> methods) : eng::Node("Recorder_" + group) {
        add_to_group(group);
        for (auto& m : methods)
            bind(m, [this, m](const eng::Args& a) {
                calls.push_back(a.empty() ? m : m + ":" + eng::arg_str(a, 0));
            });
    }
};

struct CampFixture : ShellFixture {
    CampSence* cs = nullptr;
    GroupRecorder* land = nullptr;
    GroupRecorder* bag_views = nullptr;
    GroupRecorder* camp_group = nullptr;

    void SetUp() override {
        ShellFixture::SetUp();
        StoreTestAccess::role(*g.role) = json{{"id", 1}, {"role_lv", 100}, {"role_exp", 0}, {"gold", 0}, {"dims", 100}};
        g.bag->put_bag(json{{"item_array", json::array()}, {"gems", json::array()}, {"max_size", 999}});
        land = g.tree.root()->make_child<GroupRecorder>("land", std::vector<std::string>{"showTv"});
        bag_views = g.tree.root()->make_child<GroupRecorder>("bag_data", std::vector<std::string>{"bagDataUpdate"});
        cs = g.tree.root()->make_child<CampSence>(*sh, nullptr);
    }
    // A camp founded through the screen.
    void found() {
        StoreTestAccess::role(*g.role)["dims"] = 100;
        cs->press_create();
        ASSERT_TRUE(cs->has_camp());
    }
    // Set-up in place, as an older or hand-edited file would hold it.
    json& build(const std::string& name) { return *StoreTestAccess::camp_building(*g.camp, name); }
    json& camp() { return StoreTestAccess::camp(*g.camp); }
    int64_t held(int64_t id) {
        const json* p = g.bag->find_in_bag(id);
        return p ? util::whole((*p)[1]) : 0;
    }
    void give(int64_t id, int64_t n) { g.bag->append_bag(id, n); }
    std::string last_toast() const { return g.toast_log.empty() ? std::string() : g.toast_log.back(); }
    double exp() const { return util::num(StoreTestAccess::role(*g.role), "role_exp"); }
    template <class T>
    T* child_of(eng::Node* n, const std::string& name) {
        return dynamic_cast<T*>(n->find_node(name));
    }
};
