// The slot order of the tools service, the waiting-resource manager, the host's data buffer,
// the event-tools service and the tools library's streams and application resources.

#include "abi/SlotTableCheck.h"

#include <TAVRO/APP/DataBuffer.h>
#include <TAVRO/APP/IEventTools.h>
#include <TAVRO/APP/ITools.h>
#include <TAVRO/APP/IWaitingResourceManager.h>
#include <TAVRO/TOOLS/CWaitingResourceApp.h>
#include <TAVRO/TOOLS/IDataStreamRead.h>
#include <TAVRO/TOOLS/IDataStreamWrite.h>

#include <string>

namespace TAVRO::Test {
namespace {

using namespace TAVRO::APP::System;
using DataPipe::CDataBuffer;
using TAVRO::APP::IEventTools;
using TAVRO::Tools::CWaitingResourceApp;
using TAVRO::Tools::IDataStreamRead;
using TAVRO::Tools::IDataStreamWrite;

// Read the rows across, two slots to a line. The letters do not follow the slots: TextQueryD is 1,
// while TextQueryA, B and C are 4, 5 and 6. ReservedOp holds the last entry, so leaving out its
// row would lower the expected count to that of 18 slots and fail the test.
TEST(ToolsSlotOrder, ITools) {
    ExpectSlotTable<ITools>({
        TAVRO_SLOT(1, ITools, TextQueryD),          TAVRO_SLOT(2, ITools, TextQueryWithValueA),
        TAVRO_SLOT(3, ITools, TextQueryWithValueB), TAVRO_SLOT(4, ITools, TextQueryA),
        TAVRO_SLOT(5, ITools, TextQueryB),          TAVRO_SLOT(6, ITools, TextQueryC),
        TAVRO_SLOT(7, ITools, TextPairTest),        TAVRO_SLOT(8, ITools, GetViewportSize),
        TAVRO_SLOT(9, ITools, ComputeSunPosition),  TAVRO_SLOT(10, ITools, TriangulatePolygon),
        TAVRO_SLOT(11, ITools, WriteHostBlock),     TAVRO_SLOT(12, ITools, ReadHostBlock),
        TAVRO_SLOT(13, ITools, TextValueTest),      TAVRO_SLOT(14, ITools, HostValueA),
        TAVRO_SLOT(15, ITools, HostValueB),         TAVRO_SLOT(16, ITools, HostValueC),
        TAVRO_SLOT(17, ITools, ProcessPolygons),    TAVRO_SLOT(18, ITools, GetMainWindow),
        TAVRO_SLOT(19, ITools, ReservedOp),
    });
}

// Creating, waiting for and releasing a resource are slots 2 to 4 in that order, with the name
// lookup before them at 1.
TEST(ToolsSlotOrder, IWaitingResourceManager) {
    ExpectSlotTable<IWaitingResourceManager>({
        TAVRO_SLOT(1, IWaitingResourceManager, GetWaitingResourceName),
        TAVRO_SLOT(2, IWaitingResourceManager, CreateWaitingResource),
        TAVRO_SLOT(3, IWaitingResourceManager, WaitForResource),
        TAVRO_SLOT(4, IWaitingResourceManager, ReleaseWaitingResource),
    });
}

// Every write entry has its read partner eight slots later: WriteBuffer 4 and ReadBuffer 12,
// Write(double) 9 and Read(double) 17. A type added to just one side would break this distance and
// shift the entries behind it.
TEST(ToolsSlotOrder, DataBufferWritesThenReadsInOverloadOrder) {
    using B = CDataBuffer;
    // Write and Read are overloaded, so the bare name does not tell which function is meant; the
    // member pointer type picks one. It has to match the declaration exactly: Write takes
    // std::string by value here, and a const reference in this type would name no overload.
    // unsigned int and unsigned long are distinct types even where they have the same size, so
    // each has its own entry.
    ExpectSlotTable<CDataBuffer>({
        TAVRO_SLOT(1, B, BufferOp1),
        TAVRO_SLOT(2, B, BufferNoOp),
        TAVRO_SLOT(3, B, BufferOp3),
        TAVRO_SLOT(4, B, WriteBuffer),
        TAVRO_SLOT(5, B, WriteID),
        TAVRO_SLOT_OVERLOAD(6, B, Write, bool(B::*)(unsigned int), "Write(unsigned int)"),
        TAVRO_SLOT_OVERLOAD(7, B, Write, bool(B::*)(unsigned long), "Write(unsigned long)"),
        TAVRO_SLOT_OVERLOAD(8, B, Write, bool(B::*)(std::string), "Write(string)"),
        TAVRO_SLOT_OVERLOAD(9, B, Write, bool(B::*)(double), "Write(double)"),
        TAVRO_SLOT_OVERLOAD(10, B, Write, bool(B::*)(bool), "Write(bool)"),
        TAVRO_SLOT_OVERLOAD(11, B, Write, bool(B::*)(int), "Write(int)"),
        TAVRO_SLOT(12, B, ReadBuffer),
        TAVRO_SLOT(13, B, ReadID),
        TAVRO_SLOT_OVERLOAD(14, B, Read, bool(B::*)(unsigned int&), "Read(unsigned int)"),
        TAVRO_SLOT_OVERLOAD(15, B, Read, bool(B::*)(unsigned long&), "Read(unsigned long)"),
        TAVRO_SLOT_OVERLOAD(16, B, Read, bool(B::*)(std::string&), "Read(string)"),
        TAVRO_SLOT_OVERLOAD(17, B, Read, bool(B::*)(double&), "Read(double)"),
        TAVRO_SLOT_OVERLOAD(18, B, Read, bool(B::*)(bool&), "Read(bool)"),
        TAVRO_SLOT_OVERLOAD(19, B, Read, bool(B::*)(int&), "Read(int)"),
    });
}

// The library calls slot 4; the registry operations before it are the host side's.
TEST(ToolsSlotOrder, IEventToolsQueriesInSlotFour) {
    // QueryByName is also the last entry, so the count check fixes the end of the table right
    // behind it. Removing one of the three registry operations would bring it down to slot 3.
    ExpectSlotTable<IEventTools>({
        TAVRO_SLOT(1, IEventTools, SetNamedAnswer),
        TAVRO_SLOT(2, IEventTools, RemoveNamedAnswer),
        TAVRO_SLOT(3, IEventTools, ClearNamedAnswers),
        TAVRO_SLOT(4, IEventTools, QueryByName),
    });
}

// The stream's overloads do not line up with those of CDataBuffer: slot 7 is unsigned long here no
// longer but unsigned long long, and unsigned long follows at 8. float, at 10, has no counterpart
// in the buffer.
TEST(ToolsSlotOrder, IDataStreamWrite) {
    using W = IDataStreamWrite;
    // WriteID is overloaded as well and needs its pointer type, unlike the single WriteID of
    // CDataBuffer. The string is taken by const reference here.
    ExpectSlotTable<IDataStreamWrite>({
        TAVRO_SLOT(1, W, GetPosition),
        TAVRO_SLOT(2, W, Length),
        TAVRO_SLOT(3, W, WriteBuffer),
        TAVRO_SLOT_OVERLOAD(4, W, WriteID, bool(W::*)(const GUID&), "WriteID(GUID)"),
        TAVRO_SLOT_OVERLOAD(5, W, WriteID, bool(W::*)(int), "WriteID(int)"),
        TAVRO_SLOT_OVERLOAD(6, W, Write, bool(W::*)(unsigned int), "Write(unsigned int)"),
        TAVRO_SLOT_OVERLOAD(7, W, Write, bool(W::*)(unsigned long long), "Write(uint64)"),
        TAVRO_SLOT_OVERLOAD(8, W, Write, bool(W::*)(unsigned long), "Write(unsigned long)"),
        TAVRO_SLOT_OVERLOAD(9, W, Write, bool(W::*)(const std::string&), "Write(string)"),
        TAVRO_SLOT_OVERLOAD(10, W, Write, bool(W::*)(float), "Write(float)"),
        TAVRO_SLOT_OVERLOAD(11, W, Write, bool(W::*)(double), "Write(double)"),
        TAVRO_SLOT_OVERLOAD(12, W, Write, bool(W::*)(bool), "Write(bool)"),
        TAVRO_SLOT_OVERLOAD(13, W, Write, bool(W::*)(int), "Write(int)"),
    });
}

// Each read operation has the same slot number as its write counterpart, for example ReadID(int)
// and WriteID(int) at 5, or the double overloads at 11. A type added to one stream interface needs
// the same position in the other to keep this.
TEST(ToolsSlotOrder, IDataStreamRead) {
    using R = IDataStreamRead;
    // The parameters are non-const references because the values come back through them, with bool
    // as the return type. The reference is part of the pointer type, so bool(R::*)(int) would not
    // select Read(int&).
    ExpectSlotTable<IDataStreamRead>({
        TAVRO_SLOT(1, R, GetPosition),
        TAVRO_SLOT(2, R, Length),
        TAVRO_SLOT(3, R, ReadBuffer),
        TAVRO_SLOT_OVERLOAD(4, R, ReadID, bool(R::*)(GUID&), "ReadID(GUID)"),
        TAVRO_SLOT_OVERLOAD(5, R, ReadID, bool(R::*)(int&), "ReadID(int)"),
        TAVRO_SLOT_OVERLOAD(6, R, Read, bool(R::*)(unsigned int&), "Read(unsigned int)"),
        TAVRO_SLOT_OVERLOAD(7, R, Read, bool(R::*)(unsigned long long&), "Read(uint64)"),
        TAVRO_SLOT_OVERLOAD(8, R, Read, bool(R::*)(unsigned long&), "Read(unsigned long)"),
        TAVRO_SLOT_OVERLOAD(9, R, Read, bool(R::*)(std::string&), "Read(string)"),
        TAVRO_SLOT_OVERLOAD(10, R, Read, bool(R::*)(float&), "Read(float)"),
        TAVRO_SLOT_OVERLOAD(11, R, Read, bool(R::*)(double&), "Read(double)"),
        TAVRO_SLOT_OVERLOAD(12, R, Read, bool(R::*)(bool&), "Read(bool)"),
        TAVRO_SLOT_OVERLOAD(13, R, Read, bool(R::*)(int&), "Read(int)"),
    });
}

// This is a class of the tools library and not a service interface, but its table is held to the
// same rule: two operations after the destructor and nothing behind Release. Even a new virtual
// helper function in the class would fail the count.
TEST(ToolsSlotOrder, CWaitingResourceApp) {
    ExpectSlotTable<CWaitingResourceApp>({
        TAVRO_SLOT(1, CWaitingResourceApp, WaitingUntilOwn),
        TAVRO_SLOT(2, CWaitingResourceApp, Release),
    });
}

} // namespace
} // namespace TAVRO::Test
