#include "core/JsonNesting.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace hovrin {
namespace {

using nlohmann::json;

// `depth` arrays, one inside the other, around a number.
std::string nestedText(std::size_t depth) {
    return std::string(depth, '[') + "1" + std::string(depth, ']');
}

// Built by moving, never copying: a copy of a deep value is itself a deep recursion.
json nestedValue(std::size_t depth) {
    json value = 1;
    for (std::size_t i = 0; i < depth; ++i) {
        json outer = json::array();
        outer.push_back(std::move(value));
        value = std::move(outer);
    }
    return value;
}

TEST(JsonNesting, TextIsMeasuredByItsDeepestArrayOrObject) {
    struct Case {
        std::string text;
        std::size_t maximum;
        bool within;
    };
    const Case cases[] = {
        {"1", 0, true},
        {"\"[[[[\"", 0, true}, // brackets in a string are text
        {"[]", 0, false},
        {"[]", 1, true},
        {R"({"a": {"b": [1, {}]}})", 4, true},
        {R"({"a": {"b": [1, {}]}})", 3, false},
        {R"([[], [], [[]]])", 2, false},
        // Invalid text is judged by what comes before the error.
        {"[[[", 3, true},
        {"[[[", 2, false},
        {"[1,,[[[[", 2, true},
        {nestedText(maximumJsonDepth), maximumJsonDepth, true},
        {nestedText(maximumJsonDepth + 1), maximumJsonDepth, false},
        // Far past any stack a recursive reader would have.
        {nestedText(100000), maximumJsonDepth, false},
        {std::string(1000000, '['), maximumJsonDepth, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40) + " within " + std::to_string(c.maximum));
        EXPECT_EQ(jsonTextNestsWithin(c.text, c.maximum), c.within);
    }
}

TEST(JsonNesting, ABuiltValueIsMeasuredTheSameWay) {
    struct Case {
        json value;
        std::size_t maximum;
        bool within;
    };
    Case cases[] = {
        {json(1), 0, true},
        {json::object(), 0, false},
        {json::parse(R"({"a": {"b": [1, {}]}})"), 4, true},
        {json::parse(R"({"a": {"b": [1, {}]}})"), 3, false},
        {json::parse(R"([1, [2], {"c": [[3]]}])"), 3, false},
        {nestedValue(maximumJsonDepth), maximumJsonDepth, true},
        {nestedValue(maximumJsonDepth + 1), maximumJsonDepth, false},
        {nestedValue(100000), maximumJsonDepth, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("within " + std::to_string(c.maximum));
        EXPECT_EQ(jsonNestsWithin(c.value, c.maximum), c.within);
    }
}

} // namespace
} // namespace hovrin
