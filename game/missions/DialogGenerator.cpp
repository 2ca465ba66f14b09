/*
 * Types a list of lines into one label as a routine, one UTF-16 unit at a time. Enabling the
 * component clears the label and starts the routine, and every line is then appended after the one
 * before without clearing between them.
 */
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
            // Each unit gets its own pair of colour tags, so the label holds complete markup after
            // every step instead of an open tag.
            if (line.changeColor)
                typed_.append(textComp.get(), open + unit + close);
            else
                typed_.append(textComp.get(), std::u16string_view(&unit, 1));
            // The frame wait comes on top of the pause, so even a letterPause of 0 types at most
            // one unit per frame.
            co_await engine::next_frame();
            co_await engine::wait_seconds(letterPause);
        }
        co_await engine::wait_seconds(line.delay);
    }
}

void register_DialogGenerator() {
    engine::register_record<DialogGenerator::Dialgues>("Dialgues")
        .HC_FIELD(message)
        .HC_FIELD(delay)
        .HC_FIELD(changeColor);
    engine::register_component<DialogGenerator>("DialogGenerator")
        .HC_FIELD(letterPause)
        .HC_FIELD(typeSound1)
        .HC_FIELD(typeSound2)
        .HC_FIELD(message)
        .HC_FIELD(textComp)
        .HC_FIELD(once)
        .HC_OP(TypeText);
}

}  // namespace game
