/*
 * Turns scene and template JSON into object descriptions, checks their component fields and makes
 * live objects from them. Text goes to the streaming reader first, and to a whole-file tree when
 * that gives no result; both hand object records to parse_object(). index() then flattens the tree
 * into lists that point into roots_, so roots_ must stay unchanged afterwards. validate_some()
 * reads fields into scratch components and keeps its place in validated_, while BlueprintBuild
 * reads the same fields into real components, finishing one stage before it starts the next. Both
 * share the blueprint's asset_memo_.
 */
#include "engine/scene/blueprint.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "engine/core/field_codec.hpp"
#include "engine/core/json_text.hpp"
#include "engine/scene/object_stream.hpp"

namespace engine {

using nlohmann::json;

namespace {

// An empty path means the root of the file and is shown as "/", so a template that is not a record
// fails as "source: /: reason".
[[noreturn]] void fail(const std::string& source, const std::string& path, const std::string& reason) {
    throw LoadError(source + ": " + (path.empty() ? "/" : path) + ": " + reason);
}

// Rethrows a syntax error as LoadError with the source name in front, so callers have one
// exception type to handle.
json parse_json(const std::string& source, const std::string& text) {
    try {
        return parse_json_text(text);
    } catch (const JsonTextError& e) {
        throw LoadError(source + ": " + e.what());
    }
}

// Elements are written one at a time, so a failure on the third number leaves the first two
// already changed in `out`; the throw abandons the whole description, so nobody sees that.
void read_vec3(Vec3& out, const json& j, const std::string& source, const std::string& path) {
    if (!j.is_array() || j.size() != 3)
        fail(source, path, "expected a list of 3 numbers, got " + json_kind_name(j));
    for (int i = 0; i < 3; ++i) {
        if (!j[i].is_number()) fail(source, path + "/" + std::to_string(i), "expected a number");
        const double d = j[i].get<double>();
        // Tested as a negated "<=" so that a NaN, which compares false with everything, fails too.
        // A value such as 1e39 is a fine double but exceeds the float maximum of about 3.4e38, and
        // must be refused before the cast.
        if (!(std::abs(d) <= static_cast<double>(std::numeric_limits<float>::max())))
            fail(source, path + "/" + std::to_string(i), "number out of range for a float");
        out[i] = static_cast<float>(d);
    }
}

// Field values are moved out of `j`: nothing reads a record again once its object is made.
ObjectDesc parse_object(json& j, const std::string& source, const std::string& path) {
    // `path` is the record's own place in the file, and each nested part adds to it: the third
    // child of the first object is "/objects/0/children/2".
    if (!j.is_object()) fail(source, path, "expected an object record, got " + json_kind_name(j));
    ObjectDesc o;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        json& v = it.value();
        const std::string p = path + "/" + k;
        if (k == "name") {
            if (!v.is_string() || v.get<std::string>().empty() ||
                v.get<std::string>().find('/') != std::string::npos)
                fail(source, p, "a name is a non-empty string without '/'");
            o.name = v.get<std::string>();
        } else if (k == "tag") {
            if (!v.is_string()) fail(source, p, "expected string, got " + json_kind_name(v));
            o.tag = v.get<std::string>();
        } else if (k == "layer") {
            if (!v.is_number_integer() || v.get<int>() < 0 || v.get<int>() > 31)
                fail(source, p, "a layer is an int 0 to 31");
            o.layer = v.get<int>();
        } else if (k == "active") {
            if (!v.is_boolean()) fail(source, p, "expected bool, got " + json_kind_name(v));
            o.active = v.get<bool>();
        } else if (k == "position") {
            read_vec3(o.position, v, source, p);
        } else if (k == "rotation") {
            Vec3 e;
            read_vec3(e, v, source, p);
            o.rotation = quat_from_euler_degrees(e);
        } else if (k == "scale") {
            read_vec3(o.scale, v, source, p);
        } else if (k == "components") {
            if (!v.is_array()) fail(source, p, "expected a list of components");
            for (std::size_t i = 0; i < v.size(); ++i) {
                const std::string cp = p + "/" + std::to_string(i);
                json& c = v[i];
                if (!c.is_object()) fail(source, cp, "expected a component record");
                // contains() comes first because operator[] on a non-const json object would
                // insert a null "type" into the record.
                if (!c.contains("type") || !c["type"].is_string())
                    fail(source, cp + "/type", "missing component type");
                ComponentDesc d;
                d.type = Registry::instance().find(c["type"].get<std::string>());
                if (!d.type)
                    fail(source, cp + "/type",
                         "unknown component type \"" + c["type"].get<std::string>() + "\"");
                d.json_path = cp;
                // Made an object up front, so a component with no fields of its own holds an empty
                // record and not null.
                d.fields = json::object();
                for (auto f = c.begin(); f != c.end(); ++f) {
                    if (f.key() == "type") continue;
                    // "enabled" belongs to every component, so it is accepted even when the type
                    // has no field of that name.
                    if (f.key() == "enabled") {
                        if (!f.value().is_boolean()) fail(source, cp + "/enabled", "expected bool");
                        d.enabled = f.value().get<bool>();
                        // A type may also keep its own "enabled" field (renderers do); it gets the value too.
                        if (d.type->find_field("enabled")) d.fields["enabled"] = f.value();
                        continue;
                    }
                    // Refused here, while the tree is parsed, so that the lookup for `readers`
                    // below finds a field for each key that was kept.
                    if (!d.type->find_field(f.key()))
                        fail(source, cp + "/" + f.key(), "unknown field of " + d.type->name);
                    d.fields[f.key()] = std::move(f.value());
                }
                // Built only once `fields` is full, because each reader points at a key and a
                // value inside it.
                d.readers.reserve(d.fields.size());
                for (auto f = d.fields.begin(); f != d.fields.end(); ++f)
                    d.readers.push_back({d.type->find_field(f.key()), &f.key(), &f.value()});
                // Moving the description hands over the json object's storage without relocating
                // its entries, so the pointers in `readers` still hold. A copy would leave them
                // pointing into the old one.
                o.components.push_back(std::move(d));
            }
        } else if (k == "children") {
            if (!v.is_array()) fail(source, p, "expected a list of objects");
            for (std::size_t i = 0; i < v.size(); ++i)
                o.children.push_back(parse_object(v[i], source, p + "/" + std::to_string(i)));
        } else {
            fail(source, p, "unknown key of an object");
        }
    }
    // Checked after the loop because the keys come in the json object's order, not with the name
    // first. Paths are built from names, so an object cannot go without one.
    if (o.name.empty()) fail(source, path + "/name", "missing");
    return o;
}

// A component instance to read fields into while checking; one per type, never live.
struct Scratch {
    // Owns the component's memory; `component` is a plain pointer into it.
    std::unique_ptr<ComponentStorage> storage;
    Component* component = nullptr;
    Scratch() = default;
    // A moved-from Scratch has a null `storage`, so its destructor releases nothing and the
    // component is given back once, by the new holder.
    Scratch(Scratch&&) = default;
    Scratch& operator=(Scratch&&) = default;
    // Runs before the members are destroyed, so the storage is still there to take its component
    // back.
    ~Scratch() {
        if (storage && component) storage->release(component);
    }
};

// Slots are indexed by type id and filled on first use: id 5 on an empty vector grows it to 6
// slots, of which only the last gets a component. The instance is kept for later calls, so it
// still holds whatever the previous read left in it; use it as a target for reads, not as a source
// of defaults.
Component& scratch_component(const TypeInfo& type) {
    static std::vector<Scratch> scratch;
    if (scratch.size() <= type.id) scratch.resize(type.id + 1);
    Scratch& s = scratch[type.id];
    if (!s.storage) {
        s.storage = type.make_storage();
        s.component = s.storage->create();
    }
    return *s.component;
}

// The whole file as one tree: the reader of files the streaming reader gives up on, so a fault is
// reported the way it always was.
std::vector<ObjectDesc> parse_scene_tree(const std::string& source_name, const std::string& text) {
    json j = parse_json(source_name, text);
    if (!j.is_object()) fail(source_name, "", "a scene file is a record with \"objects\"");
    // Any other top-level key is an error, so a misspelt "objects" is reported by name before the
    // missing list is.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "objects") fail(source_name, "/" + it.key(), "unknown key of a scene");
    if (!j.contains("objects") || !j["objects"].is_array())
        fail(source_name, "/objects", "expected a list of objects");
    std::vector<ObjectDesc> roots;
    json& objs = j["objects"];
    for (std::size_t i = 0; i < objs.size(); ++i)
        roots.push_back(parse_object(objs[i], source_name, "/objects/" + std::to_string(i)));
    return roots;
}

// The file is itself the one object record, so its path is empty and paths inside it start at its
// own keys, such as "/components/0".
std::vector<ObjectDesc> parse_template_tree(const std::string& source_name, const std::string& text) {
    json j = parse_json(source_name, text);
    std::vector<ObjectDesc> roots;
    roots.push_back(parse_object(j, source_name, ""));
    return roots;
}

// When the streaming reader returns nothing, the text is parsed again from the start. Records it
// had already passed to parse_object(), with their values moved out, therefore do not affect the
// second reading.
std::vector<ObjectDesc> read_objects(const std::string& source_name, const std::string& text, bool scene) {
    auto streamed = stream_objects(text, scene, json_max_depth, [&](json& record, const std::string& path) {
        return parse_object(record, source_name, path);
    });
    if (streamed) return std::move(*streamed);
    return scene ? parse_scene_tree(source_name, text) : parse_template_tree(source_name, text);
}

}  // namespace

ObjectDesc read_object_record(nlohmann::json& record, const std::string& source_name,
                              const std::string& path) {
    return parse_object(record, source_name, path);
}

// Makes the same choice as the fallback in read_objects(), without trying the streaming reader
// first.
std::vector<ObjectDesc> read_objects_as_tree(const std::string& source_name, const std::string& text,
                                             bool scene) {
    return scene ? parse_scene_tree(source_name, text) : parse_template_tree(source_name, text);
}

// index() must come after roots_ has its final value, since it stores pointers into it. The
// blueprint lives on the heap, so returning it moves none of what those pointers refer to. Field
// values are not checked yet; that is left to validate_some().
std::unique_ptr<Blueprint> Blueprint::parse_scene(const std::string& source_name, const std::string& text) {
    auto bp = std::make_unique<Blueprint>();
    bp->source_ = source_name;
    bp->roots_ = read_objects(source_name, text, true);
    bp->index();
    return bp;
}

std::unique_ptr<Blueprint> Blueprint::parse_template(const std::string& source_name,
                                                     const std::string& text) {
    auto bp = std::make_unique<Blueprint>();
    bp->source_ = source_name;
    bp->roots_ = read_objects(source_name, text, false);
    bp->index();
    return bp;
}

// Walks parents before children, in file order. Paths begin with a slash, so an object "B" under a
// root "A" is listed as "/A/B", and its components are listed with that path as their owner.
void Blueprint::index() {
    std::function<void(const ObjectDesc&, const std::string&)> walk = [&](const ObjectDesc& o,
                                                                          const std::string& parent) {
        std::string p = parent + "/" + o.name;
        paths_.emplace_back(p, &o);
        for (const auto& c : o.components) all_components_.emplace_back(&c, p);
        for (const auto& k : o.children) walk(k, p);
    };
    for (const auto& r : roots_) walk(r, "");
    // Later duplicates of a path are shadowed by the first, as a lookup by path finds the first.
    by_path_.reserve(paths_.size());
    // The keys are views of the strings in paths_, so the map is filled only after paths_ has
    // stopped growing; a reallocation would move short strings and leave the views dangling.
    // emplace() keeps an entry that is already there, which is what lets the first of a path win.
    for (const auto& [path, desc] : paths_) by_path_.emplace(path, desc);
}

// Resumes at validated_: with 10 components and a budget of 4, three calls check 4, 4 and 2, and
// the third returns true. A throw skips the increment, so another call meets the same bad
// component again. A blueprint without components returns true at once.
bool Blueprint::validate_some(World& world, const ContentSource& content, std::size_t budget,
                              bool outside_references) {
    auto find_desc = [this](std::string_view path) -> const ObjectDesc* {
        auto it = by_path_.find(path);
        return it != by_path_.end() ? it->second : nullptr;
    };
    ReadContext ctx;
    ctx.mode = ReadContext::Mode::validate;
    ctx.source = source_;
    ctx.world = &world;
    ctx.content = &content;
    ctx.asset_memo = &asset_memo_;
    // The blueprint's own objects are asked first, in the same order of preference as
    // BlueprintBuild's resolve.
    ctx.object_exists = [&](std::string_view p) {
        return find_desc(p) != nullptr || !outside_references || world.find(p) != nullptr;
    };
    // If the path names an object of this blueprint, its component list decides alone, even when a
    // live object has the same path, because the build will resolve the reference to the new
    // object.
    ctx.has_component = [&](std::string_view p, std::string_view type) {
        if (const ObjectDesc* d = find_desc(p)) {
            for (const auto& c : d->components)
                if (c.type->name == type) return true;
            return false;
        }
        // With the object itself taken on trust, the type name can still be checked against the
        // registry.
        if (!outside_references) return Registry::instance().find(type) != nullptr;
        if (GameObject* o = world.find(p)) {
            const TypeInfo* t = Registry::instance().find(type);
            return t && o->get_component(*t) != nullptr;
        }
        return false;
    };
    for (std::size_t n = 0; n < budget && validated_ < all_components_.size(); ++n, ++validated_) {
        const ComponentDesc& d = *all_components_[validated_].first;
        Component& scratch = scratch_component(*d.type);
        ctx.path.resize(1);  // the first part's storage serves every component
        // Copies from the second character on, dropping the leading slash:
        // "/objects/0/components/1" becomes "objects/0/components/1".
        ctx.path[0].assign(d.json_path, 1);
        for (const ComponentDesc::FieldValue& f : d.readers) {
            ReadContext::Scope s(ctx, *f.key);
            f.field->read(scratch, *f.value, ctx);
        }
    }
    return validated_ == all_components_.size();
}

// An unlimited budget carries the build through its stages in one step() call. If that throws, the
// objects made so far are already destroyed. Field values are read through const pointers, so one
// blueprint can be instantiated many times.
std::vector<GameObject*> Blueprint::instantiate(World& world, SceneId scene, const ContentSource& content,
                                                GameObject* parent, uint64_t bundle) const {
    BlueprintBuild build(*this, world, scene, content, parent, bundle);
    build.step(SIZE_MAX);
    return build.take_roots();
}

BlueprintBuild::BlueprintBuild(const Blueprint& blueprint, World& world, SceneId scene,
                               const ContentSource& content, GameObject* parent, uint64_t bundle)
    : blueprint_(blueprint), world_(world), scene_(scene), bundle_(bundle), detached_(parent == nullptr) {
    // pending_ is a stack, so the roots go on in reverse: for roots A and B it holds B, A, and A
    // is popped first.
    for (auto r = blueprint.roots_.rbegin(); r != blueprint.roots_.rend(); ++r)
        pending_.push_back({&*r, parent, "", true});
    ctx_.mode = ReadContext::Mode::apply;
    ctx_.source = blueprint.source_;
    ctx_.world = &world;
    ctx_.content = &content;
    ctx_.asset_memo = &blueprint.asset_memo_;
    // An object made by this build wins over a live one with the same path. made_by_path_ stays
    // empty until the objects stage ends, so this gives right answers only from the fields stage
    // on. Its paths start at the blueprint's roots, even when those are made under a parent. The
    // lambda holds `this`, so a build must stay where it was constructed.
    ctx_.resolve = [this](std::string_view p) -> GameObject* {
        if (auto it = made_by_path_.find(p); it != made_by_path_.end()) return it->second;
        return world_.find(p);
    };
}

BlueprintBuild::~BlueprintBuild() {
    if (!taken_) destroy_made();
}

// Goes through ObjectRef because a build can span frames, and a root may have been destroyed by
// something else in between; get() then gives null and it is skipped.
void BlueprintBuild::destroy_made() {
    for (ObjectRef& r : made_roots_)
        if (GameObject* o = r.get()) world_.destroy_immediate(o);
    made_roots_.clear();
    made_by_path_.clear();
    made_paths_.clear();
    made_components_.clear();
}

// The stages share one budget. With 3 objects, 4 components and a budget of 5, the first call
// makes the 3 objects and reads 2 components, and the next starts at the third component. Changing
// stage costs nothing but needs some budget left, so a build whose last step uses up the budget
// returns true only on the following call.
bool BlueprintBuild::step(std::size_t budget) {
    std::size_t done = 0;
    try {
        // Objects in the file's order, each before its children, as a recursive walk would make them.
        while (stage_ == Stage::objects && done < budget) {
            if (pending_.empty()) {
                // Left until made_paths_ is finished, because the keys are views of its strings
                // and would dangle if it grew.
                made_by_path_.reserve(made_paths_.size());
                for (const auto& [path, object] : made_paths_) made_by_path_.emplace(path, object);
                stage_ = Stage::fields;
                break;
            }
            // Taken off the stack by move before the children are pushed, since a push may
            // reallocate pending_.
            Pending next = std::move(pending_.back());
            pending_.pop_back();
            const ObjectDesc& d = *next.desc;
            GameObject* o = world_.create_object(d.name, scene_, next.parent, false);
            if (next.root) {
                // Recorded straight after creation, so that destroy_made() finds this root if a
                // later line throws.
                made_roots_.emplace_back(o);
                if (detached_) world_.detach_root(*o);
            }
            o->set_tag(d.tag);
            o->set_layer(d.layer);
            o->set_bundle(bundle_);
            o->set_active(d.active);
            o->set_local_position(d.position);
            o->set_local_rotation(d.rotation);
            o->set_local_scale(d.scale);
            std::string path = next.parent_path + "/" + d.name;
            for (const auto& c : d.components) {
                Component* comp = o->add_component(*c.type);
                if (!c.enabled) comp->set_enabled(false);
                made_components_.emplace_back(&c, comp);
            }
            // Reversed for the same reason as the roots. The children go on top of the stack, so
            // this object's whole subtree is made before its next sibling.
            for (auto k = d.children.rbegin(); k != d.children.rend(); ++k)
                pending_.push_back({&*k, o, path, false});
            // Moves `path` away, so it has to follow the loop that copies it into the children's
            // entries.
            made_paths_.emplace_back(std::move(path), o);
            ++done;
        }
        while (stage_ == Stage::fields && done < budget) {
            if (fields_read_ == made_components_.size()) {
                stage_ = Stage::references;
                break;
            }
            // The entries pair a description with its live component in the order they were made,
            // and fields_read_ carries the position over to the next call.
            const auto& [desc, comp] = made_components_[fields_read_++];
            ctx_.path.resize(1);  // the first part's storage serves every component
            ctx_.path[0].assign(desc->json_path, 1);
            for (const ComponentDesc::FieldValue& f : desc->readers) {
                ReadContext::Scope s(ctx_, *f.key);
                f.field->read(*comp, *f.value, ctx_);
            }
            ++done;
        }
        // References last, once every object exists; each counts as a step (the city has thousands).
        while (stage_ == Stage::references && done < budget) {
            // Emptying the list frees the stored callbacks as soon as the last one has run.
            if (fixups_done_ == ctx_.fixups.size()) {
                ctx_.fixups.clear();
                stage_ = Stage::complete;
                break;
            }
            ctx_.fixups[fixups_done_++]();
            ++done;
        }
    } catch (...) {
        // Cleans up at once and sets taken_, so the destructor has nothing more to do, then passes
        // the error on to the caller.
        destroy_made();
        taken_ = true;
        throw;
    }
    return stage_ == Stage::complete;
}

// Call this once step() has returned true. Roots destroyed in the meantime are left out, so the
// result can be shorter than the blueprint's list of roots. Setting taken_ hands the objects to
// the world, and the destructor then leaves them alone.
std::vector<GameObject*> BlueprintBuild::take_roots() {
    std::vector<GameObject*> roots;
    for (ObjectRef& r : made_roots_)
        if (GameObject* o = r.get()) {
            if (detached_) world_.attach_root(*o);
            roots.push_back(o);
        }
    taken_ = true;
    return roots;
}

}  // namespace engine
