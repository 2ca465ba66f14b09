#pragma once
#include "engine/core/component.hpp"

namespace game {

// A button that empties the download cache, so the next level download fetches the bundle again.
class clearAssetBundle : public engine::Component {
  public:
    void clear();
};

void register_clearAssetBundle();

}  // namespace game
