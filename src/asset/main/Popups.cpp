#include "asset/main/Popups.h"

#include <cmath>

#include "asset/login/SaveSlots.h"
#include "database/BagDataBase.h"
#include "database/GoodsDataBase.h"
#include "database/RoleDataBase.h"
#include "database/SqLiteDataBase.h"
#include "engine/SceneTree.h"
#include "util/Json.h"

void tip_main::_ready() {
    close_enabled_ = false;
    tree()->wait(*this, 2.0, [this] { close_enabled_ = true; });
}

void tip_main::press_close() {
    if (!close_enabled_) return;
    close_enabled_ = false;
    shell::settings_record(shell_.g)["tip"] = true;
    shell::save_settings(shell_.g);
    queue_free();
}

void Title::titleShow(const std::string& text) {
    text_ = text;
    if (!tree()) return;
    started_ = tree()->time();
    tree()->wait(*this, kShowSeconds, [this] { queue_free(); });
}

double Title::elapsed() const { return (tree() && started_ >= 0) ? tree()->time() - started_ : 0; }

const char* HelpScene::text() {
    return "【游戏帮助】\n"
           "英雄会自动前进，遇到怪物自动战斗，击败怪物获得经验、绿宝石、红宝石、物品与装备。\n"
           "升级获得属性点，可在角色界面分配；装备、天赋、技能、祝福都能提升战斗力。\n"
           "顶部显示等级、货币、生命、经验与体力；底部菜单打开角色、背包、营地、传奇之书与地图。\n"
           "点击“返回起点”两次可回到当前地图起点；暗黑世界中可挑战BOSS。\n"
           "游戏会自动保存，退出游戏时也会保存全部数据。";
}

void RewardBox::showWinBox(const shell::json& goods) {
    game::Game& g = shell_.g;
    lines_.clear();
    if (!goods.is_object()) return;
    auto amount = [](const shell::json& v) { return std::trunc(util::num(v)); };
    for (auto& [k, v] : goods.items()) {
        if (k == "exp") {
            g.role->addExp(amount(v));
            lines_.push_back("经验 +" + util::number_text(amount(v)));
        } else if (k == "gold") {
            g.role->addGold("绿宝石", amount(v));
            lines_.push_back("绿宝石 +" + util::number_text(amount(v)));
        } else if (k == "dims") {
            g.role->addGold("红宝石", amount(v));
            lines_.push_back("红宝石 +" + util::number_text(amount(v)));
        } else if (k == "adv") {
            g.role->addAdvExp(amount(v));
            lines_.push_back("冒险者经验 +" + util::number_text(amount(v)));
        } else if (k == "skill" && g.role->role_data.is_object()) {
            g.role->role_data["skill_num"] = util::num(g.role->role_data, "skill_num") + amount(v);
            lines_.push_back("技能点 +" + util::number_text(amount(v)));
        } else if (k == "goods" && v.is_array()) {
            for (const auto& pair : v) {
                if (!pair.is_array() || pair.size() < 2) continue;
                shell::json item = pair[0].is_string() ? g.goods->getGoods(pair[0].get<std::string>())
                                                       : g.goods->getGoodsId(util::whole(pair[0]));
                int64_t n = util::whole(pair[1]);
                if (!item.is_object() || n <= 0) continue;
                g.bag->append_bag(util::whole(item, "id"), n);
                lines_.push_back(util::str(item, "name") + " x" + std::to_string(n));
            }
        }
    }
    g.broadcast("role_data", "roleDataUpdate");
    g.broadcast("bag_data", "bagDataUpdate");
    g.sqlite->post();
}
