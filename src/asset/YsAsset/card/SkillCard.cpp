/*
 * Deals element skills into a hand of four cards and casts them by tap or by timer. loadSkill
 * fills the hand and starts the refill timer; each refill draws a random learned skill for the
 * first empty card. A cast broadcasts the skill and empties its card, which makes room for the
 * next refill. closeSkill stops both timers and drops the cards.
 */
#include "asset/YsAsset/card/SkillCard.h"

#include <algorithm>
#include <iterator>

#include "asset/YsAsset/Groups.h"
#include "asset/YsAsset/YsDataBase.h"
#include "engine/AnimationPlayer.h"
#include "game/Game.h"

using util::json;

card_skill_info::card_skill_info() : eng::Node2D("card_skill_info") {
    bind(groups::ys_skill_info::clear, [this](const eng::Args&) { queue_free(); });
}

// ---- one card -----------------------------------------------------------------------------------

SkillCard::SkillCard(game::Game& g, YsDataBase& ys) : eng::Node2D("SkillCard"), g_(g), ys_(ys) {}

void SkillCard::_ready() {
    anim_ = make_child<eng::AnimationPlayer>();
    anim_->add_animation("show", eng::Animation::scale(0.2, {0.1, 1}, {1, 1}));
    anim_->animation_finished.connect(*this, [this](std::string) {
        // Emptying a card plays the same animation backwards; the record test keeps that from
        // marking the empty card as shown.
        if (record_.is_object()) shown_ = true;
    });
}

void SkillCard::setData(const std::string& name, double lv) {
    const json& cat = ys_.ys_skill;
    // A null record means an empty card. A name missing from the catalogue empties the card just
    // as an empty name does.
    record_ = !name.empty() && cat.is_object() && cat.contains(name) && cat[name].is_object() ? cat[name] : json();
    if (record_.is_object()) {
        name_ = name;
        lv_ = lv;
        shown_ = false;
        if (anim_) anim_->play("show");
    } else {
        name_.clear();
        lv_ = 0;
        shown_ = false;
        if (anim_) anim_->play_backwards("show");
    }
}

std::string SkillCard::info_text(const json& record) {
    std::string info = util::str(record, "info");
    const json& values = record.contains("json_array") && record["json_array"].is_array() ? record["json_array"]
                                                                                           : json::array();
    std::string out;
    size_t next = 0, pos = 0;
    for (size_t at; (at = info.find("{}", pos)) != std::string::npos; pos = at + 2) {
        out += info.substr(pos, at - pos);
        // Placeholders beyond the last value become empty text: "{}/{}" with the single value 20
        // gives "20/".
        out += next < values.size() ? util::number_text(util::num(values[next])) : "";
        ++next;
    }
    return out + info.substr(pos);
}

card_skill_info* SkillCard::tooltip() const { return tip_.as<card_skill_info>(); }

void SkillCard::press() {
    if (!tree()) return;
    tree()->stop_timer(hold_);
    hold_ = tree()->start_timer(*this, kHoldSeconds, [this] {
        // The card may have been cast by the auto timer during the hold, which leaves nothing to
        // describe.
        if (!record_.is_object() || tooltip()) return;
        // Hung on the hand rather than the card, when there is one.
        eng::Node* hand = parent() ? parent() : this;
        auto* tip = hand->make_child<card_skill_info>();
        tip->setData(info_text(record_));
        tip_ = tip->ref();
    });
}

void SkillCard::close_tooltip() {
    if (auto* t = tooltip()) t->queue_free();
    tip_ = eng::NodeRef();
}

void SkillCard::release() {
    if (tree()) tree()->stop_timer(hold_);
    // A hold that reached the tooltip ends by closing it; a shorter press goes on to cast.
    if (tooltip()) return close_tooltip();
    do_skill();
}

void SkillCard::do_skill() {
    // A card still playing its opening animation cannot be cast, by tap or by the auto timer.
    if (!record_.is_object() || !shown_) return;
    // Sent before the card is emptied, because setData clears name_ and lv_.
    g_.broadcast(groups::ys_broad::doSkill, {name_, lv_});
    close_tooltip();
    setData("", 0);
}

// ---- the hand -----------------------------------------------------------------------------------

YsSkillCard::YsSkillCard(game::Game& g, YsDataBase& ys) : eng::Node2D("YsSkillCard"), g_(g), ys_(ys) {}

void YsSkillCard::_ready() {
    anim_ = make_child<eng::AnimationPlayer>();
    anim_->add_animation("skill_show", eng::Animation::fade(0.3, 0, 1));
    anim_->animation_finished.connect(*this, [this](std::string) {
        // Loading a new hand before the fade ends sets cards_[0] again, so the hand stays visible.
        if (!cards_[0]) visible = false;  // closed: hide once the hand has faded
    });
}

double YsSkillCard::refill_period() const {
    const double speed = util::num(ys_.role_in_ys_buff, "ys_skill_speed");
    if (speed <= 0) return kRefill;
    // A speed of 20 gives 5 × 0.8 = 4 s; a speed of 95 would give 0.25 s and is held at 0.5 s.
    return std::max(kShortestRefill, kRefill * (1 - speed / 100));
}

std::string YsSkillCard::draw_skill(double& lv) {
    const json& skills = ys_.role_ys_skill;
    if (!skills.is_object() || skills.empty()) return "";
    auto it = skills.begin();
    // Each learned skill is equally likely, and one already in the hand can be drawn again.
    std::advance(it, g_.platform.random.randi_mod(static_cast<int64_t>(skills.size())));
    lv = util::num(it.value(), "lv");
    return it.key();
}

void YsSkillCard::loadSkill() {
    visible = true;
    if (anim_) anim_->play("skill_show");
    for (size_t i = 0; i < cards_.size(); ++i) {
        if (cards_[i]) cards_[i]->queue_free();
        auto* c = make_child<SkillCard>(g_, ys_);
        c->position = {static_cast<double>(i) * 90, 0};
        cards_[i] = c;
        double lv = 0;
        const std::string name = draw_skill(lv);
        if (!name.empty()) c->setData(name, lv);
    }
    tree()->stop_timer(refill_);
    // The period is fixed here, so a later change of skill speed counts from the next loadSkill.
    refill_ = tree()->start_timer(*this, refill_period(), [this] { refill(); }, {.repeat = true});
    // closeSkill stops the auto timer but leaves the switch on; this starts the timer again.
    if (auto_) set_auto(true);
}

void YsSkillCard::refill() {
    double lv = 0;
    const std::string name = draw_skill(lv);
    if (name.empty()) return;
    for (SkillCard* c : cards_)
        if (c && !c->has_skill()) return c->setData(name, lv);
}

void YsSkillCard::auto_cast() {
    if (!auto_) return;
    for (SkillCard* c : cards_)
        if (c) c->do_skill();
}

void YsSkillCard::set_auto(bool on) {
    auto_ = on;
    // Outside the tree just the switch is stored, and loadSkill starts the timer from it.
    if (!tree()) return;
    tree()->stop_timer(auto_timer_);
    auto_timer_ = 0;
    if (on) auto_timer_ = tree()->start_timer(*this, kAutoSeconds, [this] { auto_cast(); }, {.repeat = true});
}

void YsSkillCard::closeSkill() {
    tree()->stop_timer(refill_);
    tree()->stop_timer(auto_timer_);
    g_.broadcast(groups::ys_skill_info::clear);
    for (SkillCard*& c : cards_) {
        if (c) c->queue_free();
        // Cleared before the fade, because the end of the animation hides the hand only when the
        // first slot is null.
        c = nullptr;
    }
    if (anim_) anim_->play_backwards("skill_show");
}
