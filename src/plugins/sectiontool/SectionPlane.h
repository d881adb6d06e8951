// The document side of the sectioning tool: every change of the set of section planes (at most
// three, one per GL user clip plane) in the document's clipping table, where the clip renderers
// read it. Standard planes XY, YZ, ZX through the model's centre; custom planes on a picked
// planar face, on a selected reference plane or from a stored section; the pick mode that lets
// the user click a face or a reference plane (the selection tool's own filter and selector kept
// aside meanwhile). Per-plane lists of the table stay as long as the plane list (the type list
// may hold one trailing custom entry while a pick waits).
#pragma once

#include "SectionCommon.h"

#include "data/BBox.h"

namespace bvxsg {
class IPairFunctor;
class Mesh;
class Polyline;
class Section;
}
namespace bvxgl {
class IFilter;
class IRenderer;
class IRendererFactory;
class ISelector;
class SelectManipulator;
}

namespace bvxsection {

class MultiPostClipRenderer;
class MultiPreClipRenderer;

// The first selection manipulator of the document's renderer table.
std::shared_ptr<bvxgl::SelectManipulator> findSelectManipulator(const DocumentPtr& document);

class SectionPlane
{
public:
    explicit SectionPlane(DocumentPtr document);
    // Takes the two renderers out of the renderer table; the planes stay.
    ~SectionPlane();
    SectionPlane(const SectionPlane&) = delete;
    SectionPlane& operator=(const SectionPlane&) = delete;

    // Makes and installs the renderers (once each), forgets a saved selection.
    void init();
    // Types 0-2 add or take away that standard plane; 3 a custom plane (a stored section, or
    // face picking); then the run-time selection is emptied.
    void addPlane(int type, const wchar_t* name, const std::shared_ptr<bvxsg::Section>& section);
    void addStandardPlane(int type, const wchar_t* name, const bvxsg::BBox& box);
    // The equation of a standard plane through the box's centre; fills its quad and border.
    Plane createStandardPlane(const bvxsg::BBox& box, int type, std::shared_ptr<bvxsg::Mesh> mesh,
                              std::shared_ptr<bvxsg::Polyline> polyline) const;
    void storePlane(int type, const std::shared_ptr<bvxsg::Section>& section, const Plane& equation,
                    const Matrix& transform, const Vec3& triadOrigin, std::shared_ptr<bvxgl::IRenderer> quad,
                    std::shared_ptr<bvxgl::IRenderer> border);
    // An index outside the plane list changes nothing.
    void removePlane(int index);
    void resetClipping(bool clear);
    void showOutline(bool show);
    // Every quad and border made again for the current model box, each plane keeping its
    // accumulated transform.
    void rebuildPlanes();
    bvxsg::BBox getModelBox() const;
    void updateTriad(const bvxsg::BBox& box);
    void updateTriad();

    // Custom planes.
    void addFacePlane(int type, const wchar_t* name, const bvxsg::BBox& box);
    void addReferencePlane();
    void addSectionPlane(int type, const bvxsg::BBox& box, const std::shared_ptr<bvxsg::Section>& section);
    void setPickMode(bool show, bool faces);
    void setReferencePlanesVisible(int node, bool show);
    void cancelPicking();
    Matrix getNodeWorldTransform(int node) const;
    // Point and normal of a reference-plane PMI (its first mesh's first vertex); false when the
    // PMI has no such mesh.
    bool getReferencePlane(int pmi, Vec3& point, Vec3& normal) const;

    bool isPicking() const { return m_faceSelector && m_highlightFilter; }
    bool hasSavedSelection() const { return m_savedFilter && m_savedSelector; }
    void releasePickTools();
    void releaseSavedSelection();
    bool refPlanesShown() const { return m_refPlanesShown; }
    bool facePicking() const { return m_facePicking; }
    const std::shared_ptr<bvxgl::ISelector>& faceSelector() const { return m_faceSelector; }
    const std::shared_ptr<bvxgl::IFilter>& highlightFilter() const { return m_highlightFilter; }
    const std::shared_ptr<MultiPreClipRenderer>& preRenderer() const { return m_preRenderer; }
    const std::shared_ptr<MultiPostClipRenderer>& postRenderer() const { return m_postRenderer; }

private:
    // A custom plane through point with normal: the equation through the box centre moved onto
    // the point by the returned transform; quad and border renderers made.
    Plane placeCustomPlane(const bvxsg::BBox& box, const Vec3& point, const Vec3& normal, Matrix& transform,
                           std::shared_ptr<bvxgl::IRenderer>& quad, std::shared_ptr<bvxgl::IRenderer>& border,
                           bool normalise) const;
    void afterCustomPlane(bool outlined);
    void giveSelectionBack();
    void saveSelection();
    Vec3 boxCentre(const bvxsg::BBox& box) const;

    bool m_refPlanesShown = false;
    bool m_facePicking = false;
    std::shared_ptr<bvxgl::IRendererFactory> m_rendererFactory;
    std::shared_ptr<bvxgl::ISelector> m_faceSelector;
    std::shared_ptr<bvxgl::IFilter> m_highlightFilter;
    DocumentPtr m_document;
    std::shared_ptr<bvxsg::IPairFunctor> m_profileCreator;
    std::shared_ptr<MultiPostClipRenderer> m_postRenderer;
    std::shared_ptr<MultiPreClipRenderer> m_preRenderer;
    bvxsg::BBox m_modelBox;
    std::shared_ptr<bvxgl::IFilter> m_savedFilter;
    std::shared_ptr<bvxgl::ISelector> m_savedSelector;
};

} // namespace bvxsection
