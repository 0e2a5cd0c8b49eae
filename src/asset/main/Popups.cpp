/*
 * Runs the timed parts of the tip and the banner on scene-tree timers, and holds the fixed help
 * text.
 */
#include "asset/main/Popups.h"

#include "asset/login/SaveSlots.h"
#include "database/SettingDataBase.h"
#include "game/Game.h"
#include "engine/SceneTree.h"

void tip_main::_ready() {
    close_enabled_ = false;
    tree()->wait(*this, 2.0, [this] { close_enabled_ = true; });
}

void tip_main::press_close() {
    if (!close_enabled_) return;
    // Cleared first, so a second press before the node is freed does nothing.
    close_enabled_ = false;
    shell_.g.settings->mark_tip_seen();
    queue_free();
}

void Title::titleShow(const std::string& text) {
    text_ = text;
    // Outside the tree there is no clock or timer: the text is kept, but the banner neither starts
    // nor removes itself.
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
