/*
 * Overfills the progression and activation tables in an in-memory player store and checks that old
 * rows are dropped while the newest stay. Both tables are filled past their bound by three
 * batches, so that trimming happens more than once.
 */
#include "engine/sdk/AnalyticsSdk.h"
#include "engine/sdk/SocialSdk.h"
#include "engine/store/PlayerStore.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Engine {
namespace {

// Rows leave in batches of 64 (engine/sdk/EventTables.h).
constexpr int64_t kBatch = 64;

TEST(EventTablesTest, TheTablesNeverHoldMoreThanTheirBoundAndKeepTheNewestRows) {
    PlayerStore::SetActive(PlayerStore::InMemory());
    const int64_t events = AnalyticsSdk::KeptProgressionEvents;
    const int64_t total = events + 3 * kBatch;
    // The score doubles as a running number, so a gap or a wrong order among the kept rows shows
    // up below.
    for (int64_t i = 0; i < total; ++i) {
        AnalyticsSdk::Get().AddProgressionEvent(ProgressionStatus::Complete, {"Level 1"},
                                                static_cast<int>(i));
    }
    std::vector<ProgressionEventRow> rows = ReadProgressionEvents();
    EXPECT_LE(rows.size(), static_cast<size_t>(events));
    ASSERT_GE(rows.size(), static_cast<size_t>(events - kBatch));
    // The newest ones, in order, none missing.
    int64_t first = total - static_cast<int64_t>(rows.size());
    bool newest = true;
    for (size_t k = 0; k < rows.size(); ++k)
        newest = newest && rows[k].score == first + static_cast<int64_t>(k);
    EXPECT_TRUE(newest) << "oldest kept " << rows.front().score.value_or(-1) << ", newest "
                        << rows.back().score.value_or(-1);

    // Row by row across several trims: never one over the bound.
    const int64_t activations = SocialSdk::KeptAppActivations;
    size_t most = 0, now = 0;
    for (int64_t i = 0; i < activations + 3 * kBatch; ++i) {
        SocialSdk::Get().LogAppActivation();
        // Reading starts 128 rows short of the bound, which spares a read of the table for each
        // earlier insert and still covers every insert around and beyond the bound.
        if (i + 2 * kBatch < activations) continue;
        now = ReadAppActivations().size();
        most = std::max(most, now);
    }
    EXPECT_LE(most, static_cast<size_t>(activations));
    EXPECT_GE(now, static_cast<size_t>(activations - kBatch));
    EXPECT_EQ(rows.size(), ReadProgressionEvents().size()) << "each table has its own bound";
    PlayerStore::SetActive(nullptr);
}

}  // namespace
}  // namespace Engine
