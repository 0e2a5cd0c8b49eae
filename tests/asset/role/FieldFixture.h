#pragma once
// A hero of the shipped game data in memory, and the screens of the field buttons and the title
// button opened the way their buttons open them.
#include "asset/role/GrowthFixture.h"

#include "asset/other/BugDialog.h"
#include "asset/role/RoleAchievement.h"
#include "asset/role/RoleField.h"
#include "asset/role/RoleTitle.h"

struct FieldFixture : GrowthFixture {
    template <class T>
    T* field_screen(int which) {
        auto* n = g.tree.root()->add_child(make_field_screen(*sh, which));
        return dynamic_cast<T*>(n);
    }
    RoleTitle* title_screen() { return dynamic_cast<RoleTitle*>(g.tree.root()->add_child(make_title_screen(*sh))); }
    // A hero able to pay for anything.
    void rich(double lv = 1000) {
        role()["role_lv"] = lv;
        role()["gold"] = 1e12;
        role()["dims"] = 1e9;
    }
};
