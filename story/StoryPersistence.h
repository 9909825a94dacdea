#pragma once

// Saving the whole story store into the project as one tagged item, and rebuilding the store from
// it. The item's only block holds the story stream:
//
//   StoryTypeId (GUID), 101 (u32),
//   P (u32), P camera path records, in GUID order of the paths index,
//   S (u32), S captions stream records, in GUID order of the streams index,
//   N (u32), N story records, in GUID order of the stories index,
//   the story book record.
//
// Points, captions, channels and time windows travel inside their parents' records; every
// record ends with its object's extension items (count, then each item in the host's form).

#include <TAVRO/PLATFORM/Guid.h>

#include <cstdint>

namespace TAVRO::Tools {
class IDataStreamWrite;
class IDataStreamRead;
} // namespace TAVRO::Tools

namespace TAVRO::APP::System {

// {2D78E5CA-C392-60CE-B9AA-891EE56C8886}: the id of the story's item in the project, and the first
// value of the story stream.
const GUID& StoryTypeId();

// The version of the story item and of the story stream.
inline constexpr uint32_t kStoryFormatVersion = 101;

// How many top-level records (camera paths, captions streams, stories) a write tried and how
// many of them it wrote whole.
struct StoryStreamCounts {
    uint64_t recordsTried = 0;
    uint64_t recordsWritten = 0;
};

// Writes the story store onto a block, wraps the block in the story item (id StoryTypeId,
// version 101, one block) and stores the item in the current project (IProject::SetItem). False
// when the stream could not be written whole (nothing reaches the project then) or the project
// refused the item.
bool SaveStoryToProject();

// Fetches the story item from the current project and rebuilds the store from it. False, the
// store untouched, when the project has no such item, or it is not version 101 with exactly one
// block. False after the store was emptied when the block is not a readable story stream; what
// was read before the failure stays.
bool LoadStoryFromProject();

// Writes the story stream of the story store (the single CStoryImp) onto `stream`. A record that
// fails is counted and the following records are still written. True only when every record was
// written whole. `counts`, when given, receives the records tried and written. Writing an object's
// extension items needs the host (IAppHost::WriteExtensionItem): without one, a record whose object
// has items fails.
bool WriteStoryStream(Tools::IDataStreamWrite& stream, StoryStreamCounts* counts = nullptr);

// Empties the story store (IStory::DeleteAll) and reads a story stream from `stream` into it: every
// object is made anew under the id it was saved with. Every object that DeleteAll keeps because
// nothing listed reaches it (unlisted stories, detached channels, windows, points and captions)
// is deleted as well, so data saved from this store loads into it again exactly as it was saved.
// False when emptying failed (the store then keeps what it had), when the stream does not start
// with StoryTypeId and 101, when an id is read twice among the objects of one kind, when a story
// the book lists is not among those read or is listed twice, or when any record could not be
// read; objects read before the failure stay in the store. Reading stops once the stream is
// exhausted; nothing is allocated for counts beyond the bytes present.
bool ReadStoryStream(Tools::IDataStreamRead& stream);

} // namespace TAVRO::APP::System
