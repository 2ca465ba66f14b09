#pragma once
// Opening web pages on the desktop with the system's opener (xdg-open).
#include <functional>
#include <string>

namespace engine {
class Log;
}

namespace app {

// An opener for PlatformRequests::set_url_opener: starts xdg-open with the address as its one
// argument, without a shell, and only for http and https addresses. Failures are logged.
std::function<void(const std::string&)> desktop_url_opener(engine::Log& log);

// Whether an address may be handed to the system's opener: http or https, no control characters.
bool openable_url(const std::string& url);

}  // namespace app
