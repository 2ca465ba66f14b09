#pragma once
#include <string>

namespace game {

// "time " + minutes (at least two digits) + ":" + seconds (two digits), the seconds rounded half
// to even, a rounded 60 carried into the minutes.
std::string clock_text(float totalSeconds);

}  // namespace game
