#pragma once
// Which part of a frame's UI comes from a picture kept from earlier frames.
#include <array>
#include <cstddef>

#include "engine/render/ui_draw_list.hpp"

namespace engine {

// Whether two commands draw the same pixels; their texts are read from their own lists.
bool same_drawing(const UiDrawList& a, const UiCommand& ca, const UiDrawList& b, const UiCommand& cb);
// How many leading commands of `a` and `b` draw the same.
size_t common_prefix(const UiDrawList& a, const UiDrawList& b);

// The UI is drawn into a picture of its own at the window's size and kept while what it shows
// stays the same; the pass that scales the 3D picture up to the window lays it on top, so a frame
// whose UI did not change pays one full-window pass instead of two. Commands that changed within
// the last few frames (a moving marker, a dragged stick, a dialogue being typed), and every one
// after them, are drawn over the window each frame instead, so one changing part does not make
// the rest draw again. plan() is called once a frame with the frame's whole list.
class UiCachePlan {
  public:
    struct Frame {
        size_t kept = 0;      // leading commands shown from the kept picture (0: none)
        bool redraw = false;  // draw those commands into the picture first
    };
    // Frames a command must stay the same before it goes into the picture.
    static constexpr size_t settle_frames = 8;

    Frame plan(const UiDrawList& list, int width, int height);
    // The picture is gone (freed): the next frame that keeps commands draws it again.
    void forget() { kept_count_ = 0; }
    size_t kept() const { return kept_count_; }

  private:
    UiDrawList previous_, kept_;
    size_t kept_count_ = 0;
    int width_ = 0, height_ = 0;
    // The first command that changed, in each of the last settle_frames frames.
    std::array<size_t, settle_frames> first_changed_{};
    size_t next_ = 0;
};

}  // namespace engine
