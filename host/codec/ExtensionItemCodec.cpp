/*
 * Turns one extension item, with its blocks and nested children, into bytes and back. The two
 * public functions at the end start recursive helpers at level 1, and each nested child is handled
 * one level deeper, so the same depth limit holds in both directions. The writer and the reader
 * must go through the fields in the same order, because nothing in the bytes marks where a field
 * starts. The reader checks block and child counts and block sizes against the bytes left before
 * it acts on them.
 */
#include "host/codec/ExtensionItemCodec.h"

#include <limits>
#include <utility>
#include <vector>

namespace TAVRO::Host {
namespace {

using APP::System::ExtensionItem;

constexpr uint64_t kMaxU32 = std::numeric_limits<uint32_t>::max();
constexpr uint32_t kBlockHeaderSize = 4;

// Refuses a count above 4294967295 instead of letting it lose its high bits in a 32-bit field. The
// test comes first, so nothing of a refused count reaches the stream.
bool WriteCount(uint64_t count, Tools::IDataStreamWrite& stream) {
    return count <= kMaxU32 && stream.Write(static_cast<unsigned long>(count));
}

bool WriteItemAt(const ExtensionItem& item, Tools::IDataStreamWrite& stream, int depth) {
    if (depth > kMaxItemDepth) {
        return false;
    }
    if (!stream.WriteID(item.id) || !stream.Write(item.text1) || !stream.Write(item.text2) ||
        !stream.Write(static_cast<int>(item.version)) || !WriteCount(item.blocks.size(), stream)) {
        return false;
    }
    for (const auto& block : item.blocks) {
        // WriteCount has already refused a block beyond 32 bits, so the cast to unsigned in the
        // next call cannot cut the size short.
        if (!WriteCount(block.size(), stream) ||
            !stream.WriteBuffer(block.data(), static_cast<unsigned>(block.size()))) {
            return false;
        }
    }
    if (!WriteCount(item.children.size(), stream)) {
        return false;
    }
    for (const auto& child : item.children) {
        if (!WriteItemAt(child, stream, depth + 1)) {
            return false;
        }
    }
    return true;
}

uint64_t Remaining(const Tools::IDataStreamRead& stream) {
    const unsigned length = stream.Length();
    const unsigned position = stream.GetPosition();
    // Both values are unsigned: without the comparison, a position past the end would wrap to a
    // huge remainder and let any count through.
    return position < length ? length - position : 0;
}

// Reads a count of elements that each take at least `minSize` bytes; false when that many could
// not fit in what remains.
bool ReadCount(Tools::IDataStreamRead& stream, uint32_t minSize, uint32_t& count) {
    unsigned long value = 0;
    if (!stream.Read(value)) {
        return false;
    }
    // Multiplied in 64 bits, since a large 32-bit count times 36 would wrap in 32. With 100 bytes
    // left and a minimum of 36, a count of 2 passes (72) and 3 is refused (108).
    if (static_cast<uint64_t>(value) * minSize > Remaining(stream)) {
        return false;
    }
    count = static_cast<uint32_t>(value);
    return true;
}

bool ReadItemAt(ExtensionItem& out, Tools::IDataStreamRead& stream, int depth) {
    if (depth > kMaxItemDepth) {
        return false;
    }
    // Filled locally and moved to the caller only once the last child has been read, so a failure
    // at any level leaves the caller's item as it was.
    ExtensionItem item;
    int version = 0;
    uint32_t blockCount = 0;
    if (!stream.ReadID(item.id) || !stream.Read(item.text1) || !stream.Read(item.text2) ||
        !stream.Read(version) || !ReadCount(stream, kBlockHeaderSize, blockCount)) {
        return false;
    }
    item.version = version;
    // Elements are appended as they are read, so memory grows with the bytes actually consumed,
    // never with a count alone.
    for (uint32_t i = 0; i < blockCount; ++i) {
        uint32_t size = 0;
        if (!ReadCount(stream, 1, size)) {
            return false;
        }
        // The size is known to fit in the remaining bytes here, so a forged size cannot cause a
        // large allocation.
        std::vector<uint8_t> block(size);
        if (!stream.ReadBuffer(block.data(), size)) {
            return false;
        }
        item.blocks.push_back(std::move(block));
    }
    uint32_t childCount = 0;
    if (!ReadCount(stream, kMinItemSize, childCount)) {
        return false;
    }
    for (uint32_t i = 0; i < childCount; ++i) {
        ExtensionItem child;
        if (!ReadItemAt(child, stream, depth + 1)) {
            return false;
        }
        item.children.push_back(std::move(child));
    }
    out = std::move(item);
    return true;
}

} // namespace

bool WriteExtensionItem(const ExtensionItem& item, Tools::IDataStreamWrite& stream) {
    return WriteItemAt(item, stream, 1);
}

bool ReadExtensionItem(ExtensionItem& item, Tools::IDataStreamRead& stream) {
    return ReadItemAt(item, stream, 1);
}

} // namespace TAVRO::Host
