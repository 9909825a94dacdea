/*
 * Passes typed reads and writes on to a single block file. Out() and In() return that same object
 * seen through its write or its read interface, so both directions work on one shared stream and a
 * failure there comes back unchanged as the method's result.
 */
#include "tools/PackageBuffer.h"

namespace TAVRO::APP::System {

unsigned CPackageBuffer::BufferOp1() {
    return blockFile_.GetPosition();
}
void CPackageBuffer::BufferNoOp() {}
unsigned CPackageBuffer::BufferOp3() {
    return blockFile_.Length();
}

bool CPackageBuffer::WriteBuffer(const void* data, unsigned size) {
    return Out().WriteBuffer(data, size);
}
bool CPackageBuffer::WriteID(int id) {
    return Out().WriteID(id);
}
bool CPackageBuffer::Write(unsigned int value) {
    // The argument's type picks the stream's overload, here as in the methods below. Each method
    // must therefore pass its value on unconverted, since a cast could select the overload of
    // another type.
    return Out().Write(value);
}
bool CPackageBuffer::Write(unsigned long value) {
    return Out().Write(value);
}
bool CPackageBuffer::Write(std::string value) {
    return Out().Write(value);
}
bool CPackageBuffer::Write(double value) {
    return Out().Write(value);
}
bool CPackageBuffer::Write(bool value) {
    return Out().Write(value);
}
bool CPackageBuffer::Write(int value) {
    return Out().Write(value);
}

bool CPackageBuffer::ReadBuffer(void* data, unsigned size) {
    return In().ReadBuffer(data, size);
}
bool CPackageBuffer::ReadID(int& id) {
    return In().ReadID(id);
}
bool CPackageBuffer::Read(unsigned int& value) {
    return In().Read(value);
}
bool CPackageBuffer::Read(unsigned long& value) {
    return In().Read(value);
}
bool CPackageBuffer::Read(std::string& value) {
    return In().Read(value);
}
bool CPackageBuffer::Read(double& value) {
    return In().Read(value);
}
bool CPackageBuffer::Read(bool& value) {
    return In().Read(value);
}
bool CPackageBuffer::Read(int& value) {
    return In().Read(value);
}

} // namespace TAVRO::APP::System
