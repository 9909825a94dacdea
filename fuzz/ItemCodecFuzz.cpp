// The host's item reader on any bytes: it must refuse or read an item that writes back to bytes
// that read again to the same item.

#include "host/codec/ExtensionItemCodec.h"

#include <TAVRO/TOOLS/CDataBlockFile.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using TAVRO::APP::System::ExtensionItem;
    std::vector<unsigned char> bytes(data, data + size);
    TAVRO::Tools::CDataBlockFile block;
    if (!block.AttachBinBlock(bytes)) {
        return 0;
    }
    ExtensionItem item;
    if (!TAVRO::Host::ReadExtensionItem(item, block)) {
        return 0;
    }
    block.DetachBinBlock();
    TAVRO::Tools::CDataBlockFile written;
    if (!TAVRO::Host::WriteExtensionItem(item, written)) {
        std::abort();
    }
    std::vector<unsigned char> again;
    if (!written.SaveAndFree(again)) {
        return 0;
    }
    TAVRO::Tools::CDataBlockFile reread;
    ExtensionItem copy;
    if (!reread.AttachBinBlock(again) || !TAVRO::Host::ReadExtensionItem(copy, reread) ||
        copy != item || reread.GetPosition() != again.size()) {
        std::abort();
    }
    reread.DetachBinBlock();
    return 0;
}
