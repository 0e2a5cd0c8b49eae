#pragma once
// The building dialogs of the camp: texts, workers and upgrades of one building each. They are
// children of the camp screen and change the camp record through the camp store.
#include <string>
#include <vector>

#include "engine/Screen.h"
#include "util/Json.h"

class CampSence;
class Synthesis;

class BuildDialog : public eng::Screen {
public:
    static constexpr const char* kMaxLevel = "已经达到建筑等级上限";
    static constexpr const char* kNoMaterial = "材料不足，无法升级";
    static constexpr const char* kNoWorker = "工人不足!";
    static constexpr const char* kWorkersFull = "已经达到工人上限，请升级建筑!";

    BuildDialog(CampSence& camp, std::string node_name, std::string building);

    void _ready() override { reload(); }
    void _gui() override;

    const std::string& building_name() const { return building_; }
    // The dialog's lines, top to bottom, and the cost line.
    const std::vector<std::string>& lines() const { return lines_; }
    const std::string& cost_text() const { return cost_text_; }
    bool has_workers() const;  // the mine and the three works assign and release workers

    void reload();
    void press_upgrade();
    void press_add_worker();
    void press_remove_worker();
    void press_backdrop() { queue_free(); }

protected:
    const util::json* record() const;    // the building's record, or nullptr
    virtual void fill(const util::json& b) = 0;
    virtual void draw_extra() {}
    std::string stone_wood_iron_cost(const util::json& b) const;

    CampSence& camp_;
    std::string building_;
    std::vector<std::string> lines_;
    std::string cost_text_;
};

class BuildMain : public BuildDialog {
public:
    explicit BuildMain(CampSence& camp) : BuildDialog(camp, "BuildMain", "主城") {}

protected:
    void fill(const util::json& b) override;
};

class BuildMine : public BuildDialog {
public:
    explicit BuildMine(CampSence& camp) : BuildDialog(camp, "BuildMine", "矿洞") {}

protected:
    void fill(const util::json& b) override;
};

// The iron smelter, the gold smelter and the lumber mill, told apart by the name set with setData.
class BuildMetal : public BuildDialog {
public:
    explicit BuildMetal(CampSence& camp) : BuildDialog(camp, "BuildMetal", "炼铁厂") {}
    void setData(const std::string& building, const util::json& unused);

protected:
    void fill(const util::json& b) override;
};

class BuildPark : public BuildDialog {
public:
    explicit BuildPark(CampSence& camp) : BuildDialog(camp, "BuildPark", "花园") {}

protected:
    void fill(const util::json& b) override;
};

// The forge workshop, with the crystal synthesis panel and the soul-artifact exchange.
class BuildWork : public BuildDialog {
public:
    explicit BuildWork(CampSence& camp);
    void _ready() override;
    void press_synthesis();   // shows the synthesis panel
    void press_hq_convert();  // opens the soul-artifact exchange as a child
    Synthesis* synthesis() const { return synthesis_; }

protected:
    void fill(const util::json& b) override;
    void draw_extra() override;

private:
    Synthesis* synthesis_ = nullptr;
};
