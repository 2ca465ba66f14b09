#include "game/missions/TypeMessage.hpp"

#include "engine/core/registrar.hpp"

namespace game {

namespace {
// A letter due within this much of the frame's time is typed in that frame (the world's own
// tolerance for a finished wait).
constexpr double kDueSlack = 1e-6;
}  // namespace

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
    // Each letter is due a pause after the one before. A frame longer than the pause (a slow frame
    // rate) types every letter that has come due, so a line takes the same game time at any frame
    // rate and the next line of a cut scene never starts while this one still types.
    double due = world().time().time();
    for (char16_t unit : units) {
        typed_.append(txtMessage.get(), std::u16string_view(&unit, 1));
        // A pause of 0 still waits for the next frame.
        if (letterPause <= 0) {
            co_await engine::next_frame();
            continue;
        }
        due += letterPause;
        const double now = world().time().time();
        if (due > now + kDueSlack) co_await engine::wait_seconds(due - now);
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
