/*
 * Turns a recorded run into line-based text and back. The format and append functions build
 * strings for the caller to write; parse_replay splits such a text into tokens and hands each line
 * to Reader, which checks it and fills a ReplayFile, stopping at the first bad line. A record is a
 * keyword and its values separated by spaces, so free text is percent-encoded, bundle bytes are
 * base64 and floating-point values are hexadecimal. Both sides rely on the same token order, so a
 * change to one needs the same change to the other.
 */
#include "app/replay/replay_file.hpp"

#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace app {

namespace {

constexpr std::string_view magic = "herocity-replay";
constexpr int format_version = 1;
// The parser checks these limits before it appends, so a damaged file is refused once a list is
// full. At 60 frames a second, 50,000,000 frames are about 231 hours of play.
constexpr std::size_t max_frames = 50'000'000;
constexpr std::size_t max_actions_per_frame = 100'000;
constexpr std::size_t max_requests = 10'000;
constexpr std::size_t max_states = 1'000'000;

const char* hex_digits = "0123456789abcdef";

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A token back to its text: "-" is the empty text, "%XX" one byte.
bool percent_decode(std::string_view text, std::string& out) {
    out.clear();
    if (text == "-") return true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        // Both digits must lie inside the text: "%4" has i + 2 = 2 and size 2 and is refused,
        // while "%41" has size 3 and gives "A".
        if (i + 2 >= text.size()) return false;
        const int hi = hex_value(text[i + 1]), lo = hex_value(text[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
    }
    return true;
}

const char* b64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64_encode(std::string_view in) {
    std::string out;
    out.reserve((in.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Written as i + 2 < size because size() - 2 would wrap around to a huge number for fewer than
    // two bytes.
    for (; i + 2 < in.size(); i += 3) {
        // Where char is signed, a byte above 127 would be sign-extended over its neighbours' bits
        // without the casts to uint8_t.
        const unsigned v =
            (unsigned(uint8_t(in[i])) << 16) | (unsigned(uint8_t(in[i + 1])) << 8) | uint8_t(in[i + 2]);
        out += b64[(v >> 18) & 63];
        out += b64[(v >> 12) & 63];
        out += b64[(v >> 6) & 63];
        out += b64[v & 63];
    }
    if (i < in.size()) {
        // One or two bytes are left. The missing bits are zero and '=' fills the group, so "M"
        // becomes "TQ==" and "Ma" becomes "TWE=".
        unsigned v = unsigned(uint8_t(in[i])) << 16;
        if (i + 1 < in.size()) v |= unsigned(uint8_t(in[i + 1])) << 8;
        out += b64[(v >> 18) & 63];
        out += b64[(v >> 12) & 63];
        out += i + 1 < in.size() ? b64[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Packs four characters at a time into 24 bits and takes up to three bytes out, one fewer for each
// '='. Spaces and lengths that are no multiple of four are refused. After a failure out may hold
// the bytes of earlier groups.
bool base64_decode(std::string_view in, std::string& out) {
    out.clear();
    if (in.size() % 4 != 0) return false;
    out.reserve(in.size() / 4 * 3);
    for (std::size_t i = 0; i < in.size(); i += 4) {
        unsigned v = 0;
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = in[i + k];
            int d;
            if (c == '=') {
                // Padding only at the very end, and only in the last two places.
                if (i + 4 != in.size() || k < 2) return false;
                ++pad;
                d = 0;
            } else {
                if (pad) return false;
                const char* at = std::strchr(b64, c);
                // strchr also finds the NUL that ends the table, so a NUL in the input needs its
                // own test.
                if (!at || c == '\0') return false;
                d = int(at - b64);
            }
            v = (v << 6) | unsigned(d);
        }
        out += char((v >> 16) & 255);
        if (pad < 2) out += char((v >> 8) & 255);
        if (pad < 1) out += char(v & 255);
    }
    return true;
}

// %a writes the value in hexadecimal without rounding, so strtod gives back the same value and a
// replay steps with the recorded numbers; 0.5 can appear as 0x1p-1.
void append_double(std::string& out, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%a", v);
    out += buf;
}

void append_uint(std::string& out, std::uint64_t v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%" PRIu64, v);
    out += buf;
}

void append_int(std::string& out, long long v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld", v);
    out += buf;
}

// One line split into its tokens.
struct Line {
    // Views into the text given to parse_replay, so they are valid only as long as it is. Strings
    // kept in the ReplayFile are copied out of them.
    std::vector<std::string_view> t;
    std::size_t number = 0;
};

class Reader {
  public:
    Reader(ReplayFile& out, std::string& error) : out_(out), error_(error) {}

    bool fail(std::size_t line, const std::string& why) {
        error_ = "line " + std::to_string(line) + ": " + why;
        return false;
    }

    // strtod needs a terminated string, which a view does not promise, hence the copy: 60
    // characters and the NUL fit into the 64 bytes.
    bool number(std::string_view s, double& v) {
        if (s.empty() || s.size() > 60) return false;
        char buf[64];
        std::memcpy(buf, s.data(), s.size());
        buf[s.size()] = '\0';
        char* end = nullptr;
        errno = 0;
        v = std::strtod(buf, &end);
        // The whole token must be used up, so "1.5x" fails. isfinite refuses "inf" and "nan",
        // which strtod itself accepts.
        return end == buf + s.size() && std::isfinite(v) && errno != ERANGE;
    }
    bool number(std::string_view s, float& v) {
        double d;
        // The range is tested before narrowing, because converting a double beyond the range of
        // float is undefined.
        if (!number(s, d) || std::fabs(d) > double(std::numeric_limits<float>::max())) return false;
        v = float(d);
        return true;
    }
    bool whole(std::string_view s, std::uint64_t& v) {
        // The largest 64-bit value, 18446744073709551615, has 20 digits. A larger number of 20
        // digits passes here and is caught by ERANGE below.
        if (s.empty() || s.size() > 20) return false;
        // strtoull alone would skip leading blanks and accept a sign, turning "-1" into a huge
        // number.
        for (char c : s)
            if (c < '0' || c > '9') return false;
        char buf[32];
        std::memcpy(buf, s.data(), s.size());
        buf[s.size()] = '\0';
        errno = 0;
        v = std::strtoull(buf, nullptr, 10);
        return errno != ERANGE;
    }
    bool whole_in(std::string_view s, long long lo, long long hi, long long& v) {
        // The sign is taken off here because whole accepts digits only: "-5" is read as 5 and
        // negated, while "-" and "--5" fail in whole.
        bool negative = !s.empty() && s[0] == '-';
        std::uint64_t u;
        // The cap of 2^62 keeps the cast and the negation within long long. It is also the widest
        // bound a caller can usefully ask for.
        if (!whole(negative ? s.substr(1) : s, u) || u > (1ull << 62)) return false;
        v = negative ? -static_cast<long long>(u) : static_cast<long long>(u);
        return v >= lo && v <= hi;
    }
    bool flag(std::string_view s, bool& v) {
        if (s != "0" && s != "1") return false;
        v = s == "1";
        return true;
    }

    // Fills an action from one input line. The token count is part of each test, so a known
    // keyword with the wrong number of values falls through to the last return. "pd 0 0x1p+1
    // 0x1p+2" gives pointer_down for pointer 0 at (2, 4). On false the action may be half filled,
    // and line drops it.
    bool action(const Line& l, engine::FeedAction& a) {
        using K = engine::FeedAction::Kind;
        const auto& t = l.t;
        const std::string_view k = t[0];
        auto need = [&](std::size_t n) { return t.size() == n; };
        if (k == "e" && need(1)) {
            a.kind = K::end_events;
            return true;
        }
        if (k == "r" && need(1)) {
            a.kind = K::release;
            return true;
        }
        if ((k == "pd" || k == "pm" || k == "pu") && need(4)) {
            a.kind = k == "pd" ? K::pointer_down : k == "pm" ? K::pointer_move : K::pointer_up;
            long long p;
            if (!whole_in(t[1], -(1ll << 31), (1ll << 31) - 1, p)) return false;
            a.pointer = int(p);
            return number(t[2], a.at.x) && number(t[3], a.at.y);
        }
        if ((k == "b" || k == "s") && (k == "b" ? need(3) : need(4))) {
            std::string name;
            // A FeedAction holds its name up to the first NUL byte, so one inside it would be lost.
            if (!percent_decode(t[1], name) || name.empty() || name.size() > engine::FeedAction::max_name ||
                name.find('\0') != std::string::npos)
                return false;
            a.set_name(name);
            if (k == "b") {
                a.kind = K::button;
                return flag(t[2], a.down);
            }
            a.kind = K::stick;
            return number(t[2], a.at.x) && number(t[3], a.at.y);
        }
        if (k == "d" && need(15)) {
            a.kind = K::device;
            engine::InputEvent& e = a.event;
            long long v;
            // Enumerators are stored as numbers and checked against the largest accepted one
            // before the cast. Reordering such an enum changes what existing replays mean, and a
            // value added above the bound is refused until the bound is moved.
            if (!whole_in(t[1], 0, static_cast<long long>(engine::EventType::focus_lost), v)) return false;
            e.type = static_cast<engine::EventType>(v);
            if (!whole_in(t[2], 0, static_cast<long long>(engine::Key::count) - 1, v)) return false;
            e.key = static_cast<engine::Key>(v);
            if (!flag(t[3], e.repeat)) return false;
            if (!whole_in(t[4], 0, static_cast<long long>(engine::MouseButton::x2), v)) return false;
            e.mouse_button = static_cast<engine::MouseButton>(v);
            if (!number(t[5], e.x) || !number(t[6], e.y) || !number(t[7], e.dx) || !number(t[8], e.dy))
                return false;
            if (!whole_in(t[9], -(1ll << 62), 1ll << 62, v)) return false;
            e.finger = v;
            if (!whole_in(t[10], -(1ll << 31), (1ll << 31) - 1, v)) return false;
            e.gamepad = int(v);
            if (!whole_in(t[11], 0, static_cast<long long>(engine::GamepadButton::other), v)) return false;
            e.gamepad_button = static_cast<engine::GamepadButton>(v);
            if (!whole_in(t[12], 0, static_cast<long long>(engine::GamepadAxis::other), v)) return false;
            e.gamepad_axis = static_cast<engine::GamepadAxis>(v);
            if (!number(t[13], e.value)) return false;
            // A window size must be a real one: the UI is laid out on it.
            if (e.type == engine::EventType::window_resized &&
                (!(e.x >= 1 && e.x <= 100000) || !(e.y >= 1 && e.y <= 100000)))
                return false;
            // The dot shows that the line was written to its end. Without it a last value cut
            // short, such as 0x1.8 out of 0x1.8p+3, would still read as a number.
            return t[14] == ".";
        }
        return false;
    }

    bool line(const Line& l) {
        const auto& t = l.t;
        const std::string_view k = t[0];
        const std::size_t n = l.number;
        // Until the first record is accepted, nothing but the magic word and version gets through.
        // The version is tested on its own, so a replay in another format gets a message that
        // names both numbers.
        if (!seen_magic_) {
            if (k != magic || t.size() != 2)
                return fail(n, "not a replay file (it must begin \"herocity-replay 1\")");
            long long v;
            if (!whole_in(t[1], 0, 1000000, v) || v != format_version)
                return fail(n, "replay format " + std::string(t[1]) + " is not the one this game reads (" +
                                   std::to_string(format_version) + ")");
            seen_magic_ = true;
            return true;
        }
        if (out_.complete) return fail(n, "nothing may follow the end line");
        // No frame yet means the header is still open; the first "f" line closes it for good.
        const bool header = out_.frames.empty();
        auto bad = [&](const char* what) {
            return fail(n, std::string(what) + " in \"" + std::string(k) + "\"");
        };
        if (k == "f") {
            if (t.size() != 2) return bad("wrong number of values");
            double dt;
            if (!number(t[1], dt) || !(dt > 0 && dt <= 60))
                return fail(n, "a frame's time step must be above 0 and at most 60 s");
            if (out_.frames.size() >= max_frames) return fail(n, "too many frames");
            out_.frames.push_back({dt, {}});
            return true;
        }
        if (k == "e" || k == "r" || k == "pd" || k == "pm" || k == "pu" || k == "b" || k == "s" || k == "d") {
            if (out_.frames.empty()) return fail(n, "an input action before the first frame");
            engine::FeedAction a;
            if (!action(l, a)) return fail(n, "malformed input action \"" + std::string(k) + "\"");
            auto& actions = out_.frames.back().actions;
            if (actions.size() >= max_actions_per_frame)
                return fail(n, "too many input actions in one frame");
            actions.push_back(a);
            return true;
        }
        if (k == "seed" || k == "source" || k == "quality" || k == "cheats" || k == "scene" ||
            k == "screen" || k == "pref-int" || k == "pref-float" || k == "pref-string") {
            if (!header) return fail(n, "\"" + std::string(k) + "\" after the first frame");
            return header_line(l);
        }
        if (k == "net") {
            std::uint64_t u;
            bool on;
            if (t.size() != 3 || !whole(t[1], u) || !flag(t[2], on)) return bad("malformed values");
            out_.downloads.reachability.push_back({u, on});
            return true;
        }
        if (k == "dl") {
            long long version;
            engine::DownloadTape::Request r;
            if (t.size() != 3 || !percent_decode(t[1], r.url) || !whole_in(t[2], 0, 0xffffffffll, version))
                return bad("malformed values");
            if (out_.downloads.requests.size() >= max_requests) return fail(n, "too many downloads");
            r.version = static_cast<std::uint32_t>(version);
            // The position in this list is the number by which "dls" and "dlb" lines name the
            // request: the first "dl" is 0, the second 1.
            out_.downloads.requests.push_back(std::move(r));
            return true;
        }
        if (k == "dls" || k == "dlb") {
            std::uint64_t req;
            // The number is tested against the requests read so far, so these lines must come
            // after their "dl" line. With two requests read, only 0 and 1 pass.
            if (t.size() < 2 || !whole(t[1], req) || req >= out_.downloads.requests.size())
                return fail(n, "\"" + std::string(k) + "\" names no download recorded before it");
            engine::DownloadTape::Request& r = out_.downloads.requests[req];
            if (k == "dlb") {
                if (t.size() != 3 || !base64_decode(t[2], r.bundle)) return bad("malformed bundle bytes");
                return true;
            }
            engine::DownloadTape::State s;
            std::uint64_t expected;
            if (t.size() != 9 || !whole(t[2], s.update) || !whole(t[3], s.bytes) ||
                !(t[4] == "-" || whole(t[4], expected)) || !flag(t[5], s.done) || !flag(t[6], s.failed) ||
                !flag(t[7], s.from_cache) || !percent_decode(t[8], s.error))
                return bad("malformed values");
            // For "-" the call to whole was skipped and the local expected has no value, so it may
            // be read only under this test.
            if (t[4] != "-") s.expected = expected;
            if (r.states.size() >= max_states) return fail(n, "too many download states");
            r.states.push_back(std::move(s));
            return true;
        }
        if (k == "file") {
            ReplayContentFile f;
            if (t.size() != 3 || (t[1] != "-" && t[1].size() != 16) || !percent_decode(t[2], f.path) ||
                f.path.empty())
                return bad("malformed values");
            f.hash = std::string(t[1]);
            out_.content_files.push_back(std::move(f));
            return true;
        }
        if (k == "content") {
            if (t.size() != 2 || t[1].size() != 16) return bad("malformed values");
            out_.content_version = std::string(t[1]);
            return true;
        }
        if (k == "end") {
            if (t.size() != 3 || !whole(t[1], out_.end_frames) || t[2].size() != 16)
                return bad("malformed values");
            out_.digest = std::string(t[2]);
            out_.complete = true;
            return true;
        }
        return fail(n, "unknown record \"" + std::string(k) + "\"");
    }

    // Reads one record about how the run started. line passes on only the header keywords, so the
    // last branch can take what is left as a preference. When a setting is given twice the later
    // value replaces the earlier one, while preferences are all appended in file order.
    bool header_line(const Line& l) {
        const auto& t = l.t;
        const std::string_view k = t[0];
        const std::size_t n = l.number;
        auto bad = [&] { return fail(n, "malformed \"" + std::string(k) + "\""); };
        long long v;
        if (k == "seed") {
            if (t.size() != 2 || !whole(t[1], out_.seed)) return bad();
        } else if (k == "source") {
            if (t.size() != 2 || (t[1] != "window" && t[1] != "headless")) return bad();
            out_.window = t[1] == "window";
        } else if (k == "quality") {
            if (t.size() != 2 || !whole_in(t[1], -1, 2, v)) return bad();
            out_.quality = int(v);
        } else if (k == "cheats") {
            if (t.size() != 2 || !flag(t[1], out_.cheats)) return bad();
        } else if (k == "scene") {
            if (t.size() != 3 || !percent_decode(t[1], out_.first_scene) || out_.first_scene.empty() ||
                !flag(t[2], out_.as_player))
                return bad();
        } else if (k == "screen") {
            if (t.size() != 3 || !number(t[1], out_.screen.x) || !number(t[2], out_.screen.y) ||
                !(out_.screen.x >= 1 && out_.screen.x <= 100000) ||
                !(out_.screen.y >= 1 && out_.screen.y <= 100000))
                return bad();
        } else {
            ReplayPref p;
            if (t.size() != 3 || !percent_decode(t[1], p.key)) return bad();
            if (k == "pref-int") {
                p.kind = ReplayPref::Kind::int_value;
                if (!whole_in(t[2], std::numeric_limits<std::int32_t>::min(),
                              std::numeric_limits<std::int32_t>::max(), v))
                    return bad();
                p.i = std::int32_t(v);
            } else if (k == "pref-float") {
                p.kind = ReplayPref::Kind::float_value;
                if (!number(t[2], p.f)) return bad();
            } else {
                p.kind = ReplayPref::Kind::string_value;
                if (!percent_decode(t[2], p.s)) return bad();
            }
            out_.prefs.push_back(std::move(p));
        }
        return true;
    }

    // Runs after the last line was accepted. Only a text without any record fails here, such as
    // one of comments alone. A replay without an "end" line passes with complete still false,
    // which is how a run cut off before its tail can be told apart.
    bool finish(std::size_t last_line) {
        if (!seen_magic_) return fail(last_line, "not a replay file (it is empty)");
        return true;
    }

  private:
    ReplayFile& out_;
    std::string& error_;
    bool seen_magic_ = false;
};

}  // namespace

std::string percent_encode(std::string_view text) {
    // An empty text still needs a token: parse_replay skips runs of spaces, so an empty field
    // would vanish and shift the ones after it.
    if (text.empty()) return "-";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // Spaces and line ends would break the record apart, and a bare '%' would read as an
        // escape. A text that is just "-" becomes "%2d", so it does not come back as empty; "a b"
        // becomes "a%20b".
        if (u <= 0x20 || u >= 0x7f || c == '%' || (text.size() == 1 && c == '-')) {
            out += '%';
            out += hex_digits[u >> 4];
            out += hex_digits[u & 15];
        } else {
            out += c;
        }
    }
    return out;
}

// This is 64-bit FNV-1a: each byte is xored in before the multiplication, so the order of the
// bytes counts, and unsigned overflow simply wraps. The zero padding keeps the result at 16
// characters, the length Reader demands of a digest.
std::string hash_text(std::string_view bytes) {
    std::uint64_t h = 14695981039346656037ull;
    for (char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016" PRIx64, h);
    return buf;
}

// Resets out first, so nothing of an earlier parse remains; on false it may hold part of the
// replay. Blank and comment lines are counted as well, so the number in an error is the one an
// editor shows.
bool parse_replay(std::string_view text, ReplayFile& out, std::string& error) {
    out = ReplayFile{};
    Reader reader(out, error);
    Line l;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) eol = text.size();
        std::string_view raw = text.substr(pos, eol - pos);
        pos = eol + 1;
        ++l.number;
        // Accepts lines that end in CR LF; the CR would otherwise stick to the last token and make
        // a number fail.
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        l.t.clear();
        std::size_t i = 0;
        while (i < raw.size()) {
            while (i < raw.size() && raw[i] == ' ') ++i;
            std::size_t j = i;
            while (j < raw.size() && raw[j] != ' ') ++j;
            // Trailing spaces leave j equal to i. Storing no empty token is what makes t[0][0]
            // below valid for a line that has tokens.
            if (j > i) l.t.push_back(raw.substr(i, j - i));
            i = j;
        }
        if (l.t.empty() || l.t[0][0] == '#') continue;
        if (!reader.line(l)) return false;
    }
    return reader.finish(l.number);
}

// Builds the lines that precede the first frame. The magic line must come first; the reader takes
// the others in any order, but refuses them once a frame has begun.
std::string format_replay_header(const ReplayFile& f) {
    std::string out = std::string(magic) + " " + std::to_string(format_version) + "\n";
    out += "seed ";
    append_uint(out, f.seed);
    out += std::string("\nsource ") + (f.window ? "window" : "headless") + "\n";
    out += "quality " + std::to_string(f.quality) + "\n";
    out += std::string("cheats ") + (f.cheats ? "1" : "0") + "\n";
    out += "scene " + percent_encode(f.first_scene) + (f.as_player ? " 1\n" : " 0\n");
    out += "screen ";
    append_double(out, f.screen.x);
    out += ' ';
    append_double(out, f.screen.y);
    out += '\n';
    for (const ReplayPref& p : f.prefs) {
        switch (p.kind) {
            case ReplayPref::Kind::int_value:
                out += "pref-int " + percent_encode(p.key) + " " + std::to_string(p.i) + "\n";
                break;
            case ReplayPref::Kind::float_value:
                out += "pref-float " + percent_encode(p.key) + " ";
                append_double(out, p.f);
                out += '\n';
                break;
            case ReplayPref::Kind::string_value:
                out += "pref-string " + percent_encode(p.key) + " " + percent_encode(p.s) + "\n";
                break;
        }
    }
    return out;
}

void append_frame_line(std::string& out, double dt) {
    out += "f ";
    append_double(out, dt);
    out += '\n';
}

// Writes one action as one line, in the token order Reader::action expects. The line does not say
// which frame it belongs to, so that frame's "f" line must already have been written.
void append_action_line(std::string& out, const engine::FeedAction& a) {
    using K = engine::FeedAction::Kind;
    auto pointer = [&](const char* k) {
        out += k;
        out += ' ';
        append_int(out, a.pointer);
        out += ' ';
        append_double(out, a.at.x);
        out += ' ';
        append_double(out, a.at.y);
        out += '\n';
    };
    switch (a.kind) {
        case K::end_events:
            out += "e\n";
            return;
        case K::release:
            out += "r\n";
            return;
        case K::pointer_down:
            return pointer("pd");
        case K::pointer_move:
            return pointer("pm");
        case K::pointer_up:
            return pointer("pu");
        case K::button:
            out += "b " + percent_encode(a.name_view()) + (a.down ? " 1\n" : " 0\n");
            return;
        case K::stick:
            out += "s " + percent_encode(a.name_view()) + " ";
            append_double(out, a.at.x);
            out += ' ';
            append_double(out, a.at.y);
            out += '\n';
            return;
        case K::device: {
            const engine::InputEvent& e = a.event;
            out += "d ";
            append_int(out, static_cast<int>(e.type));
            out += ' ';
            append_int(out, static_cast<int>(e.key));
            out += e.repeat ? " 1 " : " 0 ";
            append_int(out, static_cast<int>(e.mouse_button));
            for (float v : {e.x, e.y, e.dx, e.dy}) {
                out += ' ';
                append_double(out, v);
            }
            out += ' ';
            append_int(out, e.finger);
            out += ' ';
            append_int(out, e.gamepad);
            out += ' ';
            append_int(out, static_cast<int>(e.gamepad_button));
            out += ' ';
            append_int(out, static_cast<int>(e.gamepad_axis));
            out += ' ';
            append_double(out, e.value);
            out += " .\n";
            return;
        }
    }
}

// Builds the records that follow the last frame. Each "dl" line goes before its "dls" and "dlb"
// lines, because the reader refuses a request number it has not met, and "end" goes last, because
// it accepts no record after it.
std::string format_replay_tail(const ReplayFile& f) {
    std::string out;
    for (const engine::DownloadTape::Reach& r : f.downloads.reachability) {
        out += "net ";
        append_uint(out, r.update);
        out += r.reachable ? " 1\n" : " 0\n";
    }
    for (std::size_t i = 0; i < f.downloads.requests.size(); ++i) {
        const engine::DownloadTape::Request& r = f.downloads.requests[i];
        out += "dl " + percent_encode(r.url) + " " + std::to_string(r.version) + "\n";
        for (const engine::DownloadTape::State& s : r.states) {
            // The reader appends requests in the order of their "dl" lines, so the index i names
            // the same request there.
            out += "dls " + std::to_string(i) + " ";
            append_uint(out, s.update);
            out += ' ';
            append_uint(out, s.bytes);
            out += ' ';
            if (s.expected)
                append_uint(out, *s.expected);
            else
                out += '-';
            out += s.done ? " 1" : " 0";
            out += s.failed ? " 1" : " 0";
            out += s.from_cache ? " 1 " : " 0 ";
            out += percent_encode(s.error) + "\n";
        }
        // An empty bundle is left out: its base64 text is empty too, so the line would have two
        // tokens where the reader insists on three.
        if (!r.bundle.empty()) out += "dlb " + std::to_string(i) + " " + base64_encode(r.bundle) + "\n";
    }
    for (const ReplayContentFile& c : f.content_files)
        out += "file " + c.hash + " " + percent_encode(c.path) + "\n";
    if (!f.content_version.empty()) out += "content " + f.content_version + "\n";
    if (f.complete) {
        out += "end ";
        append_uint(out, f.end_frames);
        out += " " + f.digest + "\n";
    }
    return out;
}

}  // namespace app
