#pragma once

#include <istream>
#include <ostream>

namespace hovrin::trace {

// Reads a settings document, reads it leniently, migrates it and prints it as the encoder
// writes it.
int runSettings(std::istream& in, std::ostream& out, std::ostream& err);

} // namespace hovrin::trace
