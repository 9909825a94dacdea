#include "support/MockServices.h"

namespace TAVRO::Test {

// Out of line: the mock classes' members are large, and every suite would otherwise make them.
MockTools::MockTools() = default;
MockTools::~MockTools() = default;
MockScene::MockScene() = default;
MockScene::~MockScene() = default;
MockCamera::MockCamera() = default;
MockCamera::~MockCamera() = default;
MockMessage::MockMessage() = default;
MockMessage::~MockMessage() = default;

} // namespace TAVRO::Test
