#include "engine/scene/object_stream.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/load_error.hpp"

namespace engine {

namespace {

using nlohmann::json;

// Receives the parser's events. Structural frames follow the scene's shape (the file's record, its
// "objects" list, object records and their "children" lists); any other value inside a record is
// built as JSON the way the library's own tree builder does (a repeated key: the last one counts).
class Reader {
  public:
    Reader(bool scene, int max_depth, const ObjectRecordReader& read)
        : scene_(scene), max_depth_(max_depth), read_(read) {}

    bool null() { return value(json(nullptr)); }
    bool boolean(bool v) { return value(json(v)); }
    bool number_integer(json::number_integer_t v) { return value(json(v)); }
    bool number_unsigned(json::number_unsigned_t v) { return value(json(v)); }
    bool number_float(json::number_float_t v, const std::string&) { return value(json(v)); }
    bool string(std::string& v) { return value(json(std::move(v))); }
    bool binary(json::binary_t&) { return false; }

    bool start_object(std::size_t) {
        if (!open()) return false;
        if (!building_.empty() || in_record_value()) {
            json* slot = place(json::object());
            if (!slot) return false;
            building_.push_back(slot);
            return true;
        }
        if (frames_.empty()) {
            if (scene_) {
                frames_.emplace_back(Kind::file, "");
            } else {
                frames_.emplace_back(Kind::record, "");
            }
            return true;
        }
        Frame& top = frames_.back();
        if (top.kind != Kind::objects && top.kind != Kind::children) return false;
        std::string path = top.kind == Kind::objects ? "/objects/" + std::to_string(top.count)
                                                     : top.path + "/children/" + std::to_string(top.count);
        ++top.count;
        frames_.emplace_back(Kind::record, std::move(path));
        return true;
    }

    bool key(std::string& k) {
        if (!building_.empty()) {
            element_ = &(*building_.back())[k];
            return true;
        }
        if (frames_.empty()) return false;
        Frame& top = frames_.back();
        if (top.kind == Kind::file) {
            if (k != "objects") return false;
        } else if (top.kind != Kind::record) {
            return false;
        }
        top.key = std::move(k);
        return true;
    }

    bool end_object() {
        close();
        if (!building_.empty()) {
            building_.pop_back();
            return true;
        }
        if (frames_.empty()) return false;
        Frame done = std::move(frames_.back());
        frames_.pop_back();
        if (done.kind == Kind::file) {
            if (!done.objects_seen) return false;
            objects_ = std::move(done.made);
            finished_ = true;
            return true;
        }
        if (done.kind != Kind::record) return false;
        ObjectDesc o;
        try {
            o = read_(done.record, done.path);
        } catch (const LoadError&) {
            return false;
        }
        o.children = std::move(done.made);
        if (frames_.empty()) {
            objects_.push_back(std::move(o));
            finished_ = true;
            return true;
        }
        // The list that holds it: "objects", or a record's "children".
        frames_.back().made.push_back(std::move(o));
        return true;
    }

    bool start_array(std::size_t) {
        if (!open()) return false;
        if (!building_.empty() || in_record_value()) {
            json* slot = place(json::array());
            if (!slot) return false;
            building_.push_back(slot);
            return true;
        }
        if (frames_.empty()) return false;
        Frame& top = frames_.back();
        if (top.kind == Kind::file && top.key == "objects") {
            // A repeated "objects" key: the last list is the scene, as in a tree.
            top.made.clear();
            top.objects_seen = true;
            frames_.emplace_back(Kind::objects, "");
            return true;
        }
        if (top.kind == Kind::record && top.key == "children") {
            top.made.clear();
            std::string owner = top.path;
            frames_.emplace_back(Kind::children, std::move(owner));
            return true;
        }
        return false;
    }

    bool end_array() {
        close();
        if (!building_.empty()) {
            building_.pop_back();
            return true;
        }
        if (frames_.empty()) return false;
        Frame done = std::move(frames_.back());
        frames_.pop_back();
        if (done.kind != Kind::objects && done.kind != Kind::children) return false;
        frames_.back().made = std::move(done.made);
        frames_.back().key.clear();
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

    bool finished() const { return finished_; }
    std::vector<ObjectDesc> take() { return std::move(objects_); }

  private:
    enum class Kind { file, objects, record, children };
    struct Frame {
        Frame(Kind k, std::string p) : kind(k), path(std::move(p)) {}
        Kind kind;
        std::string path;              // a record's JSON path; a children list's owner's
        json record = json::object();  // a record: every key but "children"
        std::vector<ObjectDesc> made;  // the objects of the list below (a record's children, the roots)
        std::string key;               // the key whose value comes next
        std::size_t count = 0;         // a list: records so far
        bool objects_seen = false;
    };

    // The tree reader stops at a list or record opened this deep.
    bool open() {
        if (depth_ >= max_depth_) return false;
        ++depth_;
        return true;
    }
    void close() { --depth_; }

    // A value of a record's key other than "children" starts here.
    bool in_record_value() const {
        return !frames_.empty() && frames_.back().kind == Kind::record && !frames_.back().key.empty() &&
               frames_.back().key != "children";
    }

    // Puts a value where the next one goes; returns where it went, or nullptr where none may go.
    json* place(json&& v) {
        if (!building_.empty()) {
            json& parent = *building_.back();
            if (parent.is_array()) {
                parent.push_back(std::move(v));
                return &parent.back();
            }
            *element_ = std::move(v);
            return element_;
        }
        if (!in_record_value()) return nullptr;
        Frame& top = frames_.back();
        json& slot = top.record[top.key];
        slot = std::move(v);
        top.key.clear();
        return &slot;
    }

    bool value(json&& v) { return place(std::move(v)) != nullptr; }

    bool scene_;
    int max_depth_;
    const ObjectRecordReader& read_;
    std::vector<Frame> frames_;
    std::vector<json*> building_;  // the values being built inside a record, innermost last
    json* element_ = nullptr;      // the record member the next value of `building_` goes to
    int depth_ = 0;
    bool finished_ = false;
    std::vector<ObjectDesc> objects_;
};

}  // namespace

std::optional<std::vector<ObjectDesc>> stream_objects(std::string_view text, bool scene, int max_depth,
                                                      const ObjectRecordReader& read) {
    Reader reader(scene, max_depth, read);
    if (!json::sax_parse(text.begin(), text.end(), &reader) || !reader.finished()) return std::nullopt;
    return reader.take();
}

}  // namespace engine
