#include "host/reference/ReferenceHost.h"

#include "host/reference/HostBlockData.h"
#include "host/reference/ProjectFile.h"

#include <TAVRO/APP/AppPlugin.h>
#include <TAVRO/APP/DataBuffer.h>

#include <OgreRenderWindow.h>

#include <cmath>

namespace TAVRO::Host {
namespace {

std::string Trimmed(const std::string& text) {
    const char* const blanks = " \t\r\n";
    const std::string::size_type first = text.find_first_not_of(blanks);
    if (first == std::string::npos) {
        return "";
    }
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The parts of `text` between '/' separators, empty parts dropped.
std::vector<std::string> NameParts(const std::string& text) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : text) {
        if (c == '/') {
            if (!part.empty()) {
                parts.push_back(part);
            }
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) {
        parts.push_back(part);
    }
    return parts;
}

const double kPi = std::acos(-1.0);

} // namespace

// Slot 28. The program plug-in directory.
std::string CReferenceHost::GetHostPathA() {
    return settings_.appDirectory;
}

// Slot 29. The configuration directory of the run ("ConfigDir"), or "".
std::string CReferenceHost::GetHostPathB() {
    return settings_.configDirectory;
}

// Slot 30. The project file of this run (the one loaded, or else the one to save), or "".
std::string CReferenceHost::GetHostPathC() {
    return projectFilePath_;
}

// Slot 31. The text with the value appended after '#': ("tower", 2) gives "tower#2".
std::string CReferenceHost::HostTextQueryWithValueA(const std::string& text, int32_t value) {
    return text + "#" + std::to_string(value);
}

// Slot 32. Part number `value` (from 0) of the text's '/'-separated parts; "" when there is none.
std::string CReferenceHost::HostTextQueryWithValueB(const std::string& text, int32_t value) {
    const std::vector<std::string> parts = NameParts(text);
    if (value < 0 || static_cast<std::size_t>(value) >= parts.size()) {
        return "";
    }
    return parts[static_cast<std::size_t>(value)];
}

// Slot 33. A scene item's name as written: the text without surrounding blanks.
std::string CReferenceHost::HostTextQueryA(const std::string& text) {
    return Trimmed(text);
}

// Slot 34. The last '/'-separated part of the name: "site/tower" gives "tower".
std::string CReferenceHost::HostTextQueryB(const std::string& text) {
    const std::vector<std::string> parts = NameParts(Trimmed(text));
    return parts.empty() ? "" : parts.back();
}

// Slot 35. The last part of the name without its extension: "site/tower.mesh" gives "tower".
std::string CReferenceHost::HostTextQueryC(const std::string& text) {
    const std::string last = HostTextQueryB(text);
    const std::string::size_type dot = last.rfind('.');
    return (dot == std::string::npos || dot == 0) ? last : last.substr(0, dot);
}

// Slot 36. The text in upper case (ASCII letters only; other bytes unchanged).
std::string CReferenceHost::HostTextQueryD(const std::string& text) {
    std::string upper = text;
    for (char& c : upper) {
        c = AsciiUpper(c);
    }
    return upper;
}

// Slot 37. True when the two texts are equal but for the case of ASCII letters.
bool CReferenceHost::HostTextPairTest(const std::string& first, const std::string& second) {
    if (first.size() != second.size()) {
        return false;
    }
    for (std::string::size_type i = 0; i < first.size(); ++i) {
        if (AsciiLower(first[i]) != AsciiLower(second[i])) {
            return false;
        }
    }
    return true;
}

// Slot 39. Pi, as acos(-1).
double CReferenceHost::GetPi() {
    return kPi;
}

// Slot 40. Radians to degrees.
double CReferenceHost::RadiansToDegrees(double radians) {
    return radians * 180.0 / kPi;
}

// Slot 41. Degrees to radians.
double CReferenceHost::DegreesToRadians(double degrees) {
    return degrees * kPi / 180.0;
}

// Slot 42. Reads the host's block form (HostBlockData.h) into the item.
bool CReferenceHost::ReadBlockData(DataPipe::CDataBuffer* buffer, System::ExtensionItem& object) {
    return buffer != nullptr && ReadBlockIntoItem(*buffer, object);
}

// Slot 43. Writes the host's block form for the request (a, text, b).
bool CReferenceHost::WriteBlockData(int32_t a, Tools::IDataStreamWrite* stream, int32_t b,
                                    const std::string& text) {
    return stream != nullptr && WriteBlockForRequest(a, *stream, b, text);
}

// Slot 44. True when the text is the decimal form of the value ("42" and 42).
bool CReferenceHost::HostTextValueTest(const std::string& text, int32_t value) {
    return text == std::to_string(value);
}

// Slot 45. The host file version this host writes into project files.
int32_t CReferenceHost::HostValueA() {
    return static_cast<int32_t>(kHostFileVersion);
}

// Slot 46. The plug-in interface version this host was built for.
int32_t CReferenceHost::HostValueB() {
    return APP::APP_SYSTEM_VERSION;
}

// Slot 47. 1 in multi-project mode, 0 in single-project mode.
int32_t CReferenceHost::HostValueC() {
    return settings_.multiProject ? 1 : 0;
}

// Slot 48. The render window (Ogre::RenderWindow*) as the main window handle; null without one.
// Message boxes go to the terminal, so the handle only identifies the window.
void* CReferenceHost::GetMainWindow() {
    return scene_.window;
}

} // namespace TAVRO::Host
