// Libraries opened at run time: a library or symbol that is missing is
// reported by name, a found function is the library's own, and a library
// loaded once keeps its first result.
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
    // Null when the case expects no error text to check.
    const char* errorNames;  // what the error text names, when there is one
};

// libm.so.6 opens and exports cos. The other library name and the missing symbol name do not
// exist.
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
    // The symbol is looked up only in a library that opened, and error keeps the text of whichever
    // step failed.
    void* symbol = library ? SystemLibrarySymbol(library, c.symbol, &error) : nullptr;
    EXPECT_EQ(symbol != nullptr, c.found) << error;
    if (c.errorNames) {
        EXPECT_NE(error.find(c.errorNames), std::string::npos) << error;
    }
    if (symbol) {
        auto function = reinterpret_cast<double (*)(double)>(symbol);
        // Calling the pointer and getting cos(0) = 1 shows that it is the library's cosine.
        EXPECT_DOUBLE_EQ(function(0.0), 1.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SystemLibraryTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<LibraryCase>& info) { return info.param.name; });

// The cosine that FindCosine found and how many times any find callback ran. Each test resets
// g_finds itself.
double (*g_cosine)(double) = nullptr;
int g_finds = 0;

bool FindCosine(void* library, std::string* error)
{
    ++g_finds;
    g_cosine = reinterpret_cast<double (*)(double)>(SystemLibrarySymbol(library, "cos", error));
    return g_cosine != nullptr;
}

bool FindMissing(void* library, std::string* error)
{
    ++g_finds;
    return SystemLibrarySymbol(library, "vellix_missing_function", error) != nullptr;
}

TEST(SystemLoadLibraryOnce, TakesTheFirstNameThatOpensAndKeepsTheResult)
{
    g_finds = 0;
    SystemLibraryLoad load;
    std::string error = "stale";
    ASSERT_TRUE(
        SystemLoadLibraryOnce(&load, {nullptr, "libvellix-missing.so.7", "libm.so.6"}, FindCosine, &error));
    EXPECT_EQ(error, "");
    EXPECT_DOUBLE_EQ(g_cosine(0.0), 1.0);
    // Later calls answer the first result without trying again.
    EXPECT_TRUE(SystemLoadLibraryOnce(&load, {"libvellix-missing.so.7"}, FindCosine, nullptr));
    // The second call, with other names and no error string, still answers true without running
    // the callback again.
    EXPECT_EQ(g_finds, 1);
}

TEST(SystemLoadLibraryOnce, AFailureIsKeptWithItsReason)
{
    g_finds = 0;
    SystemLibraryLoad load;
    std::string error;
    EXPECT_FALSE(SystemLoadLibraryOnce(&load, {"libm.so.6"}, FindMissing, &error));
    EXPECT_NE(error.find("vellix_missing_function is missing"), std::string::npos) << error;
    error.clear();
    // A different callback on the failed load still gets the stored failure and its reason, and
    // the callback never runs.
    EXPECT_FALSE(SystemLoadLibraryOnce(&load, {"libm.so.6"}, FindCosine, &error));
    EXPECT_NE(error.find("vellix_missing_function is missing"), std::string::npos) << error;
    EXPECT_EQ(g_finds, 1);

    SystemLibraryLoad missing;
    EXPECT_FALSE(SystemLoadLibraryOnce(&missing, {"libvellix-missing.so.7"}, FindCosine, &error));
    EXPECT_NE(error.find("libvellix-missing.so.7 could not be loaded"), std::string::npos) << error;
    // When no name opens, the callback is never called, so g_finds stays at 1.
    EXPECT_EQ(g_finds, 1);  // nothing to look in
}

}  // namespace
