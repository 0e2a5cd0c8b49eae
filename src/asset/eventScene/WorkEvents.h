#pragma once
// Timed work events of the event cards: five seconds of work whose rewards pile up while the
// player watches. DoingEventScene serves "打工赚钱" (currency pools paid at the end) and "历练"
// (experience paid at once); MiningEventScene serves "野外开采" (four material pools). Both sit in
// the event dialog and close it when the work is over; a skip pays the rest of the work at once.
#include <string>
#include <vector>

#include "asset/login/Shell.h"
#include "util/Json.h"

namespace events {

using json = util::json;

// x0 plus a whole number drawn from 0 to x1 - 1 (x1 is a span, not a maximum).
double draw_over(plat::Random& rng, const json& pair);

// One reward pool: granted at the end, listed in the goods popup.
struct Pool {
    std::string name, img;
    double num = 0;
};

class DoingEventScene : public eng::Screen {
public:
    static constexpr double kSeconds = 5;
    // Frames a second of the work animation; a skip pays this / 5 rewards per second left but one.
    static constexpr double kAnimFps = 10;
    static constexpr const char* kTrainingOver = "历练结束！！！";

    explicit DoingEventScene(game::Game& g);
    void _ready() override;
    void _process(double dt) override;

    void reload(const json& card);
    bool working() const { return util::str(card_, "card_name") == "打工赚钱"; }
    const std::string& title() const { return title_; }
    int time() const { return time_; }
    std::string time_text() const { return "还剩时间：" + std::to_string(time_) + "s"; }
    double progress() const { return progress_; }
    const std::vector<Pool>& pools() const { return pools_; }
    const std::vector<std::string>& floats() const { return floats_; }  // every floating text shown
    bool granted() const { return state_ != kRunning; }
    bool ended() const { return state_ == kEnded; }

    void press_skip();
    void goodeHide();
    void _gui() override;

private:
    enum State { kRunning, kGranted, kEnded };
    void pay();
    void tick();
    void grant();
    void end();
    void floating(const std::string& text);

    game::Game& g_;
    json card_ = json::object();
    std::string title_;
    int time_ = static_cast<int>(kSeconds);
    double progress_ = 0;
    bool working_anim_ = true;
    eng::TimerId timer_ = 0;
    State state_ = kRunning;
    std::vector<Pool> pools_;
    std::vector<std::string> floats_;
};

class MiningEventScene : public eng::Screen {
public:
    static constexpr double kSeconds = 5;
    static constexpr int kCycleFrames = 10;  // frames of one dig of the work animation
    static constexpr double kCloseAfter = 3;

    explicit MiningEventScene(game::Game& g);
    void _ready() override;
    void _process(double dt) override;

    // 11 + the speed term of the hero's combat speed S.
    static double frame_rate(double speed);
    void reload(const json& card);
    double fps() const { return fps_; }
    int time() const { return time_; }
    std::string time_text() const { return "还剩时间：" + std::to_string(time_) + "s"; }
    double progress() const { return progress_; }
    double progress_max() const { return progress_max_; }
    double do_work_count() const { return do_work_count_; }
    const std::vector<Pool>& pools() const { return pools_; }
    const std::vector<std::string>& floats() const { return floats_; }
    bool animating() const { return anim_on_; }
    bool granted() const { return granted_; }

    void dig();
    void press_skip();
    void goodeHide();
    void _gui() override;

private:
    void tick();
    void grant();
    void close_dialog();
    void floating(const std::string& text);
    double dig_amount();

    game::Game& g_;
    json card_ = json::object();
    int time_ = static_cast<int>(kSeconds);
    double fps_ = 11;
    double frames_ = 0;  // animation frames run into the current dig
    bool anim_on_ = false;
    double progress_ = 0, progress_max_ = 0;
    double do_work_count_ = 0;
    eng::TimerId timer_ = 0;
    bool granted_ = false;
    bool closed_ = false;
    std::vector<Pool> pools_;
    std::vector<std::string> floats_;
};

}  // namespace events
