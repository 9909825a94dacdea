#pragma once

#include <TAVRO/APP/DataBuffer.h>
#include <TAVRO/TOOLS/CDataBlockFile.h>

namespace TAVRO::APP::System {

// The data buffer the host reads a plug-in's byte block through (ITools::ReadHostBlock): every
// operation goes straight to the typed streams of one block file of the tools library, and its
// result is the stream's. The buffer adds no format, buffers, counts and tests nothing.
// BufferOp1 and BufferOp3 are the block file's GetPosition() and Length(). Made on the stack for
// one host call; the user attaches the byte block with BlockFile().AttachBinBlock() first.
class CPackageBuffer : public DataPipe::CDataBuffer {
public:
    CPackageBuffer() = default;
    CPackageBuffer(const CPackageBuffer&) = delete;
    CPackageBuffer& operator=(const CPackageBuffer&) = delete;

    // Destroys the block file; an attached vector keeps what was written into it.
    ~CPackageBuffer() override = default;

    Tools::CDataBlockFile& BlockFile() { return blockFile_; }

    unsigned BufferOp1() override;
    void BufferNoOp() override;
    unsigned BufferOp3() override;
    bool WriteBuffer(const void* data, unsigned size) override;
    bool WriteID(int id) override;
    bool Write(unsigned int value) override;
    bool Write(unsigned long value) override;
    bool Write(std::string value) override;
    bool Write(double value) override;
    bool Write(bool value) override;
    bool Write(int value) override;
    bool ReadBuffer(void* data, unsigned size) override;
    bool ReadID(int& id) override;
    bool Read(unsigned int& value) override;
    bool Read(unsigned long& value) override;
    bool Read(std::string& value) override;
    bool Read(double& value) override;
    bool Read(bool& value) override;
    bool Read(int& value) override;

private:
    Tools::IDataStreamWrite& Out() { return blockFile_; }
    Tools::IDataStreamRead& In() { return blockFile_; }

    Tools::CDataBlockFile blockFile_;
};

} // namespace TAVRO::APP::System
