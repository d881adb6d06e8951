#include "CompanionScan.h"

#include "plugins/meshformats/ModelPaths.h"
#include "plugins/meshformats/TextFormat.h"

#include "datatools/StringUtils.h"
#include "framework/FilePath.h"
#include "platform/RegularFile.h"

#include <algorithm>
#include <fstream>

namespace bvxobjload {

namespace {

std::vector<std::wstring> split(std::wstring line, const wchar_t* delimiters)
{
    return bvxsgutils::StringUtils::tokenize(line.data(), delimiters);
}

// The file name and extension of the line read as a path: the text after the last separator.
std::wstring lastPart(const std::wstring& line)
{
    const std::size_t at = line.find_last_of(L"/\\");
    return at == std::wstring::npos ? line : line.substr(at + 1);
}

bool readLine(std::ifstream& in, std::wstring& line)
{
    std::string bytes;
    if (!std::getline(in, bytes))
        return false;
    if (!bytes.empty() && bytes.back() == '\r')
        bytes.pop_back();
    line = bvxmesh::widen(bytes);
    return true;
}

// The file opened for reading only when it is a regular file: a FIFO named by the model would
// hold the loader for ever.
std::ifstream openRegular(const std::wstring& path)
{
    const std::string narrow = bvxmesh::narrow(path);
    if (!bvxsys::isRegularFile(narrow))
        return std::ifstream();
    return std::ifstream(narrow, std::ios::binary);
}

void scanLibrary(const std::wstring& libraryPath, std::vector<std::wstring>& files)
{
    std::ifstream in = openRegular(libraryPath);
    std::wstring line;
    while (readLine(in, line)) {
        const bool diffuse = line.rfind(L"map_Kd", 0) == 0;
        const bool bump = line.rfind(L"map_Bump", 0) == 0;
        if (!diffuse && !bump)
            continue;
        const std::vector<std::wstring> words = split(line, L" ");
        if (words.size() == 2) {
            if (bump || std::find(files.begin(), files.end(), words[1]) == files.end())
                files.push_back(words[1]);
        } else if (words.size() > 2) {
            files.push_back(lastPart(line));
        }
    }
}

} // namespace

void scanCompanionFiles(const std::wstring& objPath, std::vector<std::wstring>& files)
{
    std::ifstream in = openRegular(objPath);
    if (!in.is_open())
        return;
    std::wstring line, name;
    while (readLine(in, line)) {
        if (line.rfind(L"mtllib", 0) != 0)
            continue;
        const std::vector<std::wstring> words = split(line, L" ");
        if (words.size() == 2) {
            name = words[1];
        } else if (words.size() > 2) {
            name = lastPart(line);
        } else if (words.size() == 1) {
            const std::vector<std::wstring> tabbed = split(line, L"\t");
            if (tabbed.size() >= 2)
                name = tabbed[1];
        }
        break;   // only the first library line counts
    }
    in.close();
    if (name.empty())
        return;
    files.push_back(name);
    if (!bvxmesh::staysInFolder(name))
        return;   // a library outside the model's folder is not opened
    const bvx::FilePath split(objPath.c_str());
    const std::wstring full = split.getDrive() + split.getDir() + name;
    if (!bvxsys::isRegularFile(bvxmesh::narrow(full)))
        return;
    files.push_back(full);
    scanLibrary(full, files);
}

} // namespace bvxobjload
