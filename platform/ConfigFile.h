#pragma once
// Settings files: one 'name = value' setting a line. A ConfigFile loads its
// file once, answers typed lookups with caller-supplied defaults, takes new
// values and writes the file back keeping the user's lines, comments and order.
#include "core/CommandReceiver.h"
#include "core/Hashtable.h"
#include "core/LinkedList.h"
#include "platform/FileHelpers.h"

struct ConfigValue {
    enum Type { Text = 0, Real = 1, Integer = 2 };

    ConfigValue() = default;
    ~ConfigValue();
    ConfigValue(const ConfigValue&) = delete;
    ConfigValue& operator=(const ConfigValue&) = delete;

    // The value that the text of a setting line stands for: "-" or a digit
    // first makes a number (integer, or real with one "."), anything else text.
    static ConfigValue* Parse(const char* text);

    void SetText(const char* text);
    void SetInt(int value);

    int m_type = Text;
    char* m_text = nullptr;
    union {
        float m_real;
        int m_integer = 0;
    };
    bool m_written = false;
};

class ConfigFile : public CommandReceiver {
public:
    // Registers as a command receiver under `name` and loads the file at once.
    ConfigFile(const char* name, const char* path);
    ~ConfigFile() override;

    // Reads the settings of `path` (null: the object's own file). A missing
    // or unreadable file leaves the settings empty.
    void Load(const char* path);

    int GetInt(const char* name, int defaultValue);
    float GetFloat(const char* name, float defaultValue);
    // The text is owned by the ConfigFile and valid until the setting changes.
    const char* GetString(const char* name, const char* defaultValue);
    void SetInt(const char* name, int value);
    void SetString(const char* name, const char* text);

    // Writes the settings back through the safe writer (a link stays a link,
    // owner and mode are kept), asking before it replaces a file that another
    // program changed since it was loaded; when the user says No the settings
    // go to path + ".tmp" beside it. A failure is reported with its reason.
    bool Save();

    // "GetInt" (any case): the decimal text of GetInt(args, 0).
    char* HandleCommand(const char* sender, const char* command, const char* args) override;

    const char* GetPath() const { return m_path; }

private:
    ConfigValue* Find(const char* name);
    ConfigValue* FindOrAdd(const char* name);
    void ReadLines(FILE* file);
    void AddSettingOfLine(const char* line);
    bool WriteSettings(FILE* file);
    bool WriteSetting(FILE* file, const char* name, ConfigValue* value);
    bool MayReplaceFile(const char* bytes, size_t length);
    void ReportSaveFailure(const char* path, int error);

    Hashtable<ConfigValue*> m_settings;
    char* m_path;
    // Every line as read, line end included, in file order.
    LinkedList<char*> m_lines;
    // The settings no line held, in the order they were added (the key copies of
    // m_settings): they are appended to the file in this order.
    LinkedList<const char*> m_addedNames;
    // Modification time of the file when it was loaded; 0 when it did not exist.
    FileTime m_loadTime = 0;
};

// The two settings files of the program; null until the main function creates them.
extern ConfigFile* g_localSettings;
extern ConfigFile* g_widgetHistory;
