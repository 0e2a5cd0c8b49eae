#include "asset/login/Login.h"

#include <algorithm>

#include "asset/login/Loading.h"
#include "asset/role/RoleCreate.h"
#include "platform/sdk/TapTapPlugin.h"

Login::Login(shell::Shell& s) : eng::Screen("Login"), shell_(s) {
    accept_ = make_child<AcceptDialog>(s);
    tips_ = make_child<NextTips>(s);
    for (int k = 1; k <= 8; ++k) {
        auto* t = make_child<RoleSaveItem>(s, k);
        t->on_pressed = [this](RoleSaveItem& tile) { press_tile(tile.number()); };
        t->on_removed = [this](int64_t id) {
            roleData_.erase(std::remove_if(roleData_.begin(), roleData_.end(),
                                           [&](const shell::SaveSlot& sl) { return sl.id == id; }),
                            roleData_.end());
        };
        tiles_[k - 1] = t;
    }
}

void Login::_ready() {
    game::Game& g = shell_.g;
    // The consent popup (a child) has shown itself already when `policy` is absent.
    set_login_entry_visible(!g.platform.is_phone());

    auto& tap = *g.taptap;
    tap.sdk_init.connect(*this, [this](bool ok, std::string msg) {
        login_enabled_ = ok;
        if (ok)
            try_auto_login();
        else if (!msg.empty())
            shell_.g.toast("TapTap 初始化失败：" + msg);
    });
    tap.login_success.connect(*this, [this](shell::json) {
        shell_.g.toast("TapTap 登录成功");
        shell_.g.taptap->startup_compliance();
    });
    tap.login_fail.connect(*this, [this](shell::json d) {
        if (d.is_object() && d.contains("message") && d["message"].is_string() &&
            !d["message"].get<std::string>().empty())
            shell_.g.toast(d["message"].get<std::string>());
        else
            shell_.g.toast("TapTap 登录失败");
    });
    tap.login_cancel.connect(*this, [this] { shell_.g.toast("TapTap 登录已取消"); });
    tap.compliance_event.connect(*this, [this](int64_t code, shell::json) {
        if (code == 500) {
            set_login_entry_visible(true);
            shell_.g.toast("防沉迷认证成功");
        } else {
            shell_.g.taptap->logout();
            set_login_entry_visible(false);
            continue_visible_ = false;
        }
    });
    // Asked now; the wrapper holds it until the privacy consent is given.
    tap.init_sdk(shell_.config.taptap_client_id, shell_.config.taptap_client_token, false, true, false, true);

    version_label_ = "本地版本：" + shell_.config.version;
    find_save();
}

void Login::try_auto_login() {
    auto& tap = *shell_.g.taptap;
    if (!tap.is_available()) return;
    auto acc = tap.get_current_account();
    if (acc.is_object() && !acc.empty()) tap.startup_compliance();
}

void Login::press_taptap_login() {
    if (entry_open_) return;  // the button is hidden while the entry is open
    auto& tap = *shell_.g.taptap;
    if (!tap.is_available()) {
        shell_.g.toast("TapTap 插件未加载");
        return;
    }
    if (!login_enabled_) return;
    tap.login();
}

void Login::find_save() {
    roleData_ = shell::find_save(shell_.g);
    fill_tiles();
}

void Login::fill_tiles() {
    for (int k = 0; k < 8; ++k) tiles_[k]->addData(roleData_, k);
}

void Login::press_new_game() {
    if (!entry_open_ || leaving_) return;
    leaving_ = true;
    shell_.change_to<RoleCreate>(/*fade=*/true);
}

void Login::press_tile(int k) {
    if (!entry_open_ || !continue_visible_ || leaving_ || k < 1 || k > 8) return;
    RoleSaveItem* t = tiles_[k - 1];
    if (!t->occupied()) return;
    enter(t->id());
}

void Login::enter(int64_t id) {
    leaving_ = true;
    shell::set_current_role(shell_.g, id);
    shell_.change_to<Loading>(/*fade=*/false);
}
