#include "engine/sdk/AnalyticsSdk.h"
#include "engine/sdk/SocialSdk.h"
#include "engine/store/PlayerStore.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

TEST(EventTablesTest, TheTablesKeepTheirNewestRowsAndNoMore) {
    PlayerStore::SetActive(PlayerStore::InMemory());
    const int64_t events = AnalyticsSdk::KeptProgressionEvents;
    const int64_t over = 25;
    for (int64_t i = 0; i < events + over; ++i) {
        AnalyticsSdk::Get().AddProgressionEvent(ProgressionStatus::Complete, {"Level 1"},
                                                static_cast<int>(i));
    }
    std::vector<ProgressionEventRow> rows = ReadProgressionEvents();
    ASSERT_EQ(static_cast<size_t>(events), rows.size());
    EXPECT_EQ(over, rows.front().score) << "the oldest rows go first";
    EXPECT_EQ(events + over - 1, rows.back().score);

    const int64_t activations = SocialSdk::KeptAppActivations;
    for (int64_t i = 0; i < activations + over; ++i)
        SocialSdk::Get().LogAppActivation();
    EXPECT_EQ(static_cast<size_t>(activations), ReadAppActivations().size());
    EXPECT_EQ(static_cast<size_t>(events), ReadProgressionEvents().size()) << "each table has its own bound";
    PlayerStore::SetActive(nullptr);
}

}  // namespace
}  // namespace Engine
