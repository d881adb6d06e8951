// GD&T and saved views of an AP242 STEP file as the kit's markups, annotations and model views.
// Engine headers: kit sources only.
#pragma once

#include "cadkit/engine/Store.h"

#include <Interface_InterfaceModel.hxx>
#include <StepVisual_CameraModelD3.hxx>

#include <vector>

namespace bvxcad::engine {

// A camera as the file states it, in model coordinates: the exchange reader keeps only the view
// volume's projection point and drops the view reference system it is given in.
struct FileCamera {
    std::string name;
    Vec3 eye{}, target{}, up{0, 1, 0};
};

// The camera models of a parsed file, in file order: one pass over its entities.
using CameraModels = std::vector<Handle(StepVisual_CameraModelD3)>;
CameraModels cameraModels(const Handle(Interface_InterfaceModel) & model);

// False when one of the camera models lacks its view reference system, its view volume or the
// volume's projection point or window (the engine's view reader does not check them).
bool camerasComplete(const CameraModels& cameras);

// The cameras as the file states them, in file order (the order the reader makes views in).
std::vector<FileCamera> readCameras(const CameraModels& cameras);

// Markups (one annotation item each, on the part definition of the first shape they refer to,
// else on the first root) and views (on the part definition of their first shape, else on the
// first root) from the document's GD&T and view tables. Call after the B-rep records exist:
// links point at their faces and edges.
void readPmiAndViews(ModelStore& store, ModelFile& model, const std::vector<FileCamera>& cameras, bool pmi,
                     bool views);

} // namespace bvxcad::engine
