/*
 * Keeps the base path derived from the data folder and caches each texture by name (letter case
 * ignored) in a binary tree built in arrival order; ProgramFilePath puts that base path in front
 * of relative names.
 */
#include "platform/ResourceManager.h"

#include "core/FatalAssert.h"
#include "core/StringHelpers.h"
#include "platform/FileDetails.h"
#include "platform/Texture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

ResourceManager* g_resourceManager = nullptr;

std::string ProgramFilePath(const char* name)
{
    // Full paths, and any name given before the manager exists, are returned unchanged.
    if (!g_resourceManager || name[0] == '/')
        return name;
    return std::string(g_resourceManager->GetBasePath()) + name;
}

ResourceManager::ResourceManager(const char* dataPath)
{
    if (!FatalAssert(dataPath != nullptr, "ResourceMananger: dataPath was NULL"))
        return;
    FileDetails details(dataPath);
    FatalAssert(details.Exists(), "ResourceManager: data path '%s' does not exist", dataPath);
    int length = static_cast<int>(strlen(details.GetDirectory()));
    FatalAssert(length < kMaxBasePath - 1, "ResourceManager: dataPath too long");
    // A directory too long for the buffer leaves the base path empty.
    if (length >= kMaxBasePath - 1)
        return;
    snprintf(m_basePath, sizeof(m_basePath), "%s", details.GetDirectory());
}

ResourceManager::~ResourceManager()
{
    FreeTree(m_root);
}

// Children are freed before their node, as each node owns its name string and its texture.
void ResourceManager::FreeTree(Node* node)
{
    if (!node)
        return;
    FreeTree(node->left);
    FreeTree(node->right);
    free(node->name);
    delete node->texture;
    delete node;
}

Texture* ResourceManager::GetTexture(const char* name)
{
    Node* parent = nullptr;
    Node** link = &m_root;
    // `link` always points at the slot where the name belongs, so after a miss the new node goes
    // there without a second search.
    while (*link) {
        int order = CompareNoCase(name, (*link)->name);
        if (order == 0)
            return (*link)->texture;
        parent = *link;
        link = order < 0 ? &parent->left : &parent->right;
    }
    char path[kMaxBasePath + 256];
    // The path is the base path followed by the name, cut to fit the buffer.
    snprintf(path, sizeof(path), "%s%s", m_basePath, name);
    // A texture that fails to load stays cached empty, so it is reported once.
    Texture* texture = new Texture;
    texture->Initialise(path);
    *link = new Node{NewStr(name), texture, parent, nullptr, nullptr};
    return texture;
}
