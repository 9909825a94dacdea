#pragma once

#include <TAVRO/APP/IStory.h>

namespace TAVRO::Test {

// Fills `store` with a story that has objects of every kind, every saved field off its default:
// two camera paths of three points each, one captions stream of two captions (each with a full
// and an empty entry), and two stories, each with a camera channel whose one time window shows
// the first path, both listed by the book. Every object has a name, and objects of every kind
// carry extension items (with a child item each). The objects belong to the store.
void FillSampleStory(APP::System::IStory& store);

} // namespace TAVRO::Test
