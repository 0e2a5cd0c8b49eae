/*
 * Runs the first screen, where signals from the TapTap object and button presses change the flags
 * that decide what may be pressed. On a phone the entry opens only after SDK start, login and a
 * compliance event with code 500; elsewhere it opens at once. A chosen tile sets the current role
 * and moves on to Loading. The version check asks a server on a background task, and cloud restore
 * goes from list to download to unpacking, tied together by _pending_cloud_restore. A second
 * running instance blocks play and restore alike.
 */
#include "asset/login/Login.h"

#include <algorithm>

#include <cstdio>

#include "asset/login/Loading.h"
#include "asset/net/CloudSave.h"
#include "asset/net/NetIo.h"
#include "asset/net/NetTime.h"
#include "asset/role/RoleCreate.h"
#include "platform/sdk/TapTapPlugin.h"

Login::Login(shell::Shell& s) : eng::Screen("Login"), shell_(s) {
    accept_ = make_child<AcceptDialog>(s);
    tips_ = make_child<NextTips>(s);
    // Tiles are numbered 1 to 8 for the player and stored at 0 to 7, so press_tile() subtracts one
    // again.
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
    bf_ = make_child<Bf>(s.g);
    version_gate_ = net::MainGate::make(s.g.tree);
}

// A version request may still be running when the screen goes, so its gate is closed here.
Login::~Login() { version_gate_->close(); }

void Login::_ready() {
    game::Game& g = shell_.g;
    // Must come before set_login_entry_visible(), which keeps the entry shut while blocked_ holds
    // text.
    if (g.second_instance()) blocked_ = g.second_instance_message();
    // The consent popup (a child) has shown itself already when `policy` is absent.
    set_login_entry_visible(!g.platform.is_phone());

    auto& tap = *g.taptap;
    // The handlers are connected before init_sdk() is called, so a result sent during that call is
    // not missed.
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
        // Only this code opens the entry. Any other logs the account out and also hides the
        // continue panel, which closing the entry does not do by itself.
        if (code == 500) {
            set_login_entry_visible(true);
            shell_.g.toast("防沉迷认证成功");
        } else {
            shell_.g.taptap->logout();
            set_login_entry_visible(false);
            continue_visible_ = false;
        }
    });
    tap.cloudsave_list_success.connect(*this, [this](std::string text) { on_cloud_list(text); });
    tap.cloudsave_list_fail.connect(*this, [this](int64_t, std::string msg) {
        // Replies count only while a restore begun by press_reback() is pending; the flag stays
        // set from the list through to the end of the download.
        if (!_pending_cloud_restore) return;
        _pending_cloud_restore = false;
        restore_log_ = "获取云存档列表失败：" + msg + "\n";
    });
    tap.cloudsave_download_success.connect(*this, [this](shell::json) {
        if (!_pending_cloud_restore) return;
        _pending_cloud_restore = false;
        restore_log_ = "云存档下载完成，可点击恢复存档\n";
        hf_enabled_ = true;
    });
    tap.cloudsave_download_fail.connect(*this, [this](int64_t, std::string msg) {
        if (!_pending_cloud_restore) return;
        _pending_cloud_restore = false;
        restore_log_ = "云存档下载失败：" + msg + "\n";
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
    // An account that is already signed in skips the login step and goes straight to the
    // compliance check.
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

// Returns true when the caller must stop, and shows the reason each time. Callers test it first,
// so a blocked player gets the message rather than silence.
bool Login::refuse_if_blocked() {
    if (blocked_.empty()) return false;
    shell_.g.toast(blocked_);
    return true;
}

void Login::press_new_game() {
    if (refuse_if_blocked() || !entry_open_ || leaving_) return;
    // Set before the scene change so that a second press during the fade does nothing.
    leaving_ = true;
    shell_.change_to<RoleCreate>(/*fade=*/true);
}

void Login::press_tile(int k) {
    // The range check on k has to pass before tiles_[k - 1] is read: 0 or 9 would fall outside the
    // array.
    if (refuse_if_blocked() || !entry_open_ || !continue_visible_ || leaving_ || k < 1 || k > 8) return;
    RoleSaveItem* t = tiles_[k - 1];
    if (!t->occupied()) return;
    if (!t->damaged().empty()) {
        // Asks the store again whether the file is unreadable or damaged, as the two get different
        // messages. Returning here leaves the current role unchanged.
        shell_.g.toast(shell::damaged_message(shell::unplayable_slot(shell_.g, t->id(), t->damaged())));
        return;
    }
    enter(t->id());
}

void Login::enter(int64_t id) {
    leaving_ = true;
    // The role is stored before the switch, so Loading and the main scene it builds start with the
    // new id in place.
    shell::set_current_role(shell_.g, id);
    shell_.change_to<Loading>(/*fade=*/false);
}

// ---------------------------------------------------------------- version and announcement

std::string Login::waiting_text() const { return "正在请求服务器中...(" + std::to_string(time_out_) + "秒)"; }

void Login::stop_countdown() {
    waiting_ = false;
    // A zero id means no timer is running, which makes a second call harmless, as when a reply
    // comes after the countdown has run out.
    if (countdown_) shell_.g.tree.stop_timer(countdown_);
    countdown_ = 0;
}

void Login::press_version_check() {
    if (waiting_) return;  // one check at a time
    game::Game& g = shell_.g;
    const net::ServerConfig cfg = net::ServerConfig::from_settings(g);
    if (cfg.host.empty()) {
        // No game server is set up (the desktop build's own state): nothing to ask, and nothing busy.
        g.toast(kNoServer);
        return;
    }
    waiting_ = true;
    time_out_ = kTimeOut;
    eng::TimerOptions opt;
    opt.repeat = true;
    countdown_ = g.tree.start_timer(*this, 1.0, [this] {
        --time_out_;
        // Counts 30 down to 0, one step a second. Running out only ends the wait; the request goes
        // on, and a later reply is still handled.
        if (time_out_ <= 0) {
            time_out_ = 0;
            stop_countdown();
        }
    }, opt);
    net::HttpRequest rq;
    rq.method = "GET";
    rq.url = cfg.version_url();
    rq.timeout = cfg.timeout;
    // The task holds its own share of the gate, so the gate outlives the screen if need be. The
    // posted callback checks life before it touches `this`, because the screen may be gone by
    // then.
    auto gate = version_gate_;
    std::weak_ptr<char> life = this->life();
    const bool started = g.platform.tasks.run([rq, gate, life, this](const std::atomic<bool>& stop) {
        net::HttpReply r = net::http_request(rq, &stop);
        // A stopped task posts nothing.
        if (stop) return;
        gate->post([this, life, status = r.status, body = std::move(r.body)] {
            if (!life.expired()) on_version_reply(status, body);
        });
    });
    if (!started) on_version_reply(0, "");  // told as a server that did not answer
}

void Login::on_version_reply(int status, const std::string& body) {
    stop_countdown();
    std::optional<shell::json> reply = status == 200 ? util::parse(body) : std::nullopt;
    // Points into reply, so reply must stay alive and unchanged while data is in use.
    const shell::json* data = nullptr;
    if (reply && reply->is_object() && reply->contains("json_data") && (*reply)["json_data"].is_object())
        data = &(*reply)["json_data"];
    // The two texts are all the box shows: anything else is no reply this game understands.
    const bool ok = data && data->contains("version") && (*data)["version"].is_string() &&
                    (!data->contains("announcement") || (*data)["announcement"].is_string());
    if (!ok) {
        shell_.g.toast("服务器繁忙！");
        return;
    }
    const std::string version = (*data)["version"].get<std::string>();
    version_label_ += "\n最新版本：" + version;
    if (version != shell_.config.version) {
        for (int i = 0; i < 3; ++i) shell_.g.toast("版本过低，请更新版本！");
        announcement_ =
            "【版本过低，请更新版本！】\n【版本过低，请更新版本！】\n【版本过低，请更新版本！】\nTAPTAP|好游快爆|QQ群均可更新\n\n";
    } else {
        announcement_.clear();
    }
    // Both branches above replace the old text first, so a repeated check does not pile up
    // announcements.
    announcement_ += util::str(*data, "announcement");
    announcement_visible_ = true;
}

// ---------------------------------------------------------------- cloud restore

std::filesystem::path Login::cloud_restore_path() const { return cloud::zip_path(shell_.g); }

void Login::press_reback() {
    if (refuse_if_blocked()) return;
    // The panel opens before the checks, so that each early return can explain itself in the log.
    restore_visible_ = true;
    // A new attempt withdraws the restore button until its own download has finished.
    hf_enabled_ = false;
    auto& tap = *shell_.g.taptap;
    if (!tap.is_available()) {
        // The desktop build has no platform account: the panel says what the restore needs.
        restore_log_ = shell_.g.platform.is_phone() ? "TapTap 插件未加载，无法恢复云存档\n"
                                                    : std::string(cloud::kNeedsPhone) + "\n";
        return;
    }
    const shell::json acc = tap.get_current_account();
    if (!acc.is_object() || acc.empty()) {
        restore_log_ = "请先登录 TapTap 再恢复云存档\n";
        return;
    }
    // Set before the request, since the handlers drop any reply that arrives while it is false.
    _pending_cloud_restore = true;
    restore_log_ = "正在获取 TapTap 云存档列表...\n";
    tap.list_cloud_archives();
}

void Login::on_cloud_list(const std::string& text) {
    if (!_pending_cloud_restore) return;
    auto parsed = util::parse(text);
    const shell::json archive = cloud::find_restore_archive(parsed ? *parsed : shell::json(nullptr));
    if (!archive.is_object()) {
        _pending_cloud_restore = false;
        restore_log_ = "当前角色没有可恢复的 TapTap 云存档\n";
        return;
    }
    // Returns the first key holding a non-empty string or a number and passes over anything else:
    // with fileId "" and file_id "f7" the result is "f7". No match gives an empty string.
    auto text_of = [&](std::initializer_list<const char*> keys) {
        for (const char* k : keys) {
            if (!archive.contains(k)) continue;
            const shell::json& v = archive[k];
            if (v.is_string() && !v.get<std::string>().empty()) return v.get<std::string>();
            if (v.is_number()) return util::number_text(v.get<double>());
        }
        return std::string();
    };
    const std::string uuid = text_of({"uuid", "archive_uuid"});
    const std::string file_id = text_of({"fileId", "file_id", "archive_file_id"});
    if (uuid.empty() || file_id.empty()) {
        _pending_cloud_restore = false;
        restore_log_ = "云存档元数据不完整，无法恢复\n";
        return;
    }
    restore_log_ = "正在下载 TapTap 云存档...\n";
    std::error_code ec;
    std::filesystem::create_directories(cloud::work_dir(shell_.g), ec);
    // The pending flag stays set here, so the download handlers accept the result. The path is
    // made absolute so that it does not depend on the working directory.
    shell_.g.taptap->download_cloud_archive_to_file(uuid, file_id,
                                                    std::filesystem::absolute(cloud_restore_path(), ec).string());
}

void Login::press_hf() {
    if (refuse_if_blocked() || !restore_visible_ || !hf_enabled_) return;
    bool opened = false;
    int refused = 0;
    restore_log_ += cloud::restore_archive(shell_.g, cloud_restore_path(), &opened, &refused);
    // If the archive was not opened, the lines restore_archive() returned are the whole report and
    // the slots are not read again.
    if (!opened) return;
    find_save();
    // A refused count of 2 reports two heroes not restored; 0 reports completion.
    restore_log_ += refused ? "云存档恢复未全部完成：" + std::to_string(refused) + " 个角色未恢复，请查看上面的记录\n"
                            : std::string("云存档恢复完成，请重新进入游戏\n");
}

// ---------------------------------------------------------------- local backup

void Login::press_reback2() {
    if (!refuse_if_blocked()) bf_->update();
}
