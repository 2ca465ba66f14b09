/*
 * Loads scenes and templates into a running world from the game's own content or from registered
 * bundles. A load request becomes a SceneLoad in the pending list, and `run` carries it forward in
 * the scene-activation and end-of-frame phases: read the text, parse it into a blueprint, check
 * its components, make its objects, then activate them. `advance` covers the steps up to checking,
 * `build_some` makes the objects and `activate` puts the scene in the list of live ones. Templates
 * skip the pending list: `spawn` parses and checks one on first use, keeps its blueprint and
 * instantiates it at once.
 */
#include "engine/scene/scene_manager.hpp"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <nlohmann/json.hpp>

#include "engine/core/json_text.hpp"
#include "engine/core/load_error.hpp"
#include "engine/scene/blueprint.hpp"

namespace engine {

namespace {
// Components checked per frame by a background load: large scenes spread over several frames.
// A time-budgeted load checks this many components between looks at the clock.
constexpr std::size_t components_per_slice = 16;

// The name a bundle's scene is looked up by: "maps/arena.json" gives "arena". Folders are dropped,
// so two paths may share a name.
std::string stem_of(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}
}  // namespace

// Hooks the manager into the world as a service, as the spawner and as a system of the two phases
// that `run` tells apart.
SceneManager::SceneManager(World& world) : world_(world) {
    world_.set_service<SceneManager>(this);
    world_.add_system(Phase::scene_activation, this);
    world_.add_system(Phase::end_of_frame, this);
    world_.set_spawner(this);
}

// Undoes the constructor's registrations. The spawner and service slots are cleared only while
// they still point here, so a manager that has since taken them over keeps them.
SceneManager::~SceneManager() {
    world_.remove_system(this);
    if (world_.spawner() == this) world_.set_spawner(nullptr);
    if (world_.service<SceneManager>() == this) world_.set_service<SceneManager>(nullptr);
}

// Reads the scene names from build.json; a name's position in the list is its build index. Returns
// the error text, or an empty string when the list was read.
std::string SceneManager::load_build_list() {
    build_.clear();
    auto text = world_.content().read("build.json");
    const std::string where = world_.content().describe("build.json");
    if (!text) return where + ": missing";
    try {
        auto j = parse_json_text(*text);
        if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
            return where + ": /scenes: expected a list of scene names";
        for (std::size_t i = 0; i < j["scenes"].size(); ++i) {
            const auto& s = j["scenes"][i];
            if (!s.is_string() || s.get<std::string>().empty())
                return where + ": /scenes/" + std::to_string(i) + ": expected a scene name";
            build_.push_back(s.get<std::string>());
        }
    } catch (const JsonTextError& e) {
        build_.clear();
        return where + ": " + e.what();
    }
    return {};
}

// The first match wins, so a name listed twice gets the lower index. -1 means the name is not in
// the build list, which `make_load` takes as the cue to search the bundles.
int SceneManager::build_index_of(std::string_view name) const {
    for (std::size_t i = 0; i < build_.size(); ++i)
        if (build_[i] == name) return static_cast<int>(i);
    return -1;
}

// Finds where a scene comes from and fills in a request, without reading the file or queueing it.
// An index of 0 or more overrides `name`; otherwise the name is looked up in the build list first,
// then in the bundles, so a build scene hides a bundle scene of the same name. A nonzero
// `only_bundle` skips the build list and accepts just that bundle. Returns null when nothing
// matches.
std::shared_ptr<SceneLoad> SceneManager::make_load(std::string_view name, int build_index, LoadMode mode,
                                                   uint64_t only_bundle) {
    auto op = std::make_shared<SceneLoad>();
    op->mode_ = mode;
    if (only_bundle != 0) {
        build_index = -1;
    } else if (build_index >= 0) {
        if (build_index >= static_cast<int>(build_.size())) return nullptr;
        // `name` now views the entry in `build_`; the request takes its own copy below, so a later
        // reload of the list does not affect it.
        name = build_[build_index];
    } else {
        build_index = build_index_of(name);
    }
    op->name_ = std::string(name);
    op->build_index_ = build_index;
    if (build_index >= 0) {
        op->path_ = "scenes/" + op->name_ + ".json";
        // A shared pointer with no owner: it points at the world's content without keeping it
        // alive, so the content must outlive the load.
        op->content_ =
            std::shared_ptr<const ContentSource>(std::shared_ptr<const ContentSource>{}, &world_.content());
        return op;
    }
    // Bundles are searched in the order they were added, and the first path whose stem matches is
    // taken.
    for (const auto& b : bundles_)
        for (const auto& p : b.scene_paths)
            if ((only_bundle == 0 || b.id == only_bundle) && stem_of(p) == name) {
                op->path_ = p;
                op->bundle_ = b.id;
                op->content_ = b.content;
                return op;
            }
    return nullptr;
}

// True means that the scene was found and queued. The file is not read until the end of the frame,
// so a bad file shows up later, in the log.
bool SceneManager::load(std::string_view name, LoadMode mode) {
    auto op = make_load(name, -1, mode);
    if (!op) {
        world_.log().warning("no scene \"" + std::string(name) + "\" in the build");
        return false;
    }
    op->immediate_ = true;
    pending_.push_back(op);
    return true;
}

bool SceneManager::load(int build_index, LoadMode mode) {
    auto op = make_load({}, build_index, mode);
    if (!op) {
        world_.log().warning("no scene with build index " + std::to_string(build_index));
        return false;
    }
    op->immediate_ = true;
    pending_.push_back(op);
    return true;
}

// The pending list holds the operation too, so the caller may drop the returned pointer and the
// load still goes on. Null when the scene is not found.
std::shared_ptr<SceneLoad> SceneManager::load_async(std::string_view name, LoadMode mode) {
    auto op = make_load(name, -1, mode);
    if (op)
        pending_.push_back(op);
    else
        world_.log().warning("no scene \"" + std::string(name) + "\" in the build");
    return op;
}

std::shared_ptr<SceneLoad> SceneManager::load_async(int build_index, LoadMode mode) {
    auto op = make_load({}, build_index, mode);
    if (op)
        pending_.push_back(op);
    else
        world_.log().warning("no scene with build index " + std::to_string(build_index));
    return op;
}

std::shared_ptr<SceneLoad> SceneManager::load_from_bundle(uint64_t bundle, std::string_view name,
                                                          LoadMode mode, bool immediate) {
    // Bundle 0 is turned away here because `make_load` reads 0 as "search everywhere".
    auto op = bundle ? make_load(name, -1, mode, bundle) : nullptr;
    if (!op) {
        world_.log().warning("no scene \"" + std::string(name) + "\" in bundle " + std::to_string(bundle));
        return nullptr;
    }
    op->immediate_ = immediate;
    pending_.push_back(op);
    return op;
}

// Marks the load as failed and frees what it has made so far. The operation stays in the pending
// list until `run` next sweeps it; a caller holding it can still read the error.
void SceneManager::fail(SceneLoad& op, const std::string& error) {
    op.failed_ = true;
    op.error_ = error;
    // The build goes first, because it works from the blueprint.
    op.build_.reset();
    op.blueprint_.reset();
    world_.log().error("scene \"" + op.name_ + "\" not loaded: " + error);
}

// Moves a load through its stages: 0 read, 1 parse, 2 check, 3 ready for making objects. With a
// budget of SIZE_MAX one call runs through all of them on this thread; with a smaller one it stops
// after each stage, and in stage 2 after about `budget` components. Returns true once stage 3 is
// reached; a LoadError from any stage fails the load and returns false.
bool SceneManager::advance(SceneLoad& op, std::size_t budget) {
    try {
        if (op.stage_ == 0) {
            auto text = op.content_->read(op.path_);
            if (!text) throw LoadError(op.content_->describe(op.path_) + ": cannot read the file");
            op.text_ = std::move(*text);
            op.stage_ = 1;
            op.progress_ = 0.1f;
            if (budget != SIZE_MAX) return false;
        }
        if (op.stage_ == 1 && budget != SIZE_MAX && budget_.parse_on_worker) {
            // Started once: later calls find the future valid and just poll it. The task owns its
            // path and text and does not touch the operation.
            if (!op.parsing_.valid())
                op.parsing_ = workers_.run([path = op.path_, text = std::move(op.text_)] {
                    return Blueprint::parse_scene(path, text);
                });
            // A wait of zero seconds asks without blocking, so the frame goes on while the worker
            // parses.
            if (op.parsing_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
            op.blueprint_ = op.parsing_.get();  // a parse error is thrown here
            op.stage_ = 2;
            op.progress_ = 0.3f;
            return false;
        }
        if (op.stage_ == 1) {
            op.blueprint_ = Blueprint::parse_scene(op.path_, op.text_);
            std::string().swap(op.text_);  // the file's text is not needed again: give its memory back
            op.stage_ = 2;
            op.progress_ = 0.3f;
            if (budget != SIZE_MAX) return false;
        }
        if (op.stage_ == 2) {
            const bool complete = op.blueprint_->validate_some(world_, *op.content_, budget);
            const std::size_t total = op.blueprint_->component_count();
            if (complete) {
                op.stage_ = 3;
                op.progress_ = 0.9f;
            } else {
                // Checking fills the range from 0.3 to 0.9: with 50 of 200 components checked, 0.3
                // + 0.6 * 0.25 = 0.45.
                op.progress_ = 0.3f + 0.6f * static_cast<float>(op.blueprint_->validated_count()) /
                                          static_cast<float>(total);
                // Exactly 0.9 is kept for a finished check, so an unfinished one that rounds up to
                // it is held just below.
                if (op.progress_ >= 0.9f) op.progress_ = 0.89f;
            }
        }
    } catch (const LoadError& e) {
        fail(op, e.what());
        return false;
    }
    return op.stage_ == 3;
}

// Advances a load by one frame's share and returns true when it is ready for making objects.
// Without a time budget this is a single call, with 32 components when no count is set either.
// With one, it checks slice after slice until the time or the component count runs out.
bool SceneManager::advance_in_budget(SceneLoad& op, Clock::time_point start) {
    // Reading and parsing take a frame each; checking components goes on while the budget lasts.
    if (op.stage_ != 2 || budget_.seconds <= 0)
        return advance(op, budget_.components > 0 || budget_.seconds > 0 ? budget_.components : 32);
    std::size_t checked = 0;
    for (;;) {
        // The last slice is cut to what is left: a count of 40 gives 16, 16 and 8. `checked`
        // therefore never passes the count and the subtraction cannot wrap.
        const std::size_t slice = budget_.components > 0
                                      ? std::min(components_per_slice, budget_.components - checked)
                                      : components_per_slice;
        if (advance(op, slice) || op.failed_) return op.stage_ == 3;
        checked += slice;
        if (budget_.components > 0 && checked >= budget_.components) return false;
        // The clock is read after a slice, so each call checks at least one and a load moves on
        // even when the time is already spent.
        const std::chrono::duration<double> spent = Clock::now() - start;
        if (spent.count() >= budget_.seconds) return false;
    }
}

// Makes up to `budget` steps' worth of the scene's objects and returns true when all are made. The
// build is kept in the operation between calls, so the work resumes where it stopped.
bool SceneManager::build_some(SceneLoad& op, std::size_t budget) {
    try {
        if (!op.build_) {
            // The scene id is taken once, when making starts, and is the one `activate` later
            // lists the scene under.
            op.scene_id_ = next_id_++;
            op.build_ = std::make_unique<BlueprintBuild>(*op.blueprint_, world_, op.scene_id_, *op.content_,
                                                         nullptr, op.bundle_);
        }
        return op.build_->step(budget);
    } catch (const LoadError& e) {
        fail(op, e.what());
        return false;
    }
}

// Makes objects for one frame's share; true when the last was made. A step count of 0 means no
// limit on the count, leaving the time, if set, as the only bound.
bool SceneManager::build_in_budget(SceneLoad& op, Clock::time_point start) {
    const std::size_t count = budget_.build_steps > 0 ? budget_.build_steps : SIZE_MAX;
    if (budget_.seconds <= 0) return build_some(op, count);
    std::size_t made = 0;
    for (;;) {
        // Checking may have spent this frame's time already.
        const std::chrono::duration<double> spent = Clock::now() - start;
        // Looked at before the first slice, unlike in `advance_in_budget`: if checking used up the
        // time, no objects are made in this frame.
        if (spent.count() >= budget_.seconds) return false;
        // Slices are 64 steps: a count of 100 gives 64, then 36.
        const std::size_t slice = std::min(components_per_slice * 4, count - made);
        // A failure ends the loop as completion does, but returns false.
        if (build_some(op, slice) || op.failed_) return !op.failed_;
        made += slice;
        if (made >= count) return false;
    }
}

// Makes a checked scene live. The objects are completed before anything old is destroyed, so a
// scene that fails to build leaves the current ones in place.
void SceneManager::activate(SceneLoad& op) {
    // An immediate load makes its objects here, all at once.
    if (!(op.build_ && op.build_->complete()) && !build_some(op, SIZE_MAX)) return;
    if (op.mode_ == LoadMode::single) {
        // The new scene's roots are not in the world's list yet: this leaves them be.
        for (const auto& s : scenes_) world_.destroy_scene(s.id);
        scenes_.clear();
        active_ = 0;
    }
    SceneInfo info;
    info.id = op.scene_id_;
    info.name = op.name_;
    info.build_index = op.build_index_;
    info.bundle = op.bundle_;
    // The roots are taken out before the build is disposed of; from here on they are the world's
    // to activate.
    std::vector<GameObject*> roots = op.build_->take_roots();
    dispose(std::move(op.build_), std::move(op.blueprint_));
    scenes_.push_back(info);
    // An additive scene becomes the active one only when there is none.
    if (op.mode_ == LoadMode::single || active_ == 0) active_ = info.id;
    op.progress_ = 1.0f;
    op.done_ = true;
    world_.log().info("scene \"" + info.name + "\" loaded" +
                      (op.mode_ == LoadMode::additive ? " (additive)" : ""));
    // Comes last, so that code run by the activation finds the scene listed, the active scene set
    // and the operation done.
    world_.activate(roots);
}

void SceneManager::dispose(std::unique_ptr<BlueprintBuild> build, std::unique_ptr<Blueprint> blueprint) {
    // A made scene's description is many small allocations (the city's, tens of megabytes): freeing
    // it takes longer than a frame lasts. It refers to nothing in the world once its roots are
    // taken, so a window frees it on a worker; headless runs free it here, on one thread.
    if (!budget_.parse_on_worker) {
        build.reset();
        blueprint.reset();
        return;
    }
    // The task takes ownership of both, and the explicit resets fix the order: the build before
    // the blueprint it uses.
    workers_.run([build = std::move(build), blueprint = std::move(blueprint)]() mutable {
        build.reset();
        blueprint.reset();
    });
}

// Called for both registered phases; how a load is handled depends on its kind and on whether a
// time budget is set. Immediate loads do everything at the end of the frame, timed ones are spread
// over both phases, and counted ones use the scene-activation phase alone.
void SceneManager::run(World&, Phase phase) {
    if (pending_.empty()) return;
    // Works on a copy, because activating a scene may run code that requests another load and so
    // changes `pending_`. Such a request waits for the next call.
    std::vector<std::shared_ptr<SceneLoad>> ops = pending_;
    for (auto& op : ops) {
        if (op->failed_ || op->done_) continue;
        if (op->immediate_) {
            // Requested single and additive loads happen together at the end of the frame.
            if (phase != Phase::end_of_frame) continue;
            if (advance(*op, SIZE_MAX)) activate(*op);
        } else if (budget_.seconds > 0) {
            // A window makes the scene live at the end of a frame of its own, after that frame's
            // physics step: waking and enabling a large scene is the longest single step of a
            // load; a slice of making added to it, or the physics world's first step with the
            // scene's thousands of colliders (in the next frame), would make that frame longer still.
            if (phase == Phase::end_of_frame) {
                // If the last objects are made in frame 10, `built_frame_` is 10 and the end of
                // that frame is passed over; the scene goes live at the end of frame 11 at the
                // earliest.
                if (op->build_ && op->build_->complete() && op->built_frame_ != world_.time().frame() &&
                    op->allow_scene_activation)
                    activate(*op);
                continue;
            }
            // Loads share the frame's time: checking, then making objects.
            const auto start = Clock::now();
            // The same start time goes to checking and to making, so making gets only what
            // checking has left over.
            const bool ready = op->stage_ == 3 || advance_in_budget(*op, start);
            // A held load stops here, checked but with no further objects made. One whose objects
            // are all made waits for the end-of-frame branch.
            if (!ready || !op->allow_scene_activation || (op->build_ && op->build_->complete())) continue;
            if (build_in_budget(*op, start)) op->built_frame_ = world_.time().frame();
        } else {
            if (phase != Phase::scene_activation) continue;
            // Counted loads check, make and wake the scene in the scene-activation phase.
            const bool ready = op->stage_ == 3 || advance_in_budget(*op, Clock::now());
            if (!ready || !op->allow_scene_activation) continue;
            if (op->build_ && op->build_->complete())
                activate(*op);
            else if (build_in_budget(*op, Clock::now()))
                activate(*op);
        }
    }
    // Sweeps the real list, not the copy, so requests added during the loop are kept.
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                  [](const auto& op) { return op->failed_ || op->done_; }),
                   pending_.end());
}

// Destroys a scene at once and drops it from the list. If it was the active one, the earliest
// loaded of those left takes over, or 0 stands for none.
void SceneManager::unload(SceneId scene) {
    world_.destroy_scene(scene);
    scenes_.erase(
        std::remove_if(scenes_.begin(), scenes_.end(), [&](const SceneInfo& s) { return s.id == scene; }),
        scenes_.end());
    if (active_ == scene) active_ = scenes_.empty() ? 0 : scenes_.front().id;
}

const SceneInfo* SceneManager::active_scene() const {
    for (const auto& s : scenes_)
        if (s.id == active_) return &s;
    return nullptr;
}

int SceneManager::active_build_index() const {
    const SceneInfo* s = active_scene();
    return s ? s->build_index : -1;
}

// Additive loading can list the same name more than once; the earliest loaded is returned.
const SceneInfo* SceneManager::find_scene(std::string_view name) const {
    for (const auto& s : scenes_)
        if (s.name == name) return &s;
    return nullptr;
}

// The returned id marks scenes, objects and templates from this content, and `remove_bundle` finds
// them by it. The order of adding is also the order of lookup.
uint64_t SceneManager::add_bundle(std::shared_ptr<const ContentSource> content,
                                  const std::vector<std::string>& scene_paths) {
    const uint64_t id = next_bundle_++;
    bundles_.push_back({id, std::move(content), scene_paths});
    return id;
}

// Takes out all that is marked with the bundle's id: live scenes, then objects left in other
// scenes, such as spawned templates, then cached blueprints, and the entry itself last.
void SceneManager::remove_bundle(uint64_t bundle) {
    // The ids are gathered first because `unload` erases from `scenes_`, which would upset a loop
    // over it.
    std::vector<SceneId> doomed_scenes;
    for (const auto& s : scenes_)
        if (s.bundle == bundle) doomed_scenes.push_back(s.id);
    for (SceneId s : doomed_scenes) unload(s);
    // Gathered during the walk and destroyed after it, so the world's objects do not change while
    // they are being visited.
    std::vector<GameObject*> doomed;
    world_.for_each_object([&](GameObject& o) {
        if (o.bundle() == bundle && (!o.parent() || o.parent()->bundle() != bundle)) doomed.push_back(&o);
    });
    for (GameObject* o : doomed) world_.destroy_immediate(o);
    // The colon ends the number: "1:" matches "1:crate" but not "12:crate". `rfind` from position
    // 0 tests the start of the key alone.
    const std::string prefix = std::to_string(bundle) + ":";
    for (auto it = templates_.begin(); it != templates_.end();)
        it = it->first.rfind(prefix, 0) == 0 ? templates_.erase(it) : std::next(it);
    bundles_.erase(std::remove_if(bundles_.begin(), bundles_.end(),
                                  [&](const BundleEntry& b) { return b.id == bundle; }),
                   bundles_.end());
}

std::vector<uint64_t> SceneManager::bundle_ids() const {
    std::vector<uint64_t> ids;
    for (const auto& b : bundles_) ids.push_back(b.id);
    return ids;
}

// Reads, parses and checks a scene as a load would, but makes no objects and queues nothing.
// Returns the first error, or an empty string when there is none.
std::string SceneManager::check_scene(std::string_view name) {
    auto op = make_load(name, -1, LoadMode::additive);
    if (!op) return "no scene \"" + std::string(name) + "\" in the build";
    try {
        auto text = op->content_->read(op->path_);
        if (!text) return op->content_->describe(op->path_) + ": cannot read the file";
        auto bp = Blueprint::parse_scene(op->path_, *text);
        bp->validate_some(world_, *op->content_, SIZE_MAX);
    } catch (const LoadError& e) {
        return e.what();
    }
    return {};
}

// The same check for content that need not be registered as a bundle. It stops at the first scene
// with an error.
std::string SceneManager::check_bundle_scenes(const ContentSource& content,
                                              const std::vector<std::string>& scene_paths) {
    for (const std::string& path : scene_paths) {
        try {
            auto text = content.read(path);
            if (!text) return content.describe(path) + ": cannot read the file";
            auto bp = Blueprint::parse_scene(content.describe(path), *text);
            bp->validate_some(world_, content, SIZE_MAX, false);
        } catch (const LoadError& e) {
            return e.what();
        }
    }
    return {};
}

bool SceneManager::has_template(std::string_view name) const {
    const std::string path = "templates/" + std::string(name) + ".json";
    if (world_.content().exists(path)) return true;
    for (const auto& b : bundles_)
        if (b.content->exists(path)) return true;
    return false;
}

// Finds a template, parsing and checking it on first use. The game's own content comes before the
// bundles, which are tried in the order they were added. Null, with the error logged, when it is
// missing or bad; a failure is not remembered, so the next request tries the file again.
const Blueprint* SceneManager::template_blueprint(std::string_view name) {
    const std::string path = "templates/" + std::string(name) + ".json";
    const ContentSource* content = &world_.content();
    uint64_t bundle = 0;
    if (!content->exists(path)) {
        content = nullptr;
        for (const auto& b : bundles_)
            if (b.content->exists(path)) {
                content = b.content.get();
                bundle = b.id;
                break;
            }
    }
    if (!content) {
        world_.log().error("no template \"" + std::string(name) + "\" (" + path + ")");
        return nullptr;
    }
    // The source is part of the key, so templates of the same name stay apart: "0:crate" is the
    // game's, "3:crate" that of bundle 3.
    const std::string key = std::to_string(bundle) + ":" + std::string(name);
    auto it = templates_.find(key);
    if (it != templates_.end()) return it->second.get();
    try {
        auto text = content->read(path);
        if (!text) throw LoadError(content->describe(path) + ": cannot read the file");
        auto bp = Blueprint::parse_template(path, *text);
        bp->validate_some(world_, *content, SIZE_MAX);
        // The map owns the blueprint. The returned pointer is valid until `remove_bundle` erases
        // the entry.
        return templates_.emplace(key, std::move(bp)).first->second.get();
    } catch (const LoadError& e) {
        world_.log().error(std::string("template not loaded: ") + e.what());
        return nullptr;
    }
}

// Instantiates a template under `parent`, or as a root when there is none, and returns its first
// root; null when it cannot be found or made.
GameObject* SceneManager::spawn(std::string_view name, Vec3 position, Quat rotation, GameObject* parent) {
    const Blueprint* bp = template_blueprint(name);
    if (!bp) return nullptr;
    uint64_t bundle = 0;
    const ContentSource* content = &world_.content();
    // The blueprint does not say where it came from, so its cache key is looked up by address and
    // the number before the colon read back. Bundle 0 matches no entry and keeps the world's
    // content.
    for (const auto& [key, value] : templates_)
        if (value.get() == bp) {
            bundle = std::stoull(key.substr(0, key.find(':')));
            for (const auto& b : bundles_)
                if (b.id == bundle) content = b.content.get();
        }
    // A child joins its parent's scene, which need not be the active one.
    const SceneId scene = parent ? parent->scene() : active_;
    std::vector<GameObject*> roots;
    try {
        roots = bp->instantiate(world_, scene, *content, parent, bundle);
    } catch (const LoadError& e) {
        world_.log().error(std::string("template not instantiated: ") + e.what());
        return nullptr;
    }
    if (roots.empty()) return nullptr;
    // Placed before activation, so code that runs as the object wakes sees its final position.
    roots[0]->set_position_and_rotation(position, rotation);
    world_.activate(roots);
    return roots[0];
}

}  // namespace engine
