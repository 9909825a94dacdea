#pragma once

// The project suites' fixture with the story store beside it, for the suites of the assembled
// library whose project files carry the real story.

#include "project/ProjectTestSupport.h"
#include "services/SingleInstance.h"
#include "story/StoryImp.h"

namespace TAVRO::Test {

class StoryInProjectTest : public ProjectTest {
protected:
    static CStoryImp& Store() { return *TAVRO::APP::SingleInstance<CStoryImp>::Get(); }
};

} // namespace TAVRO::Test
