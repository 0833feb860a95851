#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

class TF_Grupo_Icms_Item;

// The item editor is put together from units: the shell (header, panels, the tab area and the
// "Geral" tab) and one unit per group of special tabs. A unit builds the controls of its pages
// and adds numbered steps to the show handler; the steps of one number run in the order the
// units are listed. A tab built later adds its unit to itemEditorUnits() without touching the
// others.
namespace icms::item {

class ShowPlan {
public:
    void add(int step, std::function<void()> action);
    void run() const;
    int count() const;

private:
    std::map<int, std::vector<std::function<void()>>> steps_;
};

class Unit {
public:
    virtual ~Unit() = default;
    virtual void build(TF_Grupo_Icms_Item& editor) = 0;
    virtual void plan(TF_Grupo_Icms_Item& editor, ShowPlan& plan) = 0;
};

using UnitFactory = std::function<std::unique_ptr<Unit>()>;

// The units after the shell, in the order of their tabs.
std::vector<UnitFactory> itemEditorUnits();

} // namespace icms::item
