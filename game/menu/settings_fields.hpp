#pragma once
// The graphics, frame-rate and sound settings fields that the main menu and a level's session
// controller both carry, under the names their scenes use. Their registration, with the settings
// handlers both components have, is in settings_registration.hpp.
#include "engine/core/handle.hpp"

namespace game::settings {

struct Fields {
    bool bloom = false;
    engine::ObjectRef bloombutton;
    bool antialising = false;
    engine::ObjectRef antialisingbutton;
    bool screenSpaceReflection = false;
    engine::ObjectRef screenSpaceReflectionbutton;
    bool AmbientOclusion = false;
    engine::ObjectRef AmbientOclusionbutton;
    bool motionBlur = false;
    engine::ObjectRef motionBlurbutton;
    bool vignette = false;
    engine::ObjectRef vignettebutton;
    engine::ObjectRef low;
    engine::ObjectRef medium;
    engine::ObjectRef high;
    engine::ObjectRef highFps;
    engine::ObjectRef LowFps;
    engine::ObjectRef SoundOnn;
    engine::ObjectRef SoundOfff;
};

}  // namespace game::settings
