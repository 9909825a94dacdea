#pragma once

#include <string>

namespace TAVRO::Host {

// `text` as a JSON string literal, quotes included: quote, backslash and control characters
// escaped, bytes of 0x80 and above passed through (the texts are UTF-8).
std::string JsonString(const std::string& text);

} // namespace TAVRO::Host
