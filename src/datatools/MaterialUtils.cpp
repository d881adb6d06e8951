/*
 * Turns material values into row ids of a scene's material columns, reusing a row that is equal
 * within a tolerance and appending one otherwise. It also fills in default materials and looks up
 * a runtime appearance by its three keys.
 */
#include "datatools/MaterialUtils.h"

#include "data/SCScene.h"
#include "data/SCSceneRT.h"
#include "data/SCSceneRes.h"
#include "datatools/MaterialEqualTo.h"

namespace bvxsgutils {

namespace {

constexpr float kMaterialTolerance = 0.001f;

// Linear scan in which the lowest matching row wins. The stored row is not updated: a shininess of
// 30.0005 gets the id of a row holding 30, and the small difference is dropped.
template <typename Material, typename Equal>
int findOrAppend(bvxsg::Container<int, Material>& column, const Material& material)
{
    const Equal equal(kMaterialTolerance);
    const int n = column.size();
    for (int i = 0; i < n; ++i)
        if (equal(column.getValue(i), material))
            return i;
    return column.insert(material);
}

} // namespace

int MaterialUtils::getMaterialId(std::shared_ptr<bvxsg::SCScene> scene,
                                 const bvxsg::MMaterial& material)
{
    return findOrAppend<bvxsg::MMaterial, MMaterialEqualTo>(scene->meshMaterials, material);
}

int MaterialUtils::getMaterialId(std::shared_ptr<bvxsg::SCScene> scene,
                                 const bvxsg::PLMaterial& material)
{
    return findOrAppend<bvxsg::PLMaterial, PLMaterialEqualTo>(scene->polylineMaterials,
                                                              material);
}

int MaterialUtils::getMaterialId(std::shared_ptr<bvxsg::SCSceneRes> scene,
                                 const bvxsg::MMaterial& material)
{
    return findOrAppend<bvxsg::MMaterial, MMaterialEqualTo>(scene->meshMaterials, material);
}

int MaterialUtils::getMaterialId(std::shared_ptr<bvxsg::SCSceneRes> scene,
                                 const bvxsg::PLMaterial& material)
{
    return findOrAppend<bvxsg::PLMaterial, PLMaterialEqualTo>(scene->polylineMaterials,
                                                              material);
}

// Sets diffuse, specular and shininess only; ambient and emission keep the values the caller's
// material already has.
void MaterialUtils::setDefault(bvxsg::MMaterial* material)
{
    material->diffuse = bvxmath::Tuple<float, 4>(0.5f, 0.5f, 0.5f, 1.0f);
    material->specular = bvxmath::Tuple<float, 4>(0.3f, 0.3f, 0.3f, 1.0f);
    material->shininess = 30.0f;
}

void MaterialUtils::setDefault(bvxsg::PLMaterial* material)
{
    material->color = bvxmath::Tuple<float, 4>(0.0f, 0.0f, 0.0f, 1.0f);
    material->size = 1.5f;
    material->polygonOffset = false;
}

// Compares the keys exactly and appends nothing; -1 means no such row. The row count is taken from
// the transparent column, so the three key columns must be at least as long.
int MaterialUtils::findAppearance(std::shared_ptr<bvxsg::SCSceneRT> runtime, const int& material,
                                  const int& texture, const int& third)
{
    const bvxsg::AppearanceRT& a = runtime->appearance;
    const int n = a.transparent.size();
    for (int i = 0; i < n; ++i)
        if (a.materials.getValue(i) == material && a.textures.getValue(i) == texture &&
            a.thirdKeys.getValue(i) == third)
            return i;
    return -1;
}

} // namespace bvxsgutils
