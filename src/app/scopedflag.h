#pragma once

/// \brief Sets a flag of the shared state for as long as it lives, and clears
/// it on every way out of the scope.
class ScopedFlag {
public:
    explicit ScopedFlag(bool &flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    ~ScopedFlag() { m_flag = false; }
    ScopedFlag(const ScopedFlag &) = delete;
    ScopedFlag &operator=(const ScopedFlag &) = delete;

private:
    bool &m_flag;
};
