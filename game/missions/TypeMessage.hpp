#pragma once
// A dialogue box: types one dialogue record at a time into its label, with the speaker's name
// and portrait. Typing waits count game time.
#include <string>
#include <vector>

#include "engine/core/arg.hpp"
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/routine.hpp"
#include "engine/ui/ui.hpp"
#include "game/missions/typed_text.hpp"

namespace game {

class TypeMessage : public engine::Component {
  public:
    struct Dialogue {
        std::string dialog;
        engine::AssetRef img;
        std::string name;
    };

    engine::Handle<engine::text_label> txtMessage;
    engine::Handle<engine::text_label> txtTalkerName;
    engine::Handle<engine::image> imgTalker;
    std::vector<Dialogue> dialogues;
    float letterPause = 0;
    bool isPlay = false;

    void typeMsg(int index);
    void MyAnimationEventHandler(engine::AnimationEvent animationEvent);
    engine::Routine TypeText(Dialogue dialog);

  private:
    const Dialogue* record(int index);
    typed_text typed_;
};

void register_TypeMessage();

}  // namespace game
