/*
 * Turns the JSON text of the advert settings into checked values, or into one error message that
 * says where the text is wrong. Parsing starts from built-in defaults and lays the file's keys
 * over them, using a small reader that checks types and ranges and remembers which keys were asked
 * for. Each object is read key by key and then closed with a check that refuses unknown keys. The
 * first problem is thrown as an exception, caught at the top level and returned as text beside an
 * empty result.
 */
#include "engine/ads/ad_settings.hpp"

#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>

#include "engine/core/json_text.hpp"

namespace engine {

namespace {

using nlohmann::json;

// The place is a slash-separated path into the document, such as "/placements/0/name", and becomes
// the start of the message.
struct Bad : std::runtime_error {
    Bad(const std::string& where, const std::string& why) : std::runtime_error(where + ": " + why) {}
};

// Reads one object's keys, refusing any key it was not told about.
class Reader {
  public:
    // Keeps a reference to the JSON value, so the document must outlive the reader.
    Reader(const json& j, std::string path) : j_(j), path_(std::move(path)) {
        if (!j_.is_object()) throw Bad(where(), "expected an object");
    }
    // Called once every known key was read: any other key is a mistake in the file.
    void done() const {
        for (auto it = j_.begin(); it != j_.end(); ++it)
            if (!seen_.count(it.key())) throw Bad(path_ + "/" + it.key(), "unknown setting");
    }

    // Marks the key as known even when it is absent. A key set to null does count as present, so
    // the typed reads refuse it instead of keeping the default.
    const json* get(const std::string& key) {
        seen_.insert(key);
        auto it = j_.find(key);
        return it == j_.end() ? nullptr : &*it;
    }
    void read(const std::string& key, bool& out) {
        if (const json* v = get(key)) {
            // The type is tested before get, which would otherwise throw the JSON library's own
            // exception, and parse_ad_settings has no handler for that.
            if (!v->is_boolean()) throw Bad(at(key), "expected true or false");
            out = v->get<bool>();
        }
    }
    void read(const std::string& key, std::string& out) {
        if (const json* v = get(key)) {
            if (!v->is_string()) throw Bad(at(key), "expected text");
            out = v->get<std::string>();
        }
    }
    void read(const std::string& key, double& out, double min, double max) {
        if (const json* v = get(key)) {
            // Both bounds are allowed values, and integers pass as numbers too.
            if (!v->is_number() || v->get<double>() < min || v->get<double>() > max)
                throw Bad(at(key), "expected a number from " + number(min) + " to " + number(max));
            out = v->get<double>();
        }
    }
    std::string at(const std::string& key) const { return path_ + "/" + key; }
    std::string where() const { return path_.empty() ? "/" : path_; }

  private:
    static std::string number(double d) {
        if (d >= 1e9) return "any";
        // to_string writes six decimals, so 0.001 arrives as "0.001000" and loses its zeros; 10
        // shrinks to "10." and then drops the point.
        std::string s = std::to_string(d);
        while (s.size() > 1 && s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
        return s;
    }
    const json& j_;
    std::string path_;
    std::set<std::string> seen_;
};

// Still enforced as an upper bound. It has to stay at or above the threshold in number(), or
// messages would print the figure instead of "any".
constexpr double any = 1e9;

AdOutcome outcome_of(const std::string& s, const std::string& where) {
    if (s == "finished") return AdOutcome::finished;
    if (s == "skipped") return AdOutcome::skipped;
    if (s == "failed") return AdOutcome::failed;
    throw Bad(where, "expected \"finished\", \"skipped\" or \"failed\"");
}

// A listed placement starts from the struct's own defaults, not from the built-in placement of the
// same name.
PlacementSettings read_placement(const json& j, const std::string& path) {
    PlacementSettings p;
    Reader r(j, path);
    r.read("name", p.name);
    if (p.name.empty()) throw Bad(r.at("name"), "a placement needs a name");
    r.read("ready_after", p.ready_after, 0, any);
    r.read("fill_rate", p.fill_rate, 0, 1);
    r.read("seconds", p.seconds, 0.001, any);
    r.read("skip_after", p.skip_after, -1, any);
    std::string result = "finished";
    r.read("result", result);
    p.result = outcome_of(result, r.at("result"));
    // The range check lets -1 through, so this pairing needs its own test: a skipped result with
    // -1 is refused, with 0 it is accepted.
    if (p.result == AdOutcome::skipped && p.skip_after < 0)
        throw Bad(r.at("skip_after"), "a skipped advert needs a skip_after of 0 or more");
    r.done();
    return p;
}

InterstitialSettings read_interstitial(const json& j, const std::string& path) {
    InterstitialSettings s;
    Reader r(j, path);
    r.read("load_after", s.load_after, 0, any);
    r.read("fill_rate", s.fill_rate, 0, 1);
    r.read("no_fill_error", s.no_fill_error);
    r.read("seconds", s.seconds, 0.001, any);
    r.read("skip_after", s.skip_after, -1, any);
    r.read("click_at", s.click_at, -1, any);
    std::string ending = "close";
    r.read("ending", ending);
    if (ending == "close")
        s.ending = InterstitialEnding::close;
    else if (ending == "activity_destroyed")
        s.ending = InterstitialEnding::activity_destroyed;
    else
        throw Bad(r.at("ending"), "expected \"close\" or \"activity_destroyed\"");
    r.done();
    return s;
}

Creative read_creative(const json& j, const std::string& path) {
    Creative c;
    Reader r(j, path);
    r.read("name", c.name);
    if (c.name.empty()) throw Bad(r.at("name"), "a creative needs a name");
    // Images are optional and an empty list is accepted; the order in the file is kept.
    if (const json* images = r.get("images")) {
        if (!images->is_array()) throw Bad(r.at("images"), "expected a list of image assets");
        for (std::size_t i = 0; i < images->size(); ++i) {
            if (!(*images)[i].is_string() || (*images)[i].get<std::string>().empty())
                throw Bad(r.at("images") + "/" + std::to_string(i),
                          "expected an asset path such as \"ads/poster\"");
            c.images.push_back((*images)[i].get<std::string>());
        }
    }
    r.read("frame_seconds", c.frame_seconds, 0.001, any);
    r.read("click_url", c.click_url);
    r.done();
    return c;
}

}  // namespace

// The pointer leads into the placements list, so it goes stale when that list changes. An unknown
// name gives null.
const PlacementSettings* AdSettings::placement(const std::string& name) const {
    for (const auto& p : placements)
        if (p.name == name) return &p;
    return nullptr;
}

AdSettings default_ad_settings() {
    AdSettings s;
    s.placements.push_back(
        {.name = "video", .ready_after = 1.0, .fill_rate = 1.0, .seconds = 5.0, .skip_after = 3.0});
    s.placements.push_back({.name = "rewardedVideo", .ready_after = 1.0, .fill_rate = 1.0, .seconds = 10.0});
    Creative plain;
    plain.name = "Hero City";
    s.creatives.push_back(plain);
    return s;
}

// On success error is left untouched. On failure it holds the first problem found, prefixed with
// source.
std::optional<AdSettings> parse_ad_settings(const std::string& source, const std::string& text,
                                            std::string& error) {
    try {
        json j = parse_json_text(text);
        // What the file leaves out keeps its default; a list it gives replaces the default list.
        AdSettings s = default_ad_settings();
        Reader r(j, "");
        r.read("supported", s.supported);
        r.read("default_placement", s.default_placement);
        if (const json* list = r.get("placements")) {
            if (!list->is_array()) throw Bad("/placements", "expected a list of placements");
            // Clearing first lets a file define "video" anew without clashing with the built-in
            // one.
            s.placements.clear();
            for (std::size_t i = 0; i < list->size(); ++i) {
                const std::string path = "/placements/" + std::to_string(i);
                PlacementSettings p = read_placement((*list)[i], path);
                // Compares with the entries read so far, so the later of two equal names is the
                // one reported: a repeat in second place gives "/placements/1/name".
                if (s.placement(p.name))
                    throw Bad(path + "/name", "placement \"" + p.name + "\" is listed twice");
                s.placements.push_back(std::move(p));
            }
        }
        if (const json* i = r.get("interstitial")) s.interstitial = read_interstitial(*i, "/interstitial");
        if (const json* list = r.get("creatives")) {
            if (!list->is_array()) throw Bad("/creatives", "expected a list of creatives");
            s.creatives.clear();
            for (std::size_t i = 0; i < list->size(); ++i)
                s.creatives.push_back(read_creative((*list)[i], "/creatives/" + std::to_string(i)));
        }
        r.done();
        if (s.creatives.empty()) throw Bad("/creatives", "at least one creative is needed");
        // Checked last because the name and the list can each come from the file or the defaults.
        // A file that replaces the list but drops the default name fails here, as does an empty
        // list.
        if (!s.placement(s.default_placement))
            throw Bad("/default_placement", "no placement named \"" + s.default_placement + "\"");
        return s;
    } catch (const JsonTextError& e) {
        error = source + ": " + e.what();
    } catch (const Bad& e) {
        error = source + ": " + e.what();
    }
    return std::nullopt;
}

}  // namespace engine
