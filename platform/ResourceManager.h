#pragma once
// Finds the data folder beside the program and loads each texture once, by its
// name relative to the program's folder ("data/icons/bookmark.bmp").
#include <string>

class Texture;

class ResourceManager {
public:
    // dataPath: the data folder; the folder that holds it becomes the base path.
    explicit ResourceManager(const char* dataPath);
    ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // The cached texture of that name (letter case ignored), loaded on first use.
    Texture* GetTexture(const char* name);
    // The folder that holds the data folder, ending with "/".
    const char* GetBasePath() const { return m_basePath; }

    static constexpr int kMaxBasePath = 4096;

private:
    struct Node {
        char* name;
        Texture* texture;
        Node* parent;
        Node* left;
        Node* right;
    };
    void FreeTree(Node* node);

    char m_basePath[kMaxBasePath] = {};
    Node* m_root = nullptr;
};

extern ResourceManager* g_resourceManager;

// The full path of one of the program's own files ("data/syntax"): beside the
// program, whatever the working directory, which stays the user's. A full path,
// and any name before the resource manager exists, stays as it is.
std::string ProgramFilePath(const char* name);
