/*
 * Carries a version, two texts and raw byte blocks between streams, buffers and items. The reader
 * gathers everything in locals and checks each length against what the buffer has left, so `item`
 * changes only once the last block is in.
 */
#include "host/reference/HostBlockData.h"

#include <vector>

namespace TAVRO::Host {
namespace {

// A position past the size counts as nothing left; the unsigned subtraction would otherwise wrap
// to a huge number.
unsigned Remaining(DataPipe::CDataBuffer& buffer) {
    const unsigned size = buffer.BufferOp3();
    const unsigned position = buffer.BufferOp1();
    return position < size ? size - position : 0;
}

} // namespace

bool WriteBlockForRequest(int32_t a, Tools::IDataStreamWrite& stream, int32_t b,
                          const std::string& text) {
    return stream.Write(static_cast<int>(a)) && stream.Write(text) &&
           stream.Write(std::to_string(b)) && stream.Write(0u);
}

bool ReadBlockIntoItem(DataPipe::CDataBuffer& buffer, APP::System::ExtensionItem& item) {
    int version = 0;
    std::string text1;
    std::string text2;
    unsigned count = 0;
    if (!buffer.Read(version) || !buffer.Read(text1) || !buffer.Read(text2) ||
        !buffer.Read(count)) {
        return false;
    }
    // Every block takes at least its 4-byte size.
    if (count > Remaining(buffer) / 4) {
        // With 10 bytes left, 10 / 4 gives 2, so a count of 3 is refused before `reserve` sees it.
        return false;
    }
    std::vector<std::vector<uint8_t>> blocks;
    blocks.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        unsigned size = 0;
        if (!buffer.Read(size) || size > Remaining(buffer)) {
            return false;
        }
        std::vector<uint8_t> block(size);
        if (!buffer.ReadBuffer(block.data(), size)) {
            return false;
        }
        blocks.push_back(std::move(block));
    }
    item.version = version;
    item.text1 = std::move(text1);
    item.text2 = std::move(text2);
    item.blocks = std::move(blocks);
    return true;
}

} // namespace TAVRO::Host
