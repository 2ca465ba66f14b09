#include "engine/render/quality.hpp"

#include <algorithm>

namespace engine {

QualityParams quality_params(int level) {
    switch (std::clamp(level, 0, quality_level_count - 1)) {
        case 0:
            return {0, 0, 0, 0.0f, 0, 150.0f, 4, 32};
        case 1:
            return {1, 1024, 1, 60.0f, 2, 300.0f, 8, 64};
        default:
            return {2, 2048, 4, 100.0f, 4, 600.0f, 16, 128};
    }
}

}  // namespace engine
