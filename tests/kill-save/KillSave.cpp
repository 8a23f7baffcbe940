// Kills saves at random moments and checks what they leave: for a plain file, a
// file reached through a symbolic link and a hard-linked file, a 5 MB document
// is saved by a child process that gets SIGKILL at a random time within the
// save. Afterwards the file must hold exactly the old or the new bytes (after
// the recovery the editor offers at the next open, for a save in place), and
// nothing of the save may stay behind once the file is opened and saved again.
//
//   vellix_kill_save [--kills N] [--kilobytes SIZE] [--dir DIRECTORY]
//
// N kills per kind of file (default 300) of a document of SIZE kilobytes
// (default 5120). Exits 1 when any count is not 0.
#include "document/Document.h"
#include "platform/FileHelpers.h"
#include "platform/system/SystemSafeWrite.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

enum class Kind { Plain, Symlink, HardLink };

const char* KindName(Kind kind)
{
    switch (kind) {
    case Kind::Plain:
        return "plain file";
    case Kind::Symlink:
        return "symbolic link";
    default:
        return "hard link";
    }
}

std::string Text(char letter, size_t size)
{
    std::string text;
    text.reserve(size + 80);
    for (int line = 0; text.size() < size; ++line)
        text += std::string(1, letter) + " line " + std::to_string(line) + " of the document to save\n";
    return text;
}

void Write(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string Read(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

struct Scene {
    std::string dir;
    std::string path;  // what the editor has open
    std::vector<std::string> expected;
};

// A fresh folder holding the old bytes in the kind's arrangement.
Scene Prepare(const std::string& root, Kind kind, const std::string& old)
{
    Scene scene;
    scene.dir = root + "/scene";
    fs::remove_all(scene.dir);
    fs::create_directories(scene.dir);
    scene.path = scene.dir + "/doc.txt";
    if (kind == Kind::Symlink) {
        fs::create_directory(scene.dir + "/real");
        Write(scene.dir + "/real/target.txt", old);
        fs::create_symlink("real/target.txt", scene.path);
        scene.expected = {"doc.txt", "real", "real/target.txt"};
    } else {
        Write(scene.path, old);
        scene.expected = {"doc.txt"};
        if (kind == Kind::HardLink) {
            fs::create_hard_link(scene.path, scene.dir + "/other.txt");
            scene.expected.push_back("other.txt");
        }
    }
    std::sort(scene.expected.begin(), scene.expected.end());
    return scene;
}

int Leftovers(const Scene& scene)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(scene.dir))
        names.push_back(fs::relative(entry.path(), scene.dir).string());
    std::sort(names.begin(), names.end());
    int extra = 0;
    for (const std::string& name : names)
        if (!std::binary_search(scene.expected.begin(), scene.expected.end(), name))
            ++extra;
    return extra;
}

// Saves the document in a child; killAfter < 0 lets it finish. Answers whether
// the child was killed before it ended, and the time from fork to its end.
bool SaveInChild(Document& document, double killAfter, double* seconds)
{
    auto start = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child == 0)
        _exit(document.Save() ? 0 : 1);
    if (killAfter >= 0) {
        std::this_thread::sleep_for(std::chrono::duration<double>(killAfter));
        kill(child, SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return WIFSIGNALED(status);
}

struct Counts {
    int kills = 0;
    int killedMidSave = 0;
    int oldBytes = 0;
    int newBytes = 0;
    int neither = 0;
    int neitherBeforeRecovery = 0;  // the file alone, before the copy is put back
    int leftAfterKill = 0;          // files beside the document right after the kill
    int backupsOffered = 0;         // saves in place whose copy the next open offers back
    int leftAfterNextSave = 0;
};

Counts Run(const std::string& root, Kind kind, int kills, const std::string& old, const std::string& fresh,
           Document& document, std::mt19937& random)
{
    // How long a save takes here, from fork to exit, so that kills land all over it.
    std::vector<double> durations;
    for (int i = 0; i < 5; ++i) {
        Scene scene = Prepare(root, kind, old);
        document.SetPath(scene.path.c_str());
        double seconds = 0;
        SaveInChild(document, -1, &seconds);
        durations.push_back(seconds);
    }
    std::sort(durations.begin(), durations.end());
    std::uniform_real_distribution<double> delay(0.0, durations[2] * 1.5);

    Counts counts;
    for (int i = 0; i < kills; ++i) {
        Scene scene = Prepare(root, kind, old);
        document.SetPath(scene.path.c_str());
        double seconds = 0;
        ++counts.kills;
        counts.killedMidSave += SaveInChild(document, delay(random), &seconds);
        int left = Leftovers(scene);
        counts.leftAfterKill += left > 0;
        // The next open: a copy left by a save in place is offered back (and accepted here).
        std::string before = Read(scene.path);
        counts.neitherBeforeRecovery += before != old && before != fresh;
        if (HasInterruptedSaveBackup(scene.path.c_str())) {
            ++counts.backupsOffered;
            RestoreInterruptedSaveBackup(scene.path.c_str());
        }
        std::string now = Read(scene.path);
        bool isOld = now == old;
        bool isNew = !isOld && now == fresh;
        counts.oldBytes += isOld;
        counts.newBytes += isNew;
        counts.neither += !isOld && !isNew;
        // The next save of the file removes what killed saves left.
        SystemRemoveStaleTemporaries(scene.path.c_str());
        counts.leftAfterNextSave += Leftovers(scene) > 0;
    }
    return counts;
}

}  // namespace

int main(int argc, char** argv)
{
    int kills = 300;
    size_t kilobytes = 5 << 10;
    std::string root;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (strcmp(argv[i], "--kills") == 0)
            kills = atoi(argv[i + 1]);
        else if (strcmp(argv[i], "--kilobytes") == 0)
            kilobytes = static_cast<size_t>(atol(argv[i + 1]));
        else if (strcmp(argv[i], "--dir") == 0)
            root = argv[i + 1];
    }
    bool ownRoot = root.empty();
    if (ownRoot) {
        char pattern[] = "/tmp/vellix-kill-save-XXXXXX";
        root = mkdtemp(pattern);
    }
    fs::create_directories(root);
    const size_t kSize = kilobytes << 10;
    std::string old = Text('o', kSize);
    std::string fresh = Text('n', kSize + 1000);
    Write(root + "/new.txt", fresh);
    Document document;
    if (!document.Load((root + "/new.txt").c_str())) {
        fprintf(stderr, "couldn't load %s/new.txt\n", root.c_str());
        return 2;
    }
    std::mt19937 random(std::random_device{}());
    bool clean = true;
    printf("%-14s %6s %9s %6s %6s %8s %15s %11s %10s %15s\n", "file", "kills", "mid-save", "old", "new",
           "neither", "neither-no-copy", "left-kill", "offered", "left-next-save");
    for (Kind kind : {Kind::Plain, Kind::Symlink, Kind::HardLink}) {
        Counts c = Run(root, kind, kills, old, fresh, document, random);
        printf("%-14s %6d %9d %6d %6d %8d %15d %11d %10d %15d\n", KindName(kind), c.kills, c.killedMidSave,
               c.oldBytes, c.newBytes, c.neither, c.neitherBeforeRecovery, c.leftAfterKill, c.backupsOffered,
               c.leftAfterNextSave);
        fflush(stdout);
        clean = clean && c.neither == 0 && c.leftAfterNextSave == 0 && c.killedMidSave > 0;
    }
    if (ownRoot)
        fs::remove_all(root);
    return clean ? 0 : 1;
}
