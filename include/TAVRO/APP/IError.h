#pragma once

#include <TAVRO/APP/Forward.h>

#include <string>

namespace TAVRO::APP::System {

// The error object, entry 10 of the service table: one process-wide slot for the last error, an
// error text with an optional data block. Plug-ins and the host write and read it; the library
// itself never does. The order of the virtual operations is part of the binary interface.
class IError {
public:
    // The library's error object frees its owned data block when it is destroyed at unload.
    virtual ~IError() = default;

    // Copies the note, a second text, into `note`. Nothing sets the note, so it is always empty.
    // Returns true when the note is empty.
    virtual bool GetNote(std::string& note) const = 0;

    // Copies the error text into `text` and, when `data` is not null, the data block's pointer
    // into `*data` (null when there is none). The block stays with the error object or its
    // setter: the caller does not own it, and it is valid until the next SetError.
    // Returns true when the error text is empty, meaning "no error".
    virtual bool GetError(std::string& text, void** data) const = 0;

    // Replaces the error text and the data block. If the object owned its current block, that
    // block is freed first, unless it is `data` itself. With `owns` true the object takes
    // `data` and frees it at the next SetError or at library unload.
    // An owned block must be raw storage obtained with `::operator new(size)` (the plain
    // single-object allocation function) and holding only data that needs no destructor; the
    // object frees it with `::operator delete(data)` and runs no destructor. Any other block
    // must be passed with `owns` false and freed by its owner.
    virtual void SetError(const std::string& text, void* data, bool owns) = 0;
};

} // namespace TAVRO::APP::System
