// The material library reader of ObjDocument.
#include "ObjReadState.h"
#include "ReaderNodes.h"
#include "plugins/meshformats/ModelPaths.h"
#include "plugins/meshformats/TextFormat.h"

#include "data/SCScene.h"
#include "framework/FilePath.h"
#include "platform/RegularFile.h"

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace bvxmesh {

namespace {

struct MtlRecord
{
    float shininess = 0.0f;
    float opacity = 1.0f;
    int illumination = 0;   // kept, not used
    bvxmath::Tuple<float, 4> diffuse{1.0f, 1.0f, 1.0f, 1.0f};
    bvxmath::Tuple<float, 4> ambient;
    bvxmath::Tuple<float, 4> specular;
    std::wstring texturePath;
};

float number(const std::vector<std::string>& words, std::size_t i)
{
    return i < words.size() ? static_cast<float>(parseDouble(words[i])) : 0.0f;
}

bvxmath::Tuple<float, 4> colour(const std::vector<std::string>& words)
{
    return bvxmath::Tuple<float, 4>(number(words, 1), number(words, 2), number(words, 3), 1.0f);
}

std::wstring folderOf(const std::wstring& path)
{
    const bvx::FilePath split(path.c_str());
    return split.getDrive() + split.getDir();
}

} // namespace

std::FILE* openRegularText(const std::wstring& path)
{
    bvxsys::FileRefusal why;
    const int fd = bvxsys::openRegularFile(narrow(path), why);
    if (fd < 0)
        return nullptr;
    std::FILE* file = ::fdopen(fd, "r");
    if (!file)
        ::close(fd);
    return file;
}

bool readWords(std::FILE* file, std::vector<std::string>& words)
{
    char buffer[512];
    if (!std::fgets(buffer, sizeof buffer, file))
        return false;
    std::size_t n = std::strlen(buffer);
    while (n > 0 && std::strchr(" \t\f\v\n\r", buffer[n - 1]))
        --n;
    words.clear();
    std::size_t i = 0;
    while (i < n) {
        while (i < n && buffer[i] == ' ')
            ++i;
        const std::size_t start = i;
        while (i < n && buffer[i] != ' ')
            ++i;
        if (i > start)
            words.emplace_back(buffer + start, i - start);
    }
    return true;
}

std::string joinWithSpaces(const std::vector<std::string>& words, std::size_t first)
{
    std::string name;
    for (std::size_t i = first; i < words.size(); ++i)
        name += words[i] + " ";
    return name;
}

void readMaterialLibrary(const std::vector<std::string>& words, ObjReadState& state, bvxsg::SCScene& scene)
{
    // The file name is the rest of the statement, so a name with spaces can be given.
    std::string name = joinWithSpaces(words, 1);
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    // Only a library inside the model's folder is read.
    if (!staysInFolder(widen(name)))
        return;
    const std::wstring libraryPath = folderOf(state.path) + widen(name);
    std::FILE* file = openRegularText(libraryPath);
    if (!file)
        return;
    std::map<std::string, MtlRecord> records;
    std::vector<std::string> order;
    MtlRecord* current = nullptr;
    std::vector<std::string> w;
    while (readWords(file, w)) {
        if (w.empty())
            continue;
        const std::string& key = w[0];
        if (key == "newmtl") {
            const std::string n = joinWithSpaces(w, 1);
            if (records.emplace(n, MtlRecord()).second)
                order.push_back(n);
            current = &records[n];
            continue;
        }
        if (!current)
            continue;
        if (key == "Ns") {
            const float v = number(w, 1);
            current->shininess = v <= 1.0f ? v * 127.0f + 1.0f : v;
        } else if (key == "d") {
            current->opacity = number(w, 1);
        } else if (key == "illum") {
            current->illumination = w.size() > 1 ? parseInt(w[1]) : 0;
        } else if (key == "Kd" || key == "kd") {
            current->diffuse = colour(w);
        } else if (key == "Ka" || key == "ka") {
            current->ambient = colour(w);
        } else if (key == "Ks" || key == "ks") {
            current->specular = colour(w);
        } else if (key == "map_Kd") {
            std::string image = joinWithSpaces(w, 1);
            while (!image.empty() && image.back() == ' ')
                image.pop_back();
            const std::wstring path = folderOf(libraryPath) + widen(image);
            struct stat st;
            current->texturePath =
                staysInFolder(widen(image)) && ::stat(narrow(path).c_str(), &st) == 0 ? path : std::wstring();
        }
    }
    std::fclose(file);
    for (const std::string& n : order) {
        const MtlRecord& r = records[n];
        bvxsg::MMaterial m;
        m.ambient = r.ambient;
        m.diffuse = r.diffuse;
        m.specular = r.specular;
        m.diffuse[3] = r.opacity;
        m.shininess = r.shininess;
        const int key = findOrAddMaterial(scene, m);
        if (!r.texturePath.empty())
            state.texturePaths.emplace(n, r.texturePath);
        state.materialKeys.emplace(n, key);
    }
}

} // namespace bvxmesh
