#pragma once

#include <string>

namespace TAVRO::APP {

// The library's application object. It is made when the library is loaded and carries no state
// of the system: only the application name, the file-name stem of the library file (for example
// "libtavro_appsys"), which captions the loader's message boxes.
class AppSysLibApp {
public:
    static AppSysLibApp& Instance();

    const std::string& ApplicationName() const { return name_; }

private:
    AppSysLibApp();
    std::string name_;
};

} // namespace TAVRO::APP
