// The path service forwards the host's three paths.
#include "project/HostedTest.h"

#include "project/PathImp.h"
#include "services/SingleInstance.h"

#include <string>

namespace TAVRO::Test {
namespace {

using TAVRO::APP::SingleInstance;
using TAVRO::APP::System::CPathImp;
using testing::Return;

class PathServiceTest : public HostedTest {
protected:
    CPathImp& service() { return *SingleInstance<CPathImp>::Get(); }
};

// Three different strings, one of them empty: each operation returns its own host slot's text.
TEST_F(PathServiceTest, EachOperationReturnsItsHostPathUnchanged) {
    const std::string a = "/opt/host/数据 A/";
    const std::string c = std::string("with\0nul", 8);
    EXPECT_CALL(host, GetHostPathA()).WillOnce(Return(a));
    EXPECT_CALL(host, GetHostPathB()).WillOnce(Return(""));
    EXPECT_CALL(host, GetHostPathC()).WillOnce(Return(c));

    EXPECT_EQ(service().GetPathA(), a);
    EXPECT_EQ(service().GetPathB(), "");
    EXPECT_EQ(service().GetPathC(), c);
}

TEST(PathServiceWithoutHost, EveryPathIsEmpty) {
    BindForScene::Bind(nullptr);
    ASSERT_EQ(TAVRO::APP::Services::CurrentHost(), nullptr);
    CPathImp& service = *SingleInstance<CPathImp>::Get();
    EXPECT_EQ(service.GetPathA(), "");
    EXPECT_EQ(service.GetPathB(), "");
    EXPECT_EQ(service.GetPathC(), "");
}

} // namespace
} // namespace TAVRO::Test
