#pragma once
// The primary advertising interface: video interstitials and rewarded videos by placement name,
// each show reporting its result through a callback. A mobile build puts the real SDK behind it;
// the desktop and headless builds use the house adverts (house_ads.hpp).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class ShowResult { failed, skipped, finished };

const char* show_result_name(ShowResult r);

struct ShowOptions {
    std::function<void(ShowResult)> result_callback;
};

// What listeners hear about every show, whoever asked for it.
struct AdvertEvent {
    enum class Kind { started, finished };
    Kind kind = Kind::started;
    std::string placement;
    ShowResult result = ShowResult::failed;  // for finished
};

class AdvertisingService {
  public:
    virtual ~AdvertisingService() = default;

    virtual bool is_supported() const = 0;
    virtual void initialize(const std::string& game_id, bool test_mode) = 0;
    virtual bool is_initialized() const = 0;

    // Readiness of the default placement, and of one placement by name.
    virtual bool is_ready() const = 0;
    virtual bool is_ready(std::string_view placement) const = 0;

    // Shows the default placement, or one by name. The result always arrives through the callback,
    // never inside the call: a placement that cannot show reports failed.
    virtual void show(const ShowOptions& options) = 0;
    virtual void show(std::string_view placement, const ShowOptions& options) = 0;

    // Listeners hear every show's start and result; the id removes the listener again.
    virtual uint64_t add_listener(std::function<void(const AdvertEvent&)> listener) = 0;
    virtual void remove_listener(uint64_t id) = 0;
};

}  // namespace engine
