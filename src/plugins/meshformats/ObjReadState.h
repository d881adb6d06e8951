// The state of one read of an OBJ file by ObjDocument and its material library reader.
#pragma once

#include "math/Tuple.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bvxsg {
class SCScene;
class SCSceneTopo;
}

namespace bvxmesh {

struct ObjReadState
{
    std::wstring path;
    std::vector<bvxmath::Tuple<float, 3>> positions;
    std::vector<bvxmath::Tuple<float, 3>> normals;   // kept, not used for the meshes
    std::vector<bvxmath::Tuple<float, 2>> texCoords;
    int currentNode = -1;
    int rootNode = -1;
    std::map<std::string, int> materialKeys;         // material name -> scene material key
    std::map<std::string, int> groupNodes;           // group name -> node key
    std::map<std::string, std::wstring> texturePaths;   // material name -> image path
    std::string currentMaterial;
};

// Opens a file the model reads or names for reading, only when it is a regular file (a FIFO
// opened for reading would hold the loader for ever); null otherwise.
std::FILE* openRegularText(const std::wstring& path);
// Reads one line of at most 511 bytes (a longer line continues as the next one), with the
// trailing white space removed, and splits it at spaces. False at the end of the file.
bool readWords(std::FILE* file, std::vector<std::string>& words);
// The words from index first on, each followed by one space.
std::string joinWithSpaces(const std::vector<std::string>& words, std::size_t first);

// Reads the material library named by the words of an "mtllib" statement, relative to the
// OBJ file's folder, into the state's two maps (materials go to the scene).
void readMaterialLibrary(const std::vector<std::string>& words, ObjReadState& state, bvxsg::SCScene& scene);

} // namespace bvxmesh
