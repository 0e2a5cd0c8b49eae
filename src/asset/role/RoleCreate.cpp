/*
 * Turns the player's picks of job, points, difficulty and name into a new hero's first tables. The
 * press methods change the screen's state, and press_create checks it before anything is written.
 * Job changes made with the arrows travel as a group broadcast that comes back to change_sprite,
 * which also resets the points. press_create then calls role_create, and the screen moves on to
 * Loading only after that has succeeded; a failed write puts the previous current role back.
 */
#include "asset/role/RoleCreate.h"

#include <filesystem>

#include "asset/login/Loading.h"
#include "asset/role/Groups.h"
#include "database/MapDataBase.h"
#include "database/RoleDataBase.h"
#include "database/SaveTables.h"
#include "database/SqLiteDataBase.h"
#include "engine/SceneTree.h"
#include "platform/sdk/TapTapPlugin.h"
#include "util/EquUtils.h"
#include "util/Json.h"

using shell::json;

// The position in this table is the job number held in select_id_ and written to the role record,
// so reordering rows changes what stored heroes are. The preview names do not follow the position:
// index 2 uses "p4" and index 3 uses "p3".
const std::array<JobInfo, 8>& RoleCreate::jobs() {
    static const std::array<JobInfo, 8> j = {{
        {"勇者", "勇者为平衡型职业，前期战斗属性比较均衡，适合稳定推进。", {6, 6, 5, 5, 5, 5, 5, 5, 5, 5}, "p1"},
        {"黑袍", "黑袍是魔力型职业，前期平稳，后期有很高的法术爆发。", {3, 5, 2, 2, 10, 5, 5, 5, 5, 5}, "p2"},
        {"红帽", "红帽是刺客型职业，持续爆发与闪避能力很强，但防御能力偏弱。", {4, 5, 10, 1, 1, 5, 5, 5, 5, 5}, "p4"},
        {"女武神", "女武神是防御型职业，拥有很高的防御与反制能力，但输出较弱。", {4, 10, 2, 1, 1, 5, 5, 5, 5, 5}, "p3"},
        {"水元素", "水元素是魔力型职业，拥有强力魔法输出与召唤能力。", {3, 7, 3, 2, 10, 5, 5, 5, 5, 5}, "p5"},
        {"剑术大师", "剑术大师是强攻型职业，拥有瞬间爆发与一定防御能力。", {5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, "p6"},
        {"爆裂法师", "爆裂法师是强攻系魔力职业，普攻额外会造成一次魔力伤害，元素与魔法的交织，掌握爆裂魔法！",
         {2, 4, 4, 10, 10, 5, 5, 5, 5, 5}, "p7"},
        {"暗黑武士", "暗黑武士是双修战士，每次攻击都会交替斩出物理与魔力伤害，左手伤害高，右手高伤害！",
         {5, 6, 4, 7, 7, 5, 5, 5, 5, 5}, "p8"},
    }};
    return j;
}

namespace {
const char* kAttrLabel[10] = {"力量：", "体质：", "敏捷：", "精神：", "智力：",
                              "幸运：", "锻造：", "建筑：", "耐力：", "管理："};

// Counts characters by skipping UTF-8 continuation bytes (binary 10xxxxxx): "勇a" is four bytes but
// two characters.
size_t utf8_chars(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Stops at the lead byte of the first character past the limit, so a character is never cut in
// half. With chars = 1, "勇a" breaks at byte 3 and keeps the three bytes of "勇".
std::string utf8_prefix(const std::string& s, size_t chars) {
    size_t n = 0, i = 0;
    for (; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (n == chars) break;
            ++n;
        }
    }
    return s.substr(0, i);
}
}  // namespace

std::string RoleCreate::attr_info(int index) {
    switch (index) {
        case 0: return "每点力量增加3点基础攻击，6点生命值";
        case 1: return "每点体质增加15点生命值，3点护甲";
        case 2: return "每点敏捷增加3点攻速，3点暴击";
        case 3: return "每点精神增加2点法力值，1点抗暴，1点魔力强化";
        case 4: return "每点智力增加3点魔力强化，1点基础攻击";
        case 5: return "增加杀怪物品掉落概率，事件概率";
        case 6: return "增加高品质装备锻造概率";
        default: return "无用属性不要点";
    }
}

RoleCreate::RoleCreate(shell::Shell& s) : eng::Screen("RoleCreate"), shell_(s) {
    bind(groups::SELECT_ID::change_sprite, [this](const eng::Args& a) { change_sprite(static_cast<int>(eng::arg_int(a, 0))); });
    for (int k = 1; k <= 8; ++k) {
        auto* t = make_child<RoleSaveItem>(s, k);
        t->on_pressed = [this](RoleSaveItem& tile) { press_tile(tile.number()); };
        // Keeps the local list in step with a removed save; press_create counts this list, so the
        // freed place can be used without reopening the screen.
        t->on_removed = [this](int64_t id) {
            std::erase_if(role_array_, [&](const shell::SaveSlot& sl) { return sl.id == id; });
        };
        tiles_[k - 1] = t;
    }
    attr_array_ = jobs()[0].base;
    info_line_ = attr_info(0);
}

void RoleCreate::_ready() {
    add_to_group(groups::SELECT_ID::group);
    change_sprite(0);
    role_array_ = shell::find_save(shell_.g);
    // The list is read once and given to each tile with a zero-based position, while the tiles
    // themselves were built with numbers 1 to 8.
    for (int k = 0; k < 8; ++k) tiles_[k]->addData(role_array_, k);
    json acc = shell_.g.taptap->get_current_account();
    // The account name passes through set_name, so it is cut to the same length as a typed one.
    if (acc.is_object() && !acc.empty() && acc.contains("name") && acc["name"].is_string())
        set_name(acc["name"].get<std::string>());
}

std::string RoleCreate::attr_label(int i) const { return std::string(kAttrLabel[i]) + std::to_string(attr_array_[i]); }

void RoleCreate::press_left() {
    if (select_id_ > 0) shell_.g.broadcast(groups::SELECT_ID::change_sprite, {int64_t(select_id_ - 1)});
}

void RoleCreate::press_right() {
    if (select_id_ < 7) shell_.g.broadcast(groups::SELECT_ID::change_sprite, {int64_t(select_id_ + 1)});
}

// Switching job discards points already spent: the attributes return to the new job's base and all
// kPoints are free again. Without this, press_minus would compare the old job's values with the
// new job's base.
void RoleCreate::change_sprite(int job) {
    if (job < 0 || job > 7) return;
    select_id_ = job;
    attr_array_ = jobs()[job].base;
    base_attr_ = kPoints;
    choose_index_ = 0;
}

void RoleCreate::press_attr(int i) {
    if (i < 0 || i > 9) return;
    choose_index_ = i;
    info_line_ = attr_info(i);
}

void RoleCreate::press_plus() {
    if (base_attr_ <= 0) return;
    ++attr_array_[choose_index_];
    --base_attr_;
}

// A point can be taken back only down to the job's base, so just the points spent here return. For
// 黑袍 strength (base 3), 4 drops to 3, but at 3 the test 2 < 3 stops it.
void RoleCreate::press_minus() {
    if (attr_array_[choose_index_] - 1 < jobs()[select_id_].base[choose_index_]) return;
    --attr_array_[choose_index_];
    ++base_attr_;
}

void RoleCreate::press_mode_box(int mode) {
    if (mode < 1 || mode > 3) return;
    mode_ = mode;
    shell_.g.role->is_need_show = mode > 1;
    mode_overlay_ = false;
}

void RoleCreate::set_name(const std::string& typed) {
    name_ = utf8_chars(typed) > kMaxNameChars ? utf8_prefix(typed, kMaxNameChars) : typed;
}

void RoleCreate::press_tile(int k) {
    if (k >= 1 && k <= 8) slot_counter_ = std::to_string(k) + "号";
}

// The checks run from cheap to final, and each failure leaves the screen usable for another try.
// leaving_ is set only after the hero is written, so a further press cannot create a second one.
bool RoleCreate::press_create() {
    if (leaving_) return false;
    if (name_.empty()) {
        shell_.g.toast("请输入名称");
        return false;
    }
    if (base_attr_ > 0) {
        shell_.g.toast("请分配完初始属性点");
        return false;
    }
    if (role_array_.size() >= 8) {
        shell_.g.toast("存档已满，请先删除其他存档");
        return false;
    }
    if (!role_create()) {
        shell_.g.toast("创建角色失败：存档无法写入，请检查存储空间后重试");
        return false;
    }
    leaving_ = true;
    shell_.change_to<Loading>(false);
    return true;
}

bool RoleCreate::role_create() {
    game::Game& g = shell_.g;
    // A stored piece and its body carry one identifier: the starter weapon is piece 1, worn in
    // the weapon slot of the first set.
    json body = shell::starter_weapon(mode_);
    body["id"] = 1;
    // Two heroes never share a folder: the identifier is redrawn while one has it.
    int64_t id = g.role->draw_new_role_id();
    json attrs = json::array();
    for (int v : attr_array_) attrs.push_back(v);
    json role = RoleDataBase::new_role_record(id, shell::device_id(g), name_, select_id_, attrs, mode_);
    // press_create refuses while points remain, so the value stored through it is 0.
    role["attr_count"] = base_attr_;
    json map = MapDataBase::new_map_record(id);
    // The previous role is copied before the switch, because the failure branch below needs it to
    // undo set_current_role.
    const json previous_role = shell::current_role(g);
    shell::set_current_role(g, id);
    // The body already has its id here, so both copies, last_equ and local_equ, carry id 1 like
    // the entry itself.
    json equ_entry = json{{"id", 1},
                          {"last_equ", body},
                          {"local_equ", body},
                          {"type", shell::equipment_slot(body)},
                          {"on_body", true},
                          {"lock", false},
                          {"qh", 0}};
    // Starts from the table's default record and stamps the hero's id on it, so the equipment, ys
    // and bag tables belong to the same hero as the role record.
    auto new_table = [id](const char* table) {
        json t = savetables::new_record(*savetables::find(table));
        t["role_id"] = id;
        return t;
    };
    json equ = new_table("equ_table");
    equ["equ_array"].push_back(std::move(equ_entry));
    json hq = new_table("ys_table");
    json bag = new_table("bag_table");

    // All tables or none: a creation cut short leaves no half-written hero to be listed.
    if (!shell::create_hero_tables(g, id, {{"role_table", role}, {"equ_table", equ}, {"map_table", map},
                                           {"bag_table", bag}, {"ys_table", hq}})) {
        shell::restore_current_role(g, previous_role);
        return false;
    }
    created_id_ = id;
    return true;
}

namespace shell {
// Modes 2 and 3 share one weapon; mode 1 has its own.
json starter_weapon(int mode) { return mode > 1 ? EquUtils::smp_equ_2() : EquUtils::smp_equ(); }
int equipment_slot(const json& body) {
    // A type that maps to no slot gives slot 0.
    return EquUtils::get_database_type(util::str(body, "type")).value_or(0);
}
}  // namespace shell
