#pragma once
// The walking world behind the battlefield: eight parallax layers whose pictures follow the map and
// which drift or scroll, most of them only while the hero walks.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "asset/script/moster/BattleEnv.h"
#include "engine/Canvas.h"
#include "engine/Node.h"

// One parallax layer with one picture, repeated across the screen. Only the cells of the picture
// that hold pixels are drawn, and nothing under what hides them: the layers above that cover some
// rows whole, and this frame's opaque windows.
class BgLayer : public eng::Node2D {
public:
    explicit BgLayer(std::string name) : eng::Node2D(std::move(name)) {}
    std::string texture;      // empty: the layer stays empty
    double scroll = 0;        // horizontal scroll offset in pixels
    double motion_scale = 1;  // parallax factor of the scene
    bool drawn_by_background = false;  // the background draws its layers together
    void _draw() override;
    // Draws the layer but for what lies wholly inside one of `hidden` (screen rectangles).
    void draw_visible(const std::vector<eng::Rect2>& hidden);
    // Rows [from, to) of the screen (or of an output `out_h` px tall) that this layer covers whole
    // for any scroll, merged and in order (the rows of its picture whose pixels are all opaque);
    // empty without a loaded picture.
    std::vector<std::pair<double, double>> opaque_bands(double out_h = 0) const;

private:
    friend class MainBackground;
    // Where the first repeat, `tw` px wide, starts (<= 0).
    double offset(double tw) const;
    // The parts to draw of a picture with coverage, repeated across the screen and fitted to its
    // height, on an output `out_h` px tall (rows scaled to it, columns the screen's), less what lies
    // under one of `hidden` (output rectangles) over a whole row: put(at, size, uv0, uv1, opaque).
    template <class Put>
    void parts(const eng::TextureInfo& info, eng::Vec2 screen, double out_h, const std::vector<eng::Rect2>& hidden,
               Put&& put) const;
};

class MainBackground : public eng::Node2D {
public:
    explicit MainBackground(BattleEnv& env);
    void _ready() override;
    void _process(double dt) override;
    // The layers, back to front, once this frame's windows are placed.
    void _draw() override;

    void changeBackGround(int lv);
    // Pictures of a layer set, back to front (bg, ly1..ly6); "" for none.
    static std::array<std::string, 7> layer_set(int id);
    // Scroll rate of layer i (0 pg_bg .. 6 pg_sky_6) for a set id and whether the hero walks.
    static double rate(int map_id, int layer, bool walking, double sky_speed = 15);

    static constexpr const char* kGround = "textrue/background/2_game_background/layers/6.png";
    int map_id = 0;
    double sky_speed = 15;
    std::array<BgLayer*, 8> layers{};  // pg_bg, pg_sky_1..6, pg_land

private:
    // Draws the layers through one offscreen picture; false where that cannot stand for them.
    bool draw_composed(eng::Canvas& c);
    BattleEnv& env_;
    const eng::Canvas* composed_canvas_ = nullptr;
    std::vector<double> composed_key_;  // what the offscreen picture shows
};
