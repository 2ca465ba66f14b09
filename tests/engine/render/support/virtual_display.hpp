#pragma once
#include <string>

namespace hc_test {

// A display for window tests. The software rasteriser is selected for reproducible pictures; an
// existing $DISPLAY is used when it answers, otherwise a private Xvfb server is started on a free
// display number and stopped when the process exits.
class VirtualDisplay {
  public:
    static VirtualDisplay& instance();
    bool available() const { return available_; }
    // Why no display could be had.
    const std::string& reason() const { return reason_; }

    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  private:
    VirtualDisplay();
    bool start_xvfb();

    bool available_ = false;
    std::string reason_;
    int pid_ = -1;
};

}  // namespace hc_test
