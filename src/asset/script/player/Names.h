/*
 * Gathers the text keys that fight code looks up, so that the spelling of each stands in one place
 * and a test passes an id instead of a string. Callers reach the set through names() and ask the
 * hit data's books or talents whether an id is present. The text is the key itself: changing a
 * character makes a different name.
 */
#pragma once
// Book skills, talents and skills that fight code tests by name, interned once so that a test is
// one flag lookup.
#include "util/AttrTypes.h"

namespace hero {

struct Names {
    using Id = attrs::NameId;
    // Legend book.
    Id book_brave = attrs::name_id("秘笈勇者");
    Id book_invincible = attrs::name_id("勇者无敌");
    Id book_skill_master = attrs::name_id("技能大师");
    Id book_legend_sword = attrs::name_id("传奇剑技");
    Id book_legend_brave = attrs::name_id("传奇勇者");
    Id book_absolute = attrs::name_id("绝对输出");
    Id book_supreme_mage = attrs::name_id("至尊法师");
    Id book_legend_mage = attrs::name_id("传奇法师");
    Id book_senior_mage = attrs::name_id("资深法师");
    // Player tests this at battle start: with it, job 1 skips the idle stance and throws bolts
    // from "skill_4".
    Id book_ranged = attrs::name_id("当我不会远程？");
    // Tested before book_shield in an else-if chain, so a hero with both gets only the stronger
    // shield.
    Id book_strong_shield = attrs::name_id("强化魔盾");
    Id book_shield = attrs::name_id("魔盾");
    Id book_lord = attrs::name_id("教主");
    // Adds up with book_lord: both bonuses are taken from the attack before any book changed it.
    Id book_pope = attrs::name_id("教皇");
    Id book_archer_soul = attrs::name_id("射手之魂");
    Id book_magic_end = attrs::name_id("魔法终结者");
    Id book_star_burst = attrs::name_id("星爆气流斩");
    Id book_legend_double = attrs::name_id("传奇二连击");
    Id book_perfect_double = attrs::name_id("完美二连击");
    Id book_sky_fall = attrs::name_id("天崩地裂");
    Id book_strong_cleave = attrs::name_id("强化重劈");
    Id book_broken_spear = attrs::name_id("破碎之枪");
    Id book_shatter_sword = attrs::name_id("碎甲之剑");
    Id book_strong_break = attrs::name_id("强力破甲");
    // Talents applied by name.
    Id talent_mage_sword = attrs::name_id("魔剑士");
    Id talent_last_stand = attrs::name_id("背水一战");
    // Generic skills.
    Id sk_speed = attrs::name_id("攻速提升");
    Id sk_speed_all = attrs::name_id("极速突破");
    Id sk_damage = attrs::name_id("伤害突破");
    Id sk_slow = attrs::name_id("缓速打击");
    Id sk_true_sword = attrs::name_id("真实之剑");
    Id sk_tornado = attrs::name_id("魔能龙卷");
    Id sk_heal = attrs::name_id("回复");
    Id sk_backstab = attrs::name_id("背刺");
    Id sk_armor = attrs::name_id("护甲增强");
    // Brave skills.
    Id sk_double = attrs::name_id("二连击");
    Id sk_cleave = attrs::name_id("勇者重劈");
    Id sk_slash = attrs::name_id("斩击");
    Id sk_break = attrs::name_id("破甲之刃");
};

}  // namespace hero
