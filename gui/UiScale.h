#pragma once
// The one scale factor of the user interface on high-density screens. Every
// widget metric in pixels goes through Scaled(); fonts follow the same factor.
// The factor is chosen once at start-up from, strongest first: the setting
// "UiScale", the environment (GDK_SCALE, then QT_SCALE_FACTOR), the X resource
// Xft.dpi (dpi / 96), and 1.

// Where a factor can come from; null for a source that is not there.
struct UiScaleSources {
    const char* setting = nullptr;        // the text of the "UiScale" setting
    const char* gdkScale = nullptr;       // $GDK_SCALE
    const char* qtScaleFactor = nullptr;  // $QT_SCALE_FACTOR
    const char* xResources = nullptr;     // the X server's resource text (RESOURCE_MANAGER)
};

// Factors outside this range are ignored as mistakes.
constexpr float kMinUiScale = 0.5f;
constexpr float kMaxUiScale = 8.0f;

// The factor of the strongest source that holds a usable number, or 1.
float ChooseUiScale(const UiScaleSources& sources);
// The value of "Xft.dpi" in X resource text, or 0 when it has none.
float XftDpiOfResources(const char* resources);

// Reads the sources of this process (LocalSettings, environment, X server) and
// makes their factor current.
void InitialiseUiScale();
// Makes `factor` current for widgets and for the fonts created after it.
void SetUiScale(float factor);
float GetUiScale();
bool IsUiScaleWhole();

// A length of `px` pixels at 96 dpi, in pixels on this screen: rounded, and at
// least 1 for a positive length.
int Scaled(int px);
