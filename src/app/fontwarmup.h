#pragma once

#include <thread>

/// \brief Reads the system's font configuration on a helper thread.
///
/// The first text drawn needs it, and reading it takes several milliseconds:
/// started before the application object is made, it is read while that is
/// built. wait() (or the destructor) waits for it to be read, which must happen
/// before anything draws text, so that the two never read it at once.
class FontConfigWarmUp {
public:
    FontConfigWarmUp();
    ~FontConfigWarmUp() { wait(); }
    FontConfigWarmUp(const FontConfigWarmUp &) = delete;
    FontConfigWarmUp &operator=(const FontConfigWarmUp &) = delete;

    void wait();

private:
    std::thread m_thread;
};
