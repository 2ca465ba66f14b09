#pragma once
// The second advertising interface: interstitials only, one object per placement identifier, each
// loaded, shown once and disposed of. A mobile build puts the real SDK behind it.
#include <functional>
#include <memory>
#include <string>

namespace engine {

class GameObject;

struct InterstitialCallbacks {
    std::function<void()> on_loaded;
    std::function<void(const std::string& error)> on_failed_to_load;
    std::function<void()> on_impression;
    std::function<void()> on_clicked;
    std::function<void()> on_closed;
    // The advert's screen went away without being closed (the host activity was torn down).
    std::function<void()> on_activity_destroyed;
};

class InterstitialAd {
  public:
    virtual ~InterstitialAd() = default;
    // Callbacks are delivered only while this object lives.
    virtual void register_owner(GameObject& owner) = 0;
    virtual void set_callbacks(InterstitialCallbacks callbacks) = 0;
    virtual void load() = 0;
    // Shows a loaded advert; does nothing otherwise.
    virtual void show() = 0;
    // Loaded, not yet shown and not disposed of.
    virtual bool is_valid() const = 0;
    // No callback arrives after this.
    virtual void dispose() = 0;
};

class InterstitialService {
  public:
    virtual ~InterstitialService() = default;
    virtual std::shared_ptr<InterstitialAd> create_interstitial(const std::string& placement_id) = 0;
};

}  // namespace engine
