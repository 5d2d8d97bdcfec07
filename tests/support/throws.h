// Whether code throws an exception of a type with a text, for EXPECT_TRUE
// and ASSERT_TRUE, which then name the caller's line.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace ftktest {

// Success when f throws an E whose what() is text; kept in thrown, when
// given, for its other parts (a data error's line and token).
template <typename E, typename F>
[[nodiscard]] testing::AssertionResult throwsWithText(F&& f, const std::string& text,
                                                      std::optional<E>* thrown = nullptr) {
    try {
        f();
    } catch (const E& e) {
        if (thrown)
            thrown->emplace(e);
        if (e.what() == text)
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "threw \"" << e.what() << "\", not \"" << text << '"';
    }
    return testing::AssertionFailure() << "threw nothing, not \"" << text << '"';
}

} // namespace ftktest
