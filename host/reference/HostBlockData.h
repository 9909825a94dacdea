#pragma once

// The reference host's block form, in which it exchanges data with plug-ins through
// ITools::WriteHostBlock and ITools::ReadHostBlock (IAppHost slots 43 and 42): an item without id
// and children.
//
//   version  i32
//   text1    string (u32 length, then its bytes)
//   text2    string
//   B        u32, the number of blocks
//   B times: u32 size, then that many raw bytes

#include <TAVRO/APP/DataBuffer.h>
#include <TAVRO/APP/StoryRecords.h>
#include <TAVRO/TOOLS/IDataStreamWrite.h>

#include <cstdint>
#include <string>

namespace TAVRO::Host {

// Writes the block for a plug-in's request: version `a`, text1 `text`, text2 the decimal form of
// `b`, no blocks. False when a value could not be written.
bool WriteBlockForRequest(int32_t a, Tools::IDataStreamWrite& stream, int32_t b,
                          const std::string& text);

// Reads one block in the form above into `item` (id and children untouched). False, `item`
// unchanged, for bytes that are not such a block. Nothing is allocated beyond the bytes the
// buffer still holds.
bool ReadBlockIntoItem(DataPipe::CDataBuffer& buffer, APP::System::ExtensionItem& item);

} // namespace TAVRO::Host
