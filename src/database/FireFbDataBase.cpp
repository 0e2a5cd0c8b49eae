/*
 * Loads one dungeon list per kind, draws the current dungeon from a list, and serves the fixed
 * tables of set bonuses and set icons. The lists are replaced by each load(), while the current
 * dungeon is a separate copy and survives it. Bonus names, their descriptions and the ranges that
 * get_tz_buff() draws from all rest on the row order of kTzTexts. Random picks go through the
 * game's shared generator.
 */
#include "database/FireFbDataBase.h"

#include <array>

#include "database/StoreSupport.h"
#include "game/Game.h"

using json = util::json;

namespace {

// Pairs a dungeon kind, which becomes the key in fb_data_, with the data file its list is read
// from.
struct KindFile {
    const char* kind;
    const char* file;
};
constexpr KindFile kFiles[] = {
    {"熔岩副本", "database/FireFbDataBase.json"}, {"剑王副本", "database/SwFbDataBase.json"},
    {"火神副本", "database/FkFbDataBase.json"},   {"传奇副本", "database/LegFbDataBase.json"},
    {"天使之怒", "database/AngelFbDataBase.json"},
};

// One set bonus: its name and the texts shown for two, four and six worn pieces.
struct TzText {
    const char* name;
    const char* two;
    const char* four;
    const char* six;
};
// Row order matters, because get_tz_buff() picks by index: rows 0 to 7 are 熔岩套, 8 to 14 剑王套, 15 to
// 22 火神套 and 23 to 32 天使套. A row added or moved among the first 23 shifts those ranges and the cut
// made in tz_array().
const TzText kTzTexts[] = {
    {"熔岩套-恶魔之眼", "普通攻击伤害提升350%", "护甲穿透提升到98%", "技能伤害提升350%"},
    {"熔岩套-邪能", "造成的魔力伤害加成250%", "战斗开始获得【护盾】，数值为魔力的250%", "【护盾】效果提升600%"},
    {"熔岩套-不死之身", "受到的最大伤害不超过血量的75%", "受到的最大伤害不超过血量的56%", "受到的最大伤害不超过血量的41%"},
    {"熔岩套-暴虐者", "暴击伤害提升150%", "暴击伤害提升250%", "暴击伤害提升350%"},
    {"熔岩套-秘能大师", "攻击附带魔力提升250%", "魔力值提高30%", "魔力伤害暴击提升200%"},
    {"熔岩套-勇者庇护", "每次受到的伤害减少2000点", "每次受到的伤害减少7000点", "战斗开始提高生命，防御，攻击10%"},
    {"熔岩套-射手之魂", "普通攻击伤害提升200%", "提高3000点敏捷", "弓手状态普攻减少目标移 速20%"},
    {"熔岩套-血之铠甲", "提高体质2000点", "提高生命值25%", "提高防御力25%"},
    {"剑王套-剑心", "提高体质3000点", "提高敏捷5000点", "提高力量8000点"},
    {"剑王套-火焰之力", "提高攻击25%", "提高物理伤害增伤率10%", "护甲穿透提高至99.5%"},
    {"剑王套-魔剑", "提高魔力35%", "提高魔力伤害增伤率15%", "提高攻击附带魔力300%"},
    {"剑王套-毁灭者", "战斗开始提高15%攻防属性和100%的真实伤害", "战斗开始提高50%的速度", "造成真实伤害提高100%"},
    {"剑王套-防御者", "提高生命30%", "提高护甲30%", "女武神【反击风暴】伤害提高300%"},
    {"剑王套-剑王随从", "提高魔力25%", "提高智力5000点", "水元素【弓手】数量+1"},
    {"剑王套-无心者", "提高暴击伤害300%", "提高普攻伤害300%", "普通攻击直接无视敌方50%的护甲"},
    {"火神套-火冠", "使你的物理增伤与法术增伤提高70%", "开局提高全攻防属性25%",
     "当存在护盾时，护盾受到伤害减少90%，剩余10%的伤害会溅射到生命值上"},
    {"火神套-法皇", "每1点法力可以抵消1000点伤害，直到法力值耗尽(护盾无效)", "每1点法力值便提高0.1%的技能伤害",
     "每1点精神提高生命100点，魔力50点，防御25点"},
    {"火神套-目中无神", "开局使敌方护甲，生命，攻击下降15%", "开局闪避提高至90%，持续3秒", "开局提高自身35%的伤害免疫"},
    {"火神套-阳炎", "开局偷取敌方速度15%", "本回合每次攻击都会提高100点攻击", "开局摧毁敌方25%的护甲值"},
    {"火神套-燃烧者", "获得200%的技能伤害加成", "普攻附带敌方当前生命1%的伤害",
     "战斗开始每0.1秒燃烧敌方相当于自身血量的真实伤害"},
    {"火神套-极速者", "速度提高15%", "敏捷提高5000点%", "每1点速度提高5点攻击"},
    {"火神套-破坏者", "普攻伤害提高150%", "普攻伤害提高250%", "普攻伤害提高350%（可累加）"},
    {"火神套-火焰神格", "战斗开始提高15%的攻防属性", "战斗开始获得攻击力75%的魔力值",
     "攻击附带魔力提高200%且附带伤害无视敌方35%的护甲"},
    {"天使套-圣裁之翼", "提高35%的物理增伤与魔力增伤", "提高25%的生命，防御与速度",
     "提高50%的伤害免疫，增加8000点真实伤害，攻击附带魔力提高300%"},
    {"天使套-审判圣痕", "攻击附带最大生命值上限提高至15%", "目标生命高于70%时，对其伤害提高45%", "目标生命低于15%时，直接处决敌人"},
    {"天使套-炽羽祷歌", "战斗开始提高35%攻防属性", "开战3秒内技能伤害提高350%，普攻附带350%攻击附带魔力",
     "开战释放炽羽爆发造成双攻*180%的真实伤害，随后5次攻击附带双攻*500%的真实"},
    {"天使套-圣域壁垒", "提高30%的生命与护甲", "单次受到超过最大生命12%的伤害时，超出部分削减60%",
     "每4秒展开一次圣域，持续1.5秒，期间减伤并反弹真实伤害"},
    {"天使套-启示之眼", "开局使敌方攻击、护甲、速度下降18%", "对目标伤害提高40%", "每2秒施加一次启示，期间暴击会追加120%的魔力追击"},
    {"天使套-终章号令", "生命高于80%时，普攻和技能伤害的最终伤害提高40%",
     "首次跌破50%生命时，伤害免疫提高25%，获得等同于攻击力的真伤", "首次跌破50%生命时，普攻伤害与技能伤害提高250%"},
    {"天使套-圣歌引潮", "释放职业技能后，恢复8%最大生命并获得双攻12%的护盾", "释放职业技能后，3秒内普攻额外附带双攻35%的元素伤害",
     "释放职业技能后，4秒内伤害免疫提高30%，治疗强度提高50%"},
    {"天使套-静海圣墙", "战斗开始获得最大生命55%的护盾", "护盾存在期间，受到的所有伤害降低25%",
     "护盾被打破时恢复10%最大生命，并使敌方攻击降低20%、速度降低35%，持续4秒"},
    {"天使套-辉庭赦令", "释放职业技能后，下一次普攻必定暴击", "这次必暴普攻命中后，恢复5%最大生命，并追加一次220%魔力伤害",
     "这次必暴普攻命中后，额外造成双攻380%的物理伤害"},
    {"天使套-穹光回响", "释放职业技能时，额外追加一次双攻40%的元素伤害", "普攻命中时，额外追加一次双攻25%的元素伤害",
     "触发该额外元素伤害后，3秒内速度提高25000，技能伤害提高280%"},
};

// Icons by set kind, in slot order 武器, 副手, 头盔, 护甲, 鞋子, 饰品.
struct TzIcons {
    const char* kind;
    // Must stay in the order of kSlots in set_tz_img(), which uses the slot's index there as the
    // index here.
    std::array<const char*, 6> img;
};
const TzIcons kTzIcons[] = {
    {"熔岩套装", {"textrue/equ/Gear_01.png", "textrue/equ/Gear_19.png", "textrue/equ/Gear_14.png",
                  "textrue/equ/Gear_15.png", "textrue/equ/Gear_16.png", "textrue/equ/Gear_17.png"}},
    {"剑王套装", {"textrue/equ/Sword/Icon48_no_effect.png", "textrue/equ/Sigil/Icon48.png", "textrue/equ/Helmet/Icon48.png",
                  "textrue/equ/Cuirass/Icon48.png", "textrue/equ/Sabaton/Icon48.png", "textrue/equ/Bracers/Icon48.png"}},
    {"火神套装", {"textrue/equ/Sword/Icon48.png", "textrue/equ/Sigil/Icon44.png", "textrue/equ/Helmet/Icon47.png",
                  "textrue/equ/Cuirass/Icon47.png", "textrue/equ/Sabaton/Icon47.png", "textrue/equ/Bracers/Icon47.png"}},
    {"天使套装", {"textrue/equ/Sword/Icon39.png", "textrue/equ/Sigil/Icon39.png", "textrue/equ/Helmet/Icon39.png",
                  "textrue/equ/Cuirass/Icon39.png", "textrue/equ/Sabaton/Icon39.png", "textrue/equ/Bracers/Icon39.png"}},
    {"传奇套装", {"textrue/equ/Sword/Icon40.png", "textrue/equ/Sigil/Icon46.png", "textrue/equ/Helmet/Icon46.png",
                  "textrue/equ/Cuirass/Icon46.png", "textrue/equ/Sabaton/Icon46.png", "textrue/equ/Bracers/Icon46.png"}},
};

}  // namespace

FireFbDataBase::FireFbDataBase(game::Game& g) : game_(g) { load(); }

void FireFbDataBase::load() {
    // Clearing destroys the old lists, so references obtained from fb_list() must not be held
    // across a load.
    fb_data_.clear();
    for (auto& kf : kFiles) {
        json list = stores::read_game_data(game_, kf.file);
        // Anything but a list is stored as null under its kind, so the key is there after every
        // load and readers need only test is_array().
        fb_data_[kf.kind] = list.is_array() ? list : json(nullptr);
    }
}

const util::json& FireFbDataBase::fb_list(const std::string& kind) const {
    // Gives unknown kinds a null with a lasting address, so a reference can be returned without
    // adding a key to the map.
    static const json none;
    auto it = fb_data_.find(kind);
    return it == fb_data_.end() ? none : it->second;
}

const std::vector<std::string>& FireFbDataBase::fb_kinds() {
    // Built once, in the order of kFiles; walking fb_data_ would give the kinds in the map's
    // sorted order instead.
    static const std::vector<std::string> kinds = [] {
        std::vector<std::string> v;
        for (auto& kf : kFiles) v.push_back(kf.kind);
        return v;
    }();
    return kinds;
}

const std::vector<std::string>& FireFbDataBase::angel_tz_array() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (auto& t : kTzTexts) v.push_back(t.name);
        return v;
    }();
    return names;
}

const std::vector<std::string>& FireFbDataBase::tz_array() {
    // The first 23 rows are the ones drawn by index; the 天使套 rows after them are left out.
    static const std::vector<std::string> names(angel_tz_array().begin(), angel_tz_array().begin() + 23);
    return names;
}

void FireFbDataBase::get_fb(const std::string& kind) {
    const json& list = fb_list(kind);
    // With no list, or an empty one, the previous dungeon stays current and the generator is not
    // asked for a number below zero entries.
    if (!list.is_array() || list.empty()) return;
    now_fb_ = list[size_t(game_.platform.random.randi_mod(int64_t(list.size())))];
}

// Draws a bonus for one set kind by adding a random offset to the first row of its range. For 剑王套装
// an offset of 3 gives row 8 + 3 = 11, 剑王套-毁灭者. The two kinds with a fixed name use up no random
// number, and an unknown kind gives nullopt.
std::optional<std::string> FireFbDataBase::get_tz_buff(const std::string& set_kind) {
    const auto& names = tz_array();
    auto& rnd = game_.platform.random;
    if (set_kind == "熔岩套装") return names[size_t(rnd.randi_mod(8))];
    if (set_kind == "剑王套装") return names[size_t(8 + rnd.randi_mod(7))];
    if (set_kind == "火神套装") return names[size_t(15 + rnd.randi_mod(8))];
    if (set_kind == "天使套装") return std::string("天使圣器");
    if (set_kind == "传奇套装") return std::string("远古传奇套");
    return std::nullopt;
}

// Finds the row whose name matches in full and joins its three texts, one per line with a newline
// after the last. A name without a row gives an empty text; the fixed names 天使圣器 and 远古传奇套 from
// get_tz_buff() are among those.
std::string FireFbDataBase::tz_info(const std::string& bonus) {
    for (auto& t : kTzTexts) {
        if (bonus == t.name) {
            return std::string("套装*2：") + t.two + "\n" + "套装*4：" + t.four + "\n" + "套装*6：" + t.six + "\n";
        }
    }
    return "";
}

// Sets the item's icon from its set kind and its type. A 头盔 of 火神套装 is slot 2 and gets
// Helmet/Icon47.png. An item whose type is not one of the six slots, or whose set kind has no row,
// keeps the image it had.
void FireFbDataBase::set_tz_img(json& body, const json& /*source_id*/, const std::string& set_kind) {
    if (!body.is_object()) return;
    static const char* kSlots[] = {"武器", "副手", "头盔", "护甲", "鞋子", "饰品"};
    const std::string slot = util::str(body, "type");
    for (auto& icons : kTzIcons) {
        if (set_kind != icons.kind) continue;
        for (int i = 0; i < 6; ++i) {
            if (slot == kSlots[i]) body["img"] = icons.img[size_t(i)];
        }
    }
}
