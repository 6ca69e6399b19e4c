#include <gtest/gtest.h>

#include <chrono>

#include "hostlink/hostlink.h"
#include "session/SharedValues.h"
#include "session/modIndex_paths.h"
#include "session/modMain.h"
#include "sharedvalues/session_fixture.h"

namespace {

using namespace std::chrono_literals;

class SuiteLinkTest : public testing_support::SessionTest {};

TEST_F(SuiteLinkTest, CloseMessageReachesTheHostWithoutWaitingForIt) {
    std::unique_ptr<hostlink::Endpoint> endpoint;
    ASSERT_EQ(hostlink::Endpoint::Open(endpoint), hostlink::Status::kOk);
    std::vector<std::pair<hostlink::Message, hostlink::Delivery>> seen;
    hostlink::PollServer host(std::move(endpoint), [&](const hostlink::Message& m, hostlink::Delivery d) {
        seen.emplace_back(m, d);
        return hostlink::Answer{true, 0};
    });
    // The host is not serving at this moment (it may be waiting on us); the call still returns.
    const auto started = std::chrono::steady_clock::now();
    General::SendCloseMessage(host.Number(), modMain::ModuleNumber);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);

    EXPECT_EQ(host.ServePending(1000ms), 1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first.message, General::USER_MSG_CLOSE);
    EXPECT_EQ(seen[0].first.wParam, 12);
    EXPECT_EQ(seen[0].first.lParam, 0);
    EXPECT_EQ(seen[0].second, hostlink::Delivery::kNotice);

    // A host that is gone, or never known (handle 0), is passed over.
    General::SendCloseMessage(0, modMain::ModuleNumber);
    General::SendCloseMessage(host.Number() + 100, modMain::ModuleNumber);
}

TEST(SuitePaths, AbsoluteMeansFromTheRoot) {
    struct Case {
        const char* path;
        bool absolute;
    } cases[] = {
        {"/opt/suite/data", true}, {"/", true},       {"data", false},   {"../data", false}, {"", false},
        {"C:\\x", false},          {"\\data", false}, {" /data", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(modIndex::IsAbsolutePath(c.path), c.absolute) << '"' << c.path << '"';
}

}  // namespace
