/*
 * Chooses the interface scale factor from the settings file, two environment variables and the X
 * server's Xft.dpi resource, in that order, and keeps it in g_uiScale for Scaled and the fonts.
 * ChooseUiScale takes the first text source that parses as an in-range number, otherwise the dpi
 * divided by 96, and 1 when that too is out of range. SetUiScale falls back to 1 for anything out
 * of range, so every path ends with a factor between 0.5 and 8.
 */
#include "gui/UiScale.h"

#include "platform/ConfigFile.h"
#include "platform/Font.h"
#include "platform/system/SystemXResources.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

float g_uiScale = 1.0f;

const float kReferenceDpi = 96.0f;

// A usable factor in the text, or 0: a whole number or a decimal, nothing after it.
float FactorOfText(const char* text)
{
    if (!text || !*text)
        return 0.0f;
    char* end = nullptr;
    float value = strtof(text, &end);
    // Trailing blanks are allowed, so "1.5 " is accepted while "1.5x" is not.
    while (end && (*end == ' ' || *end == '\t'))
        ++end;
    if (end == text || (end && *end != 0) || !std::isfinite(value))
        return 0.0f;
    // A number outside 0.5..8 gives 0, so the next source is tried.
    return value >= kMinUiScale && value <= kMaxUiScale ? value : 0.0f;
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t';
}

// The "UiScale" setting as text; the settings file keeps a number as a number.
void SettingText(char* out, int size)
{
    if (!g_localSettings)
        return;
    // Tries a float, then an int, then a string, because the setting may be stored as any of them;
    // when none is there, out stays as the caller set it.
    float real = g_localSettings->GetFloat("UiScale", 0.0f);
    int whole = g_localSettings->GetInt("UiScale", INT_MIN);
    if (real > 0.0f)
        snprintf(out, size, "%g", real);
    else if (whole != INT_MIN)
        snprintf(out, size, "%d", whole);
    else if (const char* text = g_localSettings->GetString("UiScale", nullptr))
        snprintf(out, size, "%s", text);
}

}  // namespace

float XftDpiOfResources(const char* resources)
{
    if (!resources)
        return 0.0f;
    const char* name = "Xft.dpi";
    size_t nameLength = strlen(name);
    // Scans line by line; each line may start with blanks before the name.
    for (const char* line = resources; *line;) {
        const char* end = strchr(line, '\n');
        size_t length = end ? static_cast<size_t>(end - line) : strlen(line);
        const char* at = line;
        while (IsSpace(*at))
            ++at;
        // A prefix match, so the colon check below rejects a longer name such as "Xft.dpiX".
        if (strncmp(at, name, nameLength) == 0) {
            at += nameLength;
            while (IsSpace(*at))
                ++at;
            if (*at == ':') {
                char value[32] = {};
                // The value runs to the line's end and is copied into a zeroed 32-byte buffer, cut
                // to 31 characters so it stays terminated.
                size_t valueLength = length - static_cast<size_t>(at + 1 - line);
                memcpy(value, at + 1, valueLength < sizeof(value) - 1 ? valueLength : sizeof(value) - 1);
                char* from = value;
                while (IsSpace(*from))
                    ++from;
                char* stop = nullptr;
                float dpi = strtof(from, &stop);
                // Returns at the first Xft.dpi line, with 0 when its value is not a positive
                // finite number.
                return stop != from && dpi > 0.0f && std::isfinite(dpi) ? dpi : 0.0f;
            }
        }
        if (!end)
            break;
        line = end + 1;
    }
    return 0.0f;
}

float ChooseUiScale(const UiScaleSources& sources)
{
    for (const char* text : {sources.setting, sources.gdkScale, sources.qtScaleFactor}) {
        float factor = FactorOfText(text);
        if (factor > 0.0f)
            return factor;
    }
    // Xft.dpi 144 gives 1.5; with no resource this is 0 / 96 = 0, out of range, so 1.
    float factor = XftDpiOfResources(sources.xResources) / kReferenceDpi;
    return factor >= kMinUiScale && factor <= kMaxUiScale ? factor : 1.0f;
}

void InitialiseUiScale()
{
    char setting[32] = {};
    SettingText(setting, sizeof(setting));
    UiScaleSources sources;
    sources.setting = setting;
    sources.gdkScale = getenv("GDK_SCALE");
    sources.qtScaleFactor = getenv("QT_SCALE_FACTOR");
    char* resources = SystemReadXResources();
    sources.xResources = resources;
    SetUiScale(ChooseUiScale(sources));
    // Freed only after ChooseUiScale, which reads the text through sources.
    free(resources);
}

void SetUiScale(float factor)
{
    g_uiScale = factor >= kMinUiScale && factor <= kMaxUiScale ? factor : 1.0f;
    Font::SetScreenScale(g_uiScale);
}

float GetUiScale()
{
    return g_uiScale;
}

bool IsUiScaleWhole()
{
    // True for factors such as 1 or 2, false for 1.5.
    return g_uiScale == std::floor(g_uiScale);
}

int Scaled(int px)
{
    // Scale 1 and zero lengths pass straight through.
    if (g_uiScale == 1.0f || px == 0)
        return px;
    // Rounds half away from zero: at 1.5, 1 pixel becomes 2 and 3 pixels become 5 (4.5 rounds up).
    int scaled = static_cast<int>(std::lround(px * g_uiScale));
    // A non-zero length keeps at least one pixel, with its sign.
    if (scaled == 0)
        return px > 0 ? 1 : -1;
    return scaled;
}
