#pragma once
// The one-instance base of the advert components. T derives from Singleton<T>.
//
// The class-wide members (_instance, Instantiated, Destroyed) are kept per world: a world is one
// run of the game, so a new world (a test, a restarted runtime) starts with no instance instead
// of one that points into a world that is gone.
//
// A deriving type may name a stored object template to make when no instance exists:
//   static game::PrefabAttribute prefab_attribute() { return game::PrefabAttribute("AdsObject"); }
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/world.hpp"
#include "engine/scene/scene_manager.hpp"

namespace game {

struct PrefabAttribute {
    std::string Name;
    PrefabAttribute() = default;
    explicit PrefabAttribute(std::string name) : Name(std::move(name)) {}
};

// Reading Instance with no loadable template for the name in the type's PrefabAttribute.
class SingletonError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

template <class T>
class Singleton : public engine::Component {
  public:
    bool Persistent = false;

    static T* Instance(engine::World& w) {
        if (!state(w).Instantiated) CreateInstance(w);
        return state(w)._instance.get();
    }
    static bool Instantiated(engine::World& w) { return state(w).Instantiated; }
    static bool Destroyed(engine::World& w) { return state(w).Destroyed; }

    void Touch() {}

    // Creation step.
    void awake() {
        engine::World& w = world();
        T* registered = state(w)._instance.get();
        if (!registered) {
            if (Persistent) {
                CreateInstance(w);
                w.dont_destroy_on_load(&game_object());
            }
            return;
        }
        if (Persistent) w.dont_destroy_on_load(&game_object());
        if (registered != static_cast<T*>(this)) doom();
    }

    // Destruction step.
    void on_destroy() {
        auto& s = state(world());
        s.Destroyed = true;
        s.Instantiated = false;
    }

  protected:
    // A copy that removed itself when it was created: its object goes at the end of the frame, and
    // its own start and frame steps must not run before that.
    bool singleton_removed() const { return removed_; }

  private:
    struct State {
        engine::Handle<T> _instance;
        bool Instantiated = false;
        bool Destroyed = false;
    };

    static State& state(engine::World& w) {
        if (auto* s = w.service<State>()) return *s;
        return w.emplace_service<State>();
    }

    void doom() {
        removed_ = true;
        world().destroy(&game_object());
    }

    static std::optional<PrefabAttribute> attribute() {
        if constexpr (requires { T::prefab_attribute(); })
            return T::prefab_attribute();
        else
            return std::nullopt;
    }

    static const std::string& type_name() { return engine::Registry::instance().type_of<T>().name; }

    static void CreateInstance(engine::World& w) {
        State& s = state(w);
        if (s.Destroyed) return;
        std::vector<T*> found;
        w.find_objects_of_type<T>(found);
        std::erase_if(found, [](T* t) { return static_cast<Singleton*>(t)->removed_; });
        if (!found.empty()) {
            if (found.size() > 1) {
                w.log().warning("There is more than one instance of Singleton of type \"" + type_name() +
                                "\". Keeping the first one. Destroying the others.");
                for (std::size_t i = 1; i < found.size(); ++i) static_cast<Singleton*>(found[i])->doom();
            }
            s._instance = engine::Handle<T>(found.front());
            found.front()->game_object().set_active(true);
        } else {
            const std::optional<PrefabAttribute> attr = attribute();
            std::string name;
            engine::GameObject* made = nullptr;
            if (!attr || attr->Name.empty()) {
                name = type_name();
                const auto* scenes = w.service<engine::SceneManager>();
                const engine::SceneInfo* active = scenes ? scenes->active_scene() : nullptr;
                made = w.create_object(name, active ? active->id : engine::persistent_scene);
            } else {
                name = attr->Name;
                made = w.instantiate(name);
                if (!made)
                    throw SingletonError("Could not find Prefab \"" + name +
                                         "\" on Resources for Singleton of type \"" + type_name() + "\".");
            }
            made->set_name(name);
            if (!state(w)._instance.get()) {
                T* t = made->get_component<T>();
                if (!t) t = made->add_component<T>();
                state(w)._instance = engine::Handle<T>(t);
            }
        }
        State& after = state(w);
        after.Instantiated = true;
        after.Destroyed = false;
    }

    bool removed_ = false;
};

}  // namespace game
