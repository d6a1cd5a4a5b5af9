#pragma once

#include <cstddef>

/// \brief Writes all of data to the file descriptor, going on after an
/// interrupted or partial write; false (errno says why) when it cannot.
bool writeAll(int fd, const char *data, std::size_t size);
