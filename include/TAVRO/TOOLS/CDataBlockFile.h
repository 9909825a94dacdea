#pragma once

#include <TAVRO/TOOLS/CDataFile.h>

#include <algorithm>
#include <vector>

namespace TAVRO::Tools {

// A data file whose content is a byte block in memory, with the same typed streams and encoding
// as CDataFile. The content is either the block file's own byte vector (empty at construction)
// or a caller's vector attached with AttachBinBlock. Reads start at position 0 and never go past
// the content's end. Writes overwrite the content from the position and extend it at its end;
// with a vector attached they go straight into that vector.
//
// The block file is always open: Open() on it returns 0, IsOpen() is true. The package buffer's
// two pass-through operations of the host side (BufferOp1 and BufferOp3) forward to the block
// file's GetPosition() and Length().
class TAVRO_TOOLS_API CDataBlockFile : public CDataFile {
public:
    CDataBlockFile();
    // An attached vector is left as it is, with every byte written into it.
    ~CDataBlockFile() override;

    // Makes `block` the content, position 0; the block file's own bytes are dropped. The vector
    // must outlive the attachment and is changed only by writes. False (nothing changes) when a
    // vector is already attached (detach it first) or `block` is larger than kMaxLength.
    bool AttachBinBlock(std::vector<unsigned char>& block);
    // Ends the attachment; the vector keeps what was written into it. The content becomes the
    // block file's own, empty, at position 0. False when nothing was attached.
    bool DetachBinBlock();
    // Gives `out` every byte of the content: the own bytes are moved into it and freed, or, with
    // a vector attached, `out` receives a copy of it and the attachment ends. The block file is
    // then empty at position 0. False only when memory runs out (nothing changes then).
    bool SaveAndFree(std::vector<unsigned char>& out);
    bool IsAttached() const { return attached_ != nullptr; }
    // The content's bytes (Length() of them), to be decoded in place by a CDataBlockReader from
    // GetPosition() on, after which Seek puts the block file where the reader stopped. Valid until
    // the next write, Reset, Close, SaveAndFree, attachment or detachment, or until the owner of
    // an attached vector changes it; may be null for an empty content.
    const unsigned char* Data() const { return Content().data(); }

    // IDataFile. Close() ends an attachment and frees the own bytes; Seek() moves within the
    // content as CDataFile does; Reset() empties the content.
    unsigned Open(const char* path, unsigned flags) override;
    bool Close() override;
    unsigned Length() const override;
    unsigned GetPosition() const override;
    bool Seek(unsigned position, int origin) override;
    bool Reset() override;
    bool IsOpen() const override;

protected:
    bool PutBytes(const void* data, size_t size) override;
    bool GetBytes(void* data, size_t size) override;

private:
    std::vector<unsigned char>& Content() { return attached_ != nullptr ? *attached_ : own_; }
    const std::vector<unsigned char>& Content() const {
        return attached_ != nullptr ? *attached_ : own_;
    }
    // An attached vector that its owner shrank puts the position at its new end.
    size_t ClampedPosition() const { return std::min(position_, Content().size()); }
    void FreeOwn();

    std::vector<unsigned char> own_;
    std::vector<unsigned char>* attached_ = nullptr;
    size_t position_ = 0;
};

} // namespace TAVRO::Tools
