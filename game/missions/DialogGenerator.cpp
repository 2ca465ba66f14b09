#include "game/missions/DialogGenerator.hpp"

#include "engine/core/registrar.hpp"

namespace game {

void DialogGenerator::on_enable() {
    typed_.clear(textComp.get());
    start_routine(TypeText());
    once = true;
}

engine::Routine DialogGenerator::TypeText() {
    static const std::u16string open = u"<color=yellow>";
    static const std::u16string close = u"</color>";
    // Each line is copied as it starts: the list may be edited while the routine runs.
    for (std::size_t r = 0; r < message.size(); ++r) {
        const Dialgues line = message[r];
        const std::u16string units = utf8_to_utf16(line.message);
        for (char16_t unit : units) {
            if (line.changeColor)
                typed_.append(textComp.get(), open + unit + close);
            else
                typed_.append(textComp.get(), std::u16string_view(&unit, 1));
            co_await engine::next_frame();
            co_await engine::wait_seconds(letterPause);
        }
        co_await engine::wait_seconds(line.delay);
    }
}

void register_DialogGenerator() {
    engine::register_record<DialogGenerator::Dialgues>("Dialgues")
        .field("message", &DialogGenerator::Dialgues::message)
        .field("delay", &DialogGenerator::Dialgues::delay)
        .field("changeColor", &DialogGenerator::Dialgues::changeColor);
    engine::register_component<DialogGenerator>("DialogGenerator")
        .field("letterPause", &DialogGenerator::letterPause)
        .field("typeSound1", &DialogGenerator::typeSound1)
        .field("typeSound2", &DialogGenerator::typeSound2)
        .field("message", &DialogGenerator::message)
        .field("textComp", &DialogGenerator::textComp)
        .field("once", &DialogGenerator::once)
        .op("TypeText", &DialogGenerator::TypeText);
}

}  // namespace game
