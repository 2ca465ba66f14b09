#pragma once
// UI components as scene data. Their state is what the headless mode, the console and tests read;
// the front end lays them out and draws them.
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"

namespace engine {

class text_label : public Component {
  public:
    std::string text;
    const std::string& get_text() const { return text; }
    void set_text(std::string t) { text = std::move(t); }
};

class image : public Component {
  public:
    AssetRef sprite;
    float fill_amount = 1.0f;
    void set_fill_amount(float f) { fill_amount = f < 0 ? 0 : (f > 1 ? 1 : f); }
};

class slider : public Component {
  public:
    float value = 0.0f;
    float min = 0.0f;
    float max = 1.0f;
    // The value is kept inside [min, max], as a slider control does.
    void set_value(float v);
};

class scrollbar : public Component {
  public:
    float value = 0.0f;
    void set_value(float v) { value = v < 0 ? 0 : (v > 1 ? 1 : v); }
};

class opacity_group : public Component {
  public:
    float alpha = 1.0f;
    void set_alpha(float a) { alpha = a; }
};

class button : public Component {
  public:
    Event on_click;
    bool interactable = true;
    // A press: the bindings run in order, as a tap on the button would.
    void click();
};

void register_ui_components();

}  // namespace engine
