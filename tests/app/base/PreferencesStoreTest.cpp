/*
 * Checks typed reads from an in-memory preferences store and the effect of writes on it. A typed
 * read gives a value only when the stored JSON already has that type; a mismatch looks the same as
 * a missing key, and nothing is converted. The second test follows one key through being set,
 * replaced by another type and removed, and compares snapshots of the whole store.
 */
#include "app/Platform/sim/MemoryPreferences.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace hovrin {
namespace {

using nlohmann::json;

TEST(PreferencesStore, TypedReadsAcceptOnlyTheirOwnType) {
    // Each inner pair begins with a string, so the json initialiser list becomes an object with
    // these keys rather than an array.
    MemoryPreferences store(json{
        {"text", "hello"},
        {"int", 42},
        {"negative", -7},
        {"float", 2.0},
        {"fraction", 2.5},
        {"intText", "2"},
        {"true", true},
        {"false", false},
        {"zero", 0},
        {"null", nullptr},
        {"list", json::array({1, 2})},
        {"big", std::numeric_limits<unsigned long long>::max()},
        {"largest", std::numeric_limits<long long>::max()},
    });

    EXPECT_EQ(store.string("text"), "hello");
    EXPECT_EQ(store.string("int"), std::nullopt);
    EXPECT_EQ(store.string("null"), std::nullopt);

    EXPECT_EQ(store.integer("int"), 42);
    EXPECT_EQ(store.integer("negative"), -7);
    // The top of the accepted range, 2^63 - 1. The key "big" holds 2^64 - 1, which is stored as
    // unsigned and does not fit.
    EXPECT_EQ(store.integer("largest"), std::numeric_limits<long long>::max());
    EXPECT_EQ(store.integer("float"), std::nullopt) << "no float conversion, even of 2.0";
    EXPECT_EQ(store.integer("fraction"), std::nullopt);
    EXPECT_EQ(store.integer("intText"), std::nullopt);
    EXPECT_EQ(store.integer("true"), std::nullopt);
    EXPECT_EQ(store.integer("big"), std::nullopt)
        << "too large for long long: refused, not wrapped";

    EXPECT_EQ(store.boolean("true"), true);
    EXPECT_EQ(store.boolean("false"), false);
    // Zero is not taken for false, just as true is not taken for 1 above.
    EXPECT_EQ(store.boolean("zero"), std::nullopt);
    EXPECT_EQ(store.boolean("text"), std::nullopt);

    for (const char* missing : {"absent", ""}) {
        EXPECT_EQ(store.string(missing), std::nullopt);
        EXPECT_EQ(store.integer(missing), std::nullopt);
        EXPECT_EQ(store.boolean(missing), std::nullopt);
        EXPECT_EQ(store.value(missing), std::nullopt);
    }
    // value() returns the raw JSON, so it also reaches types that have no typed read here.
    EXPECT_EQ(store.value("list"), json::array({1, 2}));
}

TEST(MemoryPreferences, SetReplaceRemoveAndCountWrites) {
    MemoryPreferences store;
    EXPECT_EQ(store.snapshot(), json::object());
    store.setValue("a", 1);
    // Replacing a value may change its type; the integer read below then finds nothing.
    store.setValue("a", "two");
    store.setValue("b", json{{"nested", true}});
    EXPECT_EQ(store.string("a"), "two");
    EXPECT_EQ(store.integer("a"), std::nullopt);
    store.removeValue("a");
    store.removeValue("never-set");
    EXPECT_EQ(store.value("a"), std::nullopt);
    EXPECT_EQ(store.snapshot(), (json{{"b", {{"nested", true}}}}));
    // Three sets and two removals. Removing a key that was never set counts as a write too.
    EXPECT_EQ(store.writeCount(), 5);

    // A root that is not an object cannot hold keys, so the store starts empty instead.
    MemoryPreferences notAnObject(json::array({1}));
    EXPECT_EQ(notAnObject.snapshot(), json::object());
}

} // namespace
} // namespace hovrin
