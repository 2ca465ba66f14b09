#pragma once
// Downloads with a versioned cache, reachability, and the bundles that carry downloaded scenes.
#include "engine/net/bundle.hpp"
#include "engine/net/bundle_pack.hpp"
#include "engine/net/download_manager.hpp"
#include "engine/net/download_request.hpp"
#include "engine/net/reachability.hpp"
