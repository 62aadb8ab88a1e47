/*
 * Measures JSON nesting in two ways: over raw text with a streaming parser that keeps only a depth
 * counter, and over a built document by recursion. Both count arrays and objects alike and stop at
 * the first one too deep.
 */
#include "core/JsonNesting.h"

#include <nlohmann/json.hpp>
#include <string>

namespace hovrin {

namespace {

// Counts depth and stops the parser at the first level too deep; values are not kept.
class DepthLimit {
public:
    explicit DepthLimit(std::size_t maximum) : m_maximum(maximum) {}

    bool tooDeep() const { return m_tooDeep; }

    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(nlohmann::json::number_integer_t) { return true; }
    bool number_unsigned(nlohmann::json::number_unsigned_t) { return true; }
    bool number_float(nlohmann::json::number_float_t, const std::string&) { return true; }
    bool string(std::string&) { return true; }
    bool binary(nlohmann::json::binary_t&) { return true; }
    bool key(std::string&) { return true; }
    bool start_object(std::size_t) { return enter(); }
    bool start_array(std::size_t) { return enter(); }
    bool end_object() { return leave(); }
    bool end_array() { return leave(); }
    // Ends the parse without setting m_tooDeep, so a syntax error is not reported as excess depth.
    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception&) {
        return false;
    }

private:
    bool enter() {
        // With a maximum of 2, the third bracket of "[[[" raises the depth to 3, and returning
        // false stops the parser there.
        if (++m_depth > m_maximum) {
            m_tooDeep = true;
            return false;
        }
        return true;
    }
    bool leave() {
        --m_depth;
        return true;
    }

    std::size_t m_maximum;
    std::size_t m_depth = 0;
    bool m_tooDeep = false;
};

bool nestsWithin(const nlohmann::json& value, std::size_t depthLeft) {
    if (!value.is_structured()) {
        return true;
    }
    // Reached only by an array or object, so even an empty one fails once no levels are left.
    if (depthLeft == 0) {
        return false;
    }
    for (const auto& element : value) {
        if (!nestsWithin(element, depthLeft - 1)) {
            return false;
        }
    }
    return true;
}

} // namespace

bool jsonTextNestsWithin(std::string_view text, std::size_t maximumDepth) {
    DepthLimit limit(maximumDepth);
    // The result is ignored because it is false for bad syntax as well as for depth; the flag
    // tells them apart.
    nlohmann::json::sax_parse(text.begin(), text.end(), &limit);
    return !limit.tooDeep();
}

bool jsonNestsWithin(const nlohmann::json& value, std::size_t maximumDepth) {
    return nestsWithin(value, maximumDepth);
}

} // namespace hovrin
