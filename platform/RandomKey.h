// Secrets made from the operating system's random source.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// `bytes` random bytes as lower-case hexadecimal; empty when the random
// source cannot be read.
std::string RandomHex(std::size_t bytes);

}  // namespace platform
