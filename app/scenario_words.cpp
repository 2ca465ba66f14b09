/*
 * Splits a console line into words and converts between text and numbers. The splitter is one pass
 * over the characters, its nested loops sharing a single index, so quoting is handled per
 * character and not per word. The number readers accept a string only when the C conversion stops
 * at its terminator, which rejects trailing text.
 */
#include "app/scenario_words.hpp"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace app {

bool split_words(const std::string& line, std::vector<ScenarioWord>& out, std::string& error) {
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        // A "#" is tested only here, where a word would start, so `a#b` stays one word.
        if (i >= line.size() || line[i] == '#') break;
        ScenarioWord w;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) {
            // Quotes can open in mid-word: `a"b c"d` becomes the single word `ab cd`, marked
            // quoted as a whole. An empty pair still yields a word, with empty text.
            if (line[i] == '"') {
                w.quoted = true;
                ++i;
                bool closed = false;
                while (i < line.size()) {
                    if (line[i] == '\\' && i + 1 < line.size()) {
                        w.text += line[i + 1];
                        i += 2;
                    } else if (line[i] == '"') {
                        closed = true;
                        ++i;
                        break;
                    } else {
                        w.text += line[i++];
                    }
                }
                if (!closed) {
                    error = "unterminated quoted text";
                    return false;
                }
            } else {
                w.text += line[i++];
            }
        }
        out.push_back(std::move(w));
    }
    return true;
}

bool parse_number(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // The finite check turns away "inf" and "nan", which strtod reads, and overflow such as 1e999.
    return end && *end == '\0' && std::isfinite(out);
}

bool parse_int(const std::string& s, long long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtoll(s.c_str(), &end, 10);
    return end && *end == '\0';
}

std::string format_number(double v) {
    // The bound keeps the cast within long long. NaN fails both comparisons and falls through to
    // snprintf.
    if (std::fabs(v) < 1e15 && v == std::floor(v)) return std::to_string(static_cast<long long>(v));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.7g", v);
    return buf;
}

}  // namespace app
