#pragma once

#include <exception>
#include <string>

namespace TAVRO::Platform {

// The text of the exception being handled; call it only inside a catch block.
inline std::string CurrentExceptionText() {
    try {
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an exception that is not a std::exception";
    }
}

} // namespace TAVRO::Platform
