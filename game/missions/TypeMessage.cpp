#include "game/missions/TypeMessage.hpp"

#include "engine/core/registrar.hpp"

namespace game {

const TypeMessage::Dialogue* TypeMessage::record(int index) {
    if (index >= 0 && static_cast<std::size_t>(index) < dialogues.size()) return &dialogues[index];
    world().log().error(game_object().name() + ": TypeMessage has no dialogue " + std::to_string(index));
    return nullptr;
}

void TypeMessage::typeMsg(int index) {
    if (const Dialogue* d = record(index)) start_routine(TypeText(*d));
}

void TypeMessage::MyAnimationEventHandler(engine::AnimationEvent animationEvent) {
    if (const Dialogue* d = record(animationEvent.int_parameter)) start_routine(TypeText(*d));
}

engine::Routine TypeMessage::TypeText(Dialogue dialog) {
    typed_.clear(txtMessage.get());
    if (auto* label = txtTalkerName.get()) label->set_text(dialog.name);
    if (auto* portrait = imgTalker.get()) portrait->sprite = dialog.img;
    const std::u16string units = utf8_to_utf16(dialog.dialog);
    for (char16_t unit : units) {
        typed_.append(txtMessage.get(), std::u16string_view(&unit, 1));
        // A pause of 0 still waits for the next frame.
        if (letterPause > 0)
            co_await engine::wait_seconds(letterPause);
        else
            co_await engine::next_frame();
    }
}

void register_TypeMessage() {
    engine::register_record<TypeMessage::Dialogue>("Dialogue").HC_FIELD(dialog).HC_FIELD(img).HC_FIELD(name);
    engine::register_component<TypeMessage>("TypeMessage")
        .HC_FIELD(txtMessage)
        .HC_FIELD(txtTalkerName)
        .HC_FIELD(imgTalker)
        .HC_FIELD(dialogues)
        .HC_FIELD(letterPause)
        .HC_FIELD(isPlay)
        .HC_OP(typeMsg)
        .HC_OP(MyAnimationEventHandler);
}

}  // namespace game
