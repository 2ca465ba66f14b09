#include "engine/net/download_request.hpp"

#include <algorithm>

namespace engine {

float DownloadRequest::progress() const {
    if (done_) return 1.0f;
    if (!expected_ || *expected_ == 0) return 0.0f;
    double ratio = static_cast<double>(bytes_) / static_cast<double>(*expected_);
    // Everything may have arrived before the body is checked; 1 is kept for "done".
    return static_cast<float>(std::clamp(ratio, 0.0, 0.999));
}

}  // namespace engine
