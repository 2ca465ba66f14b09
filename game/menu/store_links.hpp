#pragma once
// Addresses of the app store pages the main menu opens.
#include <string>
#include <string_view>

namespace game {

// Percent-encodes everything but the unreserved characters (letters, digits, - . _ ~).
std::string url_encode(std::string_view text);

// "https://" + host + "/store/apps/developer?id=" + the encoded developer name.
std::string developer_page_url(std::string_view host, std::string_view developer);
// "https://" + host + "/store/apps/details?id=" + the encoded package identifier.
std::string app_page_url(std::string_view host, std::string_view package);

}  // namespace game
