// Libraries opened at run time: a library or symbol that is missing is
// reported by name, and a found function is the library's own.
#include "platform/system/SystemLibrary.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct LibraryCase {
    const char* name;
    const char* library;
    const char* symbol;
    bool opens;
    bool found;
    const char* errorNames;  // what the error text names, when there is one
};

const LibraryCase kCases[] = {
    {"MissingLibrary", "libvellix-missing.so.7", "cos", false, false,
     "libvellix-missing.so.7 could not be loaded"},
    {"MissingSymbol", "libm.so.6", "vellix_missing_function", true, false,
     "vellix_missing_function is missing"},
    {"FoundSymbol", "libm.so.6", "cos", true, true, nullptr},
};

class SystemLibraryTest : public testing::TestWithParam<LibraryCase> {};

TEST_P(SystemLibraryTest, ReportsWhatIsMissing)
{
    const LibraryCase& c = GetParam();
    std::string error;
    void* library = SystemOpenLibrary(c.library, &error);
    EXPECT_EQ(library != nullptr, c.opens) << error;
    void* symbol = library ? SystemLibrarySymbol(library, c.symbol, &error) : nullptr;
    EXPECT_EQ(symbol != nullptr, c.found) << error;
    if (c.errorNames) {
        EXPECT_NE(error.find(c.errorNames), std::string::npos) << error;
    }
    if (symbol) {
        auto function = reinterpret_cast<double (*)(double)>(symbol);
        EXPECT_DOUBLE_EQ(function(0.0), 1.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SystemLibraryTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<LibraryCase>& info) { return info.param.name; });

}  // namespace
