#pragma once
// Reading a console line: its words, and the numbers written in them.
#include <string>
#include <vector>

namespace app {

// One word of a console line. A word written in double quotes keeps its spaces and stays text even
// when it reads as a number: `expect pref-string:k == "12"` compares text, `set ... "5"` sets a
// string.
struct ScenarioWord {
    std::string text;  // the quotes and escapes removed
    bool quoted = false;
};

// Splits a line into words at spaces, up to a "#" that starts a word (a comment). Inside double
// quotes a backslash keeps the next character. False with an error text for an unclosed quote.
bool split_words(const std::string& line, std::vector<ScenarioWord>& out, std::string& error);

// A whole number in decimal, nothing after it.
bool parse_int(const std::string& s, long long& out);
// A finite number, nothing after it.
bool parse_number(const std::string& s, double& out);
// A number as the console prints it: whole numbers without a fraction, others to 7 digits.
std::string format_number(double v);

}  // namespace app
