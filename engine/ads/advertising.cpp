/*
 * Maps each show result to the lower-case word used in the log, with "?" for a value outside the
 * enum.
 */
#include "engine/ads/advertising.hpp"

namespace engine {

const char* show_result_name(ShowResult r) {
    switch (r) {
        case ShowResult::failed:
            return "failed";
        case ShowResult::skipped:
            return "skipped";
        case ShowResult::finished:
            return "finished";
    }
    return "?";
}

}  // namespace engine
