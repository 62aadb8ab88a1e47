/*
 * Pins down a bounded history of timed cursor positions: appends past the capacity drop the oldest
 * entry, and a lookup gives the newest entry at or before the asked time, or the oldest one kept
 * when the time precedes them all. Since at() gives each time its own position, a returned
 * position tells which entry was found. Hand-picked cases come first; a deque model then checks
 * the same rules at each fill level.
 */
#include "core/CursorHistory.h"

#include <deque>
#include <gtest/gtest.h>
#include <utility>

namespace hovrin {
namespace {

Vec2 at(double t) {
    return {t * 10, -t};
} // a distinct position for every time

TEST(CursorHistory, CapacityIsAtLeastOne) {
    for (auto [asked, expected] : {std::pair{0, 1}, {-5, 1}, {1, 1}, {3, 3}, {360, 360}}) {
        CursorHistory h(asked);
        EXPECT_EQ(h.capacity(), expected) << "asked " << asked;
    }
}

TEST(CursorHistory, CapacityOneKeepsOnlyTheLastEntry) {
    // Both values act as capacity 1, so the second append must replace the first, and even a query
    // before time 2 gives the entry at 2.
    for (int asked : {0, -5}) {
        CursorHistory h(asked);
        h.append(at(1), 1);
        h.append(at(2), 2);
        EXPECT_EQ(h.size(), 1u);
        EXPECT_EQ(h.position(0), at(2));
        EXPECT_EQ(h.position(1.5), at(2));
        EXPECT_EQ(h.position(9), at(2));
    }
}

TEST(CursorHistory, EmptyGivesNothing) {
    CursorHistory h(4);
    for (double t : {-1.0, 0.0, 1e9}) {
        EXPECT_FALSE(h.position(t));
    }
}

struct LookupCase {
    friend void PrintTo(const LookupCase& c, std::ostream* os) { *os << "at " << c.query; }
    double query;
    double expectedTime; // the entry whose position comes back
};

class CursorHistoryWrapped : public testing::TestWithParam<LookupCase> {};

// Capacity 3 after appends at 1, 2, 3, 4: entry 1 was overwritten.
TEST_P(CursorHistoryWrapped, NewestAtOrBeforeElseOldest) {
    CursorHistory h(3);
    for (double t : {1, 2, 3, 4})
        h.append(at(t), t);
    const LookupCase c = GetParam();
    EXPECT_EQ(h.position(c.query), at(c.expectedTime)) << "query " << c.query;
}

// Entries 2, 3 and 4 remain. 3.5 falls back to 3, an exact time finds its own entry, and 0.5 and 1
// lie before the oldest, so they give 2.
INSTANTIATE_TEST_SUITE_P(Table, CursorHistoryWrapped,
                         testing::Values(LookupCase{3.5, 3}, LookupCase{0.5, 2}, LookupCase{1, 2},
                                         LookupCase{2, 2}, LookupCase{3, 3}, LookupCase{4, 4},
                                         LookupCase{99, 4}));

// Against a plain model of the last `capacity` entries, across fills and many wraps.
TEST(CursorHistory, MatchesAModelOfTheNewestEntries) {
    // With 20 appends, even capacity 7 is filled and then overwritten nearly twice.
    for (int capacity : {1, 2, 3, 7}) {
        CursorHistory h(capacity);
        std::deque<double> kept;
        for (int n = 1; n <= 20; ++n) {
            const double t = n * 0.5;
            h.append(at(t), t);
            kept.push_back(t);
            if (static_cast<int>(kept.size()) > capacity)
                kept.pop_front();
            ASSERT_EQ(h.size(), kept.size());
            // Quarter steps hit the entry times, which are 0.5 apart, and the points between them.
            for (double q = 0; q <= t + 1; q += 0.25) {
                // Starting from the oldest covers queries before all entries; times ascend, so the
                // last match is the newest.
                double expected = kept.front();
                for (double k : kept)
                    if (q >= k)
                        expected = k;
                ASSERT_EQ(h.position(q), at(expected))
                    << "capacity " << capacity << " appends " << n << " query " << q;
            }
        }
    }
}

TEST(CursorHistory, RemoveAllEmptiesAndStartsAfresh) {
    CursorHistory h(3);
    // Five appends into three places leave the history wrapped, so leftovers would show in the
    // lookups after removeAll.
    for (double t : {1, 2, 3, 4, 5})
        h.append(at(t), t);
    h.removeAll();
    EXPECT_EQ(h.size(), 0u);
    EXPECT_EQ(h.capacity(), 3);
    EXPECT_FALSE(h.position(5));
    h.append(at(10), 10);
    h.append(at(11), 11);
    EXPECT_EQ(h.position(0), at(10));
    EXPECT_EQ(h.position(10.5), at(10));
    EXPECT_EQ(h.position(12), at(11));
}

} // namespace
} // namespace hovrin
