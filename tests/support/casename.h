// A parameterised test's name: its case's own, not its bytes.
#pragma once

#include <gtest/gtest.h>
#include <string>

namespace ftktest {

// The name of a case with a member `name`, for INSTANTIATE_TEST_SUITE_P. A
// functor, not a lambda in the macro's call: that lambda's parameter would
// shadow the one of the function the macro wraps it in.
struct CaseName {
    template <typename Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const {
        return info.param.name;
    }
};

} // namespace ftktest
