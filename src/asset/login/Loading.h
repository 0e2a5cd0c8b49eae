#pragma once
// Between choosing a hero and the main scene: builds the main scene one stage a frame behind a
// progress bar, then switches to it.
#include <memory>
#include <string>

#include "asset/login/Shell.h"

class MainScene;

class Loading : public eng::Screen {
public:
    explicit Loading(shell::Shell& s);
    ~Loading() override;
    void _ready() override;
    void _process(double dt) override;
    void _gui() override;

    int bar_max() const { return bar_max_; }
    int bar_value() const { return bar_value_; }
    bool failed() const { return failed_; }

private:
    shell::Shell& shell_;
    std::unique_ptr<MainScene> main_;
    int stages_ = 0;
    int bar_max_ = 0;
    int bar_value_ = 0;
    bool working_ = false;
    bool failed_ = false;
};
