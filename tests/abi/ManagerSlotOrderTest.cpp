// The slot order of the application manager, which has no virtual destructor.

#include "abi/SlotTableCheck.h"

#include <TAVRO/APP/ITVXAppManager.h>

#include <type_traits>

namespace TAVRO::Test {
namespace {

using TAVRO::APP::ITVXAppManager;

// With no destructor in slot 0, the first operation is listed at 0, and the last of the nine at 8.
TEST(ManagerSlotOrder, ITVXAppManagerHasNineSlotsAndNoDestructor) {
    // The false argument also demands that the type has no virtual destructor. A tenth virtual
    // function after UnloadAppPlugins fails the entry count, though all nine rows still match.
    ExpectSlotTable<ITVXAppManager>(
        {
            TAVRO_SLOT(0, ITVXAppManager, LoadProgramPlugins),
            TAVRO_SLOT(1, ITVXAppManager, UnloadProgramPlugins),
            TAVRO_SLOT(2, ITVXAppManager, SendPluginMessage),
            TAVRO_SLOT(3, ITVXAppManager, GetSystem),
            TAVRO_SLOT(4, ITVXAppManager, SetHost),
            TAVRO_SLOT(5, ITVXAppManager, GetHost),
            TAVRO_SLOT(6, ITVXAppManager, GetToolsFromAppSys),
            TAVRO_SLOT(7, ITVXAppManager, LoadAppPlugins),
            TAVRO_SLOT(8, ITVXAppManager, UnloadAppPlugins),
        },
        /*hasVirtualDestructor=*/false);
}

// The destructor is protected: a caller cannot delete the manager through its interface.
TEST(ManagerSlotOrder, CallersCannotDestroyTheManager) {
    EXPECT_FALSE(std::is_destructible_v<ITVXAppManager>);
}

} // namespace
} // namespace TAVRO::Test
