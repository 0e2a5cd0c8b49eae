#include "asset/login/Loading.h"

#include "asset/login/Login.h"
#include "asset/main/MainScene.h"

Loading::Loading(shell::Shell& s) : eng::Screen("Loading"), shell_(s) {}
Loading::~Loading() = default;

void Loading::_ready() {
    main_ = std::make_unique<MainScene>(shell_);
    stages_ = main_->stage_count();
    bar_max_ = stages_ - 1;
    working_ = true;
}

void Loading::_process(double) {
    if (!working_) return;
    int s = main_->stages_done();
    if (!main_->load_next_stage()) {
        // A table that cannot be read: the hero is not opened (and so never saved over).
        working_ = false;
        failed_ = true;
        shell_.g.toast(main_->failure());
        shell_.change_to<Login>(false);
        return;
    }
    bar_value_ = stages_ > 0 ? s % stages_ : 0;
    if (main_->loaded()) {
        working_ = false;
        shell_.change_scene(std::move(main_), false);
    }
}
