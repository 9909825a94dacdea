#pragma once

// The host's byte form of one ExtensionItem, as IAppHost::WriteExtensionItem writes it and
// IAppHost::ReadExtensionItem reads it back, on the tools library's typed streams (all values
// little-endian, fixed width):
//
//   item     := id        GUID, 16 bytes (WriteID)
//               text1     string: u32 length, then its bytes
//               text2     string: u32 length, then its bytes
//               version   i32, 4 bytes
//               B         u32, the number of blocks
//               B times:  u32 size, then that many raw bytes
//               C         u32, the number of children
//               C times:  item (the same form, nested)
//
// An item takes at least 36 bytes (an empty one). Items nest at most kMaxItemDepth levels deep,
// the outermost item being level 1.

#include <TAVRO/APP/StoryRecords.h>
#include <TAVRO/TOOLS/IDataStreamRead.h>
#include <TAVRO/TOOLS/IDataStreamWrite.h>

#include <cstdint>

namespace TAVRO::Host {

// The deepest nesting written or read; a deeper item is refused.
inline constexpr int kMaxItemDepth = 64;

// The size of the smallest item: id, two empty strings, version and two zero counts.
inline constexpr uint32_t kMinItemSize = 16 + 4 + 4 + 4 + 4 + 4;

// Writes `item` with its blocks and children at the stream's position. False when a value could
// not be written (the stream is then partly written), or when the item cannot be read back: it
// nests deeper than kMaxItemDepth, or a block or string is larger than 4 GiB - 1 bytes.
bool WriteExtensionItem(const APP::System::ExtensionItem& item, Tools::IDataStreamWrite& stream);

// Reads one item in the form above from the stream's position into `item`, replacing every field
// of it. False when the bytes are not such an item: the stream ends inside it, a count or size
// announces more than the bytes that remain, or it nests deeper than kMaxItemDepth. On false
// `item` is unchanged and the stream position lies somewhere inside the item; nothing is ever
// allocated beyond the bytes the stream still holds.
bool ReadExtensionItem(APP::System::ExtensionItem& item, Tools::IDataStreamRead& stream);

} // namespace TAVRO::Host
