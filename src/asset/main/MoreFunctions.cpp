/*
 * Turns a press on a numbered entry into a refusal toast, a group broadcast, a sign-in request or
 * a new screen. press_entry checks a fresh hero() snapshot, deals with the entries that need their
 * own steps and leaves the rest to open(). Screens are handed over to main_, so hiding this popup
 * does not hide them. The sign-in is the one path with a later answer: sign_in() asks the GameNet
 * node, and the reply comes back through a signal to _on_GameNet_on_day_gifs.
 */
#include "asset/main/MoreFunctions.h"

#include "asset/YsAsset/DungeonEntry.h"
#include "asset/YsAsset/FbScene.h"
#include "asset/main/ChallengeField.h"
#include "asset/main/Groups.h"
#include "asset/main/SoulTrialScene.h"
#include "asset/main/SySence.h"
#include "asset/main/WorldBossScene.h"
#include "asset/menu/AdGif.h"
#include "asset/menu/HangupSetting.h"
#include "asset/net/GameWebSocketClient.h"
#include "asset/net/TapTapLeaderboardScene.h"
#include "asset/role/RoleTransfer.h"
#include "asset/role/role_skill/Talent.h"
#include "asset/script/bag/RewardBox.h"
#include "asset/script/player/Player.h"
#include "database/RoleDataBase.h"
#include "util/EquUtils.h"
#include "util/Json.h"
#include "util/Utils.h"

using shell::json;

MoreFunctions::MoreFunctions(shell::Shell& s, eng::Node& main, const OfflineSync::TimeRequest& time_request)
    : eng::Screen("more_bg"), shell_(s), main_(main), time_request_(time_request) {}

std::string MoreFunctions::caption(int entry) const {
    static const char* captions[kEntries] = {"天赋",     "深渊领主", "挂机设置", "每日签到", "熔岩副本",
                                             "召唤史莱姆", "剑王副本", "转职",     "每日奖励", "火神副本",
                                             "排行榜",   "传奇副本", "天使之怒", "灵魂试炼", "世界BOSS"};
    if (entry < 1 || entry > kEntries) return "";
    // The table below is indexed by entry - 1, so entry 8 reads 转职 until the role record holds
    // `trans`; from then on this line answers first.
    if (entry == 8 && shell_.g.role->role_data().is_object() && shell_.g.role->role_data().contains("trans"))
        return "转职技能";
    return captions[entry - 1];
}

std::string MoreFunctions::lock_note(int entry) const {
    // This feeds the label alone; press_entry does not consult it.
    if (entry == 5 && util::num(shell_.g.role->role_data(), "role_lv") < FbScene::kNeedLevel)
        return std::to_string(FbScene::kNeedLevel) + "级解锁";
    return "";
}

MoreFunctions::HeroState MoreFunctions::hero() const {
    HeroState s;
    // Without a Player node the defaults stand: no run, no attack, world 0.
    if (auto* p = shell_.g.role->_player.as<hero::Player>()) {
        s.in_fb = p->is_in_fb;
        s.atk = p->is_atk;
        s.world = p->world_mode;
    }
    return s;
}

void MoreFunctions::open(int entry) {
    std::unique_ptr<eng::Node> screen;
    if (entry == 2)
        screen = std::make_unique<SySence>(shell_);
    else if (entry == 8)
        screen = make_transfer_screen(shell_);
    else if (entry == 14)
        screen = std::make_unique<SoulTrialScene>(shell_);
    else if (entry == 15)
        screen = std::make_unique<WorldBossScene>(shell_);
    else
        screen = make_dungeon_entry(shell_, entry);
    // A null screen leaves the main scene unchanged.
    if (!screen) return;
    // The move gives up ownership here, so only the returned pointer may be used to bring the
    // screen to the front.
    eng::Node* n = main_.add_child(std::move(screen));
    main_.move_child_to_front(n);
}

void MoreFunctions::press_entry(int entry) {
    if (entry < 1 || entry > kEntries) return;
    game::Game& g = shell_.g;
    const HeroState h = hero();
    // The dungeons refuse while a run, a soul trial or a world boss fight holds the hero.
    const bool dungeon = entry == 5 || entry == 7 || entry == 10 || entry == 12 || entry == 13 || entry == 15;
    if (dungeon && h.in_fb) {
        g.toast("已经在副本中了");
        return;
    }
    switch (entry) {
        case 1: {
            visible = false;
            eng::Node* t = main_.add_child(std::make_unique<Talent>(shell_));
            main_.move_child_to_front(t);
            return;
        }
        case 2:
            if (h.world == Utils::YS) {
                g.toast("当前处于元素领域中，请先离开");
                return;
            }
            // Goes on to the shared tail, which hides the popup and opens the screen, as for
            // entries without a case.
            break;
        case 3:
            visible = false;
            main_.move_child_to_front(main_.add_child(std::make_unique<HangupSetting>(shell_)));
            return;
        case 4: return sign_in();
        case 5: {
            visible = false;
            eng::Node* n = main_.add_child(std::make_unique<FbScene>(g));
            main_.move_child_to_front(n);
            return;
        }
        case 6:
            // A run, an attack or any walk status other than WALK is enough to refuse. The popup
            // stays open on both outcomes.
            if (h.in_fb || h.atk || g.role->walk_status() != Utils::WALK) {
                g.toast(with_busy_reason(g, "战斗状态无法召唤史莱姆"));
                return;
            }
            g.broadcast(groups::land::call_slime);
            return;
        case 9:
            visible = false;
            main_.move_child_to_front(main_.add_child(std::make_unique<AdGif>(shell_, time_request_)));
            return;
        default: break;
    }
    if (entry == 8 || entry == 11) {  // these two open first, then hide
        if (entry == 11)
            main_.move_child_to_front(main_.add_child(std::make_unique<TapTapLeaderboardScene>(shell_)));
        else
            open(entry);
        visible = false;
        return;
    }
    visible = false;
    open(entry);
}

void MoreFunctions::sign_in() {
    // An unanswered request blocks further presses, so one claim is in flight at a time.
    if (is_in_day_gif_) return;
    auto* net = dynamic_cast<GameWebSocketClient*>(main_.find_node("GameNet"));
    if (!net) return;  // the main scene makes it at start
    // Connects once per GameNet node: a second connection to the same signal would handle one
    // answer twice and open two reward boxes.
    if (signal_source_.get() != net) {
        signal_source_ = net->ref();
        net->on_day_gifs.connect(*this, [this](json data) { _on_GameNet_on_day_gifs(data); });
    }
    // Raised only once the node is found, because nothing but the answer lowers it, and before the
    // request, so that an answer arriving during the call is not overwritten.
    is_in_day_gif_ = true;
    net->sign_in();
}

void MoreFunctions::_on_GameNet_on_day_gifs(const json& data) {
    game::Game& g = shell_.g;
    // Lowered before the null check, so a refused claim does not block the next press.
    is_in_day_gif_ = false;
    if (!data.is_object()) {
        g.toast("今日已经领取过了，明天再来吧");
        return;
    }
    g.role->count_login();
    // Captures the game and not this popup; it yields null json while g.equ is null.
    bag::EquMaker make = [&g](const std::string& name, const std::string& quality) {
        return g.equ ? g.equ->createEqu(name, quality) : json();
    };
    auto* box = static_cast<bag::CdkBox*>(main_.add_child(std::make_unique<bag::CdkBox>(g, make)));
    main_.move_child_to_front(box);
    box->showWinBox(data);
    visible = false;
}
