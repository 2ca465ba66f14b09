/*
 * Ties the engine's download manager to the world and the runtime. install_downloads chooses the
 * cache folder and options, makes Downloads a world service, then sets the origin, the check for
 * bundles and the runtime's reachability hook. Downloads owns the manager, offers it as a service
 * of its own and updates it as a system of the input phase. Its destructor withdraws both
 * registrations before the manager goes.
 */
#include "app/downloads.hpp"

#include <cstdlib>
#include <system_error>

#include "engine/net/bundle.hpp"
#include "engine/scene/bundle_content.hpp"
#include "engine/scene/scene_manager.hpp"

namespace app {

namespace {

std::filesystem::path make_temporary_dir() {
    // mkdtemp replaces the X's in place, so it needs a writable string. The pointer it returns
    // points into that string, and the path copies the text before the string goes. Failure gives
    // an empty path.
    std::string pattern = (std::filesystem::temp_directory_path() / "herocity-downloads-XXXXXX").string();
    if (char* made = ::mkdtemp(pattern.data())) return made;
    return {};
}

}  // namespace

Downloads::Downloads(engine::World& world, std::filesystem::path cache_dir, engine::DownloadOptions options)
    : world_(world), dir_(std::move(cache_dir)) {
    if (dir_.empty()) {
        dir_ = make_temporary_dir();
        // Set only for a folder made here, so the destructor does not delete one the caller named.
        temporary_ = !dir_.empty();
        if (dir_.empty())
            world_.log().aside(engine::LogLevel::error, "downloads: no folder for the download cache");
    }
    // The manager is created even when the folder is missing or unusable; that is logged, and
    // manager() still has an object to return.
    manager_ = std::make_unique<engine::DownloadManager>(dir_, std::move(options));
    if (!manager_->cache_ready())
        world_.log().aside(engine::LogLevel::error,
                           "downloads: the cache at " + dir_.string() + " is not usable yet");
    world_.set_service<engine::DownloadManager>(manager_.get());
    world_.add_system(engine::Phase::input, this);
}

Downloads::~Downloads() {
    world_.remove_system(this);
    // Another manager may have taken the service's place since; that one is left registered.
    if (world_.service<engine::DownloadManager>() == manager_.get())
        world_.set_service<engine::DownloadManager>(nullptr);
    // The manager must be gone before the folder it works in is removed.
    manager_.reset();
    if (temporary_) {
        // The error_code overload reports a failed removal without throwing, which a destructor
        // must not do.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
}

void Downloads::run(engine::World&, engine::Phase) {
    manager_->update();
}

void install_downloads(Runtime& rt) {
    const auto& opt = rt.options();
    std::filesystem::path dir;
    // Without a data folder the path stays empty, and Downloads makes a temporary one.
    if (!opt.data_dir.empty()) dir = opt.data_dir / "downloads";
    engine::DownloadOptions options;
    // Seconds become whole milliseconds: 2.5 gives 2500. Zero or less keeps the default timeout of
    // DownloadOptions.
    if (opt.download_time_limit > 0)
        options.transfer_timeout =
            std::chrono::milliseconds(static_cast<long long>(opt.download_time_limit * 1000));
    auto& downloads = rt.world().emplace_service<Downloads>(rt.world(), dir, std::move(options));
    engine::DownloadManager* manager = &downloads.manager();
    if (opt.headless) manager->force_reachability(true);
    manager->set_origin(opt.bundle_origin);
    // A bundle is taken only when it holds a level the game can load: at least one scene, each
    // read against the registered types, so a bundle naming an unknown component never enters the
    // cache.
    engine::World* world = &rt.world();
    manager->set_bundle_check([world](const engine::Bundle& bundle) -> std::string {
        // The scene manager is looked up at each check, not once at installation. The returned
        // text is the reason for refusal; an empty string accepts the bundle.
        auto* scenes = world->service<engine::SceneManager>();
        if (!bundle.is_scene_bundle()) return "the bundle holds no scene";
        if (!scenes) return {};
        // The inner shared_ptr is empty, so the outer one points at the bundle without owning it.
        // The content must therefore not outlive this call.
        engine::BundleContent content(
            std::shared_ptr<const engine::Bundle>(std::shared_ptr<const engine::Bundle>{}, &bundle), world);
        return scenes->check_bundle_scenes(content, bundle.scene_paths());
    });
    rt.force_reachability = [manager](std::optional<bool> state) { manager->force_reachability(state); };
}

}  // namespace app
