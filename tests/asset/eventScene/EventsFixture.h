#pragma once
// Event scenes on a fresh game: a hero in memory, an empty bag and equipment list, seeded random,
// a main scene stand-in that the scenes and popups open under.
#include "game/ShellFixture.h"

#include "asset/eventScene/EventGoods.h"
#include "asset/main/Dialog.h"
#include "database/BagDataBase.h"
#include "database/RoleDataBase.h"
#include "database/SettingDataBase.h"
#include "database/SqLiteDataBase.h"
#include "database/StoreTestAccess.h"
#include "engine/SceneTree.h"

using util::json;

// Records the calls that a group receives (method and first text argument).
struct CallRecorder : eng::Node {
    std::vector<std::string> calls;
    CallRecorder(const std::string& group, std::vector<std::string> methods) : eng::Node("Recorder_" + group) {
        add_to_group(group);
        for (auto& m : methods)
            bind(m, [this, m](const eng::Args& a) { calls.push_back(a.empty() ? m : m + ":" + eng::arg_str(a, 0)); });
    }
    size_t count(const std::string& m) const { return static_cast<size_t>(std::count(calls.begin(), calls.end(), m)); }
};

struct EventsFixture : ShellFixture {
    eng::Node* main = nullptr;
    CallRecorder* bag_views = nullptr;
    CallRecorder* role_views = nullptr;
    CallRecorder* status = nullptr;

    void SetUp() override {
        ShellFixture::SetUp();
        StoreTestAccess::role(*g.role) = json{{"id", 1},      {"role_name", "测试"}, {"role_lv", 100}, {"role_exp", 0},
                                 {"gold", 0},    {"dims", 0},           {"skill_num", 0},
                                 {"adv_attr", {{"adv_lv", 2}, {"adv_grade", 1}, {"adv_exp", 0}}},
                                 {"ach", {{"ach_count", {{"kill_count", 0}, {"ad_count", 0}}}, {"ach_array", json::array()}}}};
        g.bag->put_bag(json{{"item_array", json::array()}, {"gems", json::array()}, {"max_size", 999}});
        g.bag->put_equ(json{{"equ_array", json::array()}, {"role_id", 1}});
        main = g.tree.root()->make_child<eng::Node>("MainScene");
        bag_views = g.tree.root()->make_child<CallRecorder>("bag_data", std::vector<std::string>{"bagDataUpdate"});
        role_views = g.tree.root()->make_child<CallRecorder>(
            "role_data", std::vector<std::string>{"roleDataUpdate", "top_bar_reload", "top_label_reload"});
        status = g.tree.root()->make_child<CallRecorder>("role_status", std::vector<std::string>{"roleStatusUpdate"});
    }
    // The scenes hold the shell: they leave the tree before it goes.
    void TearDown() override {
        if (main) g.tree.root()->remove_child(main);
        main = nullptr;
    }
    json& role() { return StoreTestAccess::role(*g.role); }
    json& settings() { return StoreTestAccess::settings(*g.settings); }
    int64_t held(int64_t id) {
        const json* p = g.bag->find_in_bag(id);
        return p ? util::whole((*p)[1]) : 0;
    }
    std::string last_toast() const { return g.toast_log.empty() ? std::string() : g.toast_log.back(); }
    // The popups open under the main scene.
    std::vector<bag::GoodsShow*> popups() {
        std::vector<bag::GoodsShow*> out;
        for (auto& c : main->children())
            if (auto* p = dynamic_cast<bag::GoodsShow*>(c.get()); p && !p->is_queued_for_deletion()) out.push_back(p);
        return out;
    }
    template <class T>
    T* under_main() {
        for (auto& c : main->children())
            if (auto* p = dynamic_cast<T*>(c.get()); p && !p->is_queued_for_deletion()) return p;
        return nullptr;
    }
    // An event scene in its dialog, placed in the main scene as the cards do.
    template <class T>
    T* in_dialog(std::unique_ptr<T> scene, Dialog** dialog_out = nullptr, const std::string& card_name = {}) {
        T* s = scene.get();
        auto d = std::make_unique<Dialog>(*sh);
        d->add(std::move(scene), card_name);
        Dialog* dp = static_cast<Dialog*>(main->add_child(std::move(d)));
        if (dialog_out) *dialog_out = dp;
        return s;
    }
    bool dialog_open() {
        for (auto& c : main->children())
            if (dynamic_cast<Dialog*>(c.get()) && !c->is_queued_for_deletion()) return true;
        return false;
    }
};
