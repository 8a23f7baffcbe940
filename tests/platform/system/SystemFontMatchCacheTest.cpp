// The cache of fontconfig's answers: an answer comes back while nothing it
// depends on changed, and is dropped when the font file or the locale changes
// or the cache is off; fonts opened through it are the ones fontconfig gives.
#include "TestSupport.h"

#include "platform/system/SystemFont.h"
#include "platform/system/SystemFontMatchCache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace {

// Change runs between storing the answer and asking for it again, and found says whether the
// answer should still come back.
struct CacheCase {
    const char* name;
    std::function<void(const std::string& fontFile)> change;  // between storing and asking
    bool found;
};

class FontMatchCacheTest : public testing::TestWithParam<CacheCase> {
protected:
    // LocaleChanged overwrites LANG, so TearDown puts back the value SetUp saved, or unsets LANG
    // if it had none, and switches the cache off.
    void TearDown() override
    {
        SystemUseFontMatchCacheFile(nullptr);
        if (m_savedLang)
            setenv("LANG", m_savedLang->c_str(), 1);
        else
            unsetenv("LANG");
    }
    void SetUp() override
    {
        const char* lang = getenv("LANG");
        if (lang)
            m_savedLang = std::make_unique<std::string>(lang);
    }
    TempDir m_dir;
    std::unique_ptr<std::string> m_savedLang;
};

}  // namespace

TEST_P(FontMatchCacheTest, AnAnswerIsReusedOnlyWhileNothingItDependsOnChanged)
{
    std::string font = m_dir.File("face.ttf");
    WriteFile(font, "not really a font");
    // The cache/Vellix directories do not exist yet, and storing an answer is expected to create
    // them along with the file.
    std::string cache = m_dir.File("cache/Vellix/font_matches.txt");
    SystemUseFontMatchCacheFile(cache.c_str());
    SystemRememberFontMatch("Mono|13.333|1", font.c_str(), 2);
    ASSERT_TRUE(PathExists(cache));
    // A later run reads the file afresh.
    SystemUseFontMatchCacheFile(cache.c_str());
    GetParam().change(font);
    std::string file;
    int index = -1;
    EXPECT_EQ(SystemFindCachedFontMatch("Mono|13.333|1", &file, &index), GetParam().found);
    if (GetParam().found) {
        EXPECT_EQ(file, font);
        EXPECT_EQ(index, 2);
    }
    // A key that differs only in its last field is not found, so keys have to match whole.
    EXPECT_FALSE(SystemFindCachedFontMatch("Mono|13.333|0", &file, &index));
}

// FontFileRewritten changes the file's content and length, FontFileRemoved deletes it, and
// LocaleChanged sets a LANG value that differs from the one the answer was stored under.
INSTANTIATE_TEST_SUITE_P(
    Cases, FontMatchCacheTest,
    testing::Values(
        CacheCase{"NothingChanged", [](const std::string&) {}, true},
        CacheCase{"FontFileRewritten",
                  [](const std::string& font) { WriteFile(font, "another font, longer"); }, false},
        CacheCase{"FontFileRemoved", [](const std::string& font) { remove(font.c_str()); }, false},
        CacheCase{"LocaleChanged", [](const std::string&) { setenv("LANG", "xx_XX.UTF-8-for-the-test", 1); },
                  false},
        CacheCase{"CacheSwitchedOff", [](const std::string&) { SystemUseFontMatchCacheFile(nullptr); },
                  false}),
    [](const testing::TestParamInfo<CacheCase>& info) { return info.param.name; });

TEST(FontMatchCache, AFontOpenedThroughTheCacheIsTheOneFontconfigGives)
{
    TempDir dir;
    SystemFontMetrics direct;
    // The font is first opened without a cache, so its file and height are fontconfig's own answer
    // to compare against.
    SystemFontHandle plain = SystemOpenFont("Monospace", 10, true, &direct);
    ASSERT_NE(plain, nullptr);
    SystemCloseFont(plain);
    std::string cache = dir.File("font_matches.txt");
    for (int run = 0; run < 2; ++run) {  // the first run stores the answer, the second uses it
        SystemUseFontMatchCacheFile(cache.c_str());
        SystemFontMetrics metrics;
        SystemFontHandle font = SystemOpenFont("Monospace", 10, true, &metrics);
        ASSERT_NE(font, nullptr);
        EXPECT_STREQ(metrics.file, direct.file) << run;
        EXPECT_EQ(metrics.height, direct.height) << run;
        SystemCloseFont(font);
    }
    SystemUseFontMatchCacheFile(nullptr);
    // The cache file is expected to contain the path of the font fontconfig chose.
    EXPECT_NE(ReadFile(cache).find(direct.file), std::string::npos);
}
