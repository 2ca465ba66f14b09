#pragma once
#include <string>

namespace game {

// "time " + minutes (at least two digits) + ":" + seconds (two digits), the seconds rounded half
// to even, a rounded 60 carried into the minutes.
std::string clock_text(float totalSeconds);

// The "00" number format: at least two digits, a minus sign in front of them.
std::string two_digits(long long v);

}  // namespace game
