// The GD&T annotation entities: balloon, datum feature, datum target and feature control
// frame. An entity knows the document, the point on the model it refers to (its anchor) and
// the plane it is drawn in; it asks the user for its data in a dialog and writes itself into
// the document as one TessPMI with the texts and the polyline that draw it, after which the
// entity object is no longer needed. Made by createMarkupEntity. The tool's commands ask and
// shape entities the same way and keep the result as stored annotations (Annotations.h), so
// that they can be dragged and edited.
#pragma once

#include "GdtDialogLogic.h"
#include "MarkupFields.h"
#include "NotePrompts.h"

#include "data/Polyline.h"
#include "data/Text.h"

#include <memory>
#include <string>
#include <vector>

namespace bvxgl {
class IRendererFactory;
}

namespace bvxmarkup {

// Entity kinds (also the PMI types of their PMI and the manipulator modes that name them).
enum EntityKind : int { ENTITY_BALLOON = 2, ENTITY_DATUM_FEATURE = 4, ENTITY_DATUM_TARGET = 5, ENTITY_FEATURE_CF = 8 };

// The dialogs an entity asks: the note dialog for balloons, the datum and tolerance dialogs
// for the others. Empty ones answer Cancel.
struct EntityDialogs
{
    std::shared_ptr<INoteDialog> note;
    std::shared_ptr<IGdtDialogs> gdt;
};
// The real dialogs, shown over the program's main window.
EntityDialogs wxEntityDialogs();

// What an entity's dialog answered: kept with a stored annotation to lay it out again when
// it is dragged and to open its dialog with it when it is edited.
struct EntityContent {
    std::wstring name;
    // The balloon's text, the datum letter, or the composed text of a target or a frame.
    std::wstring text;
    std::wstring letter; // the datum target's letter
    int fontSize = 10;   // balloon and frame
    Plane colour = Plane(0, 0, 0, 1);
};

// The texts and lines that draw an entity.
struct EntityShape {
    std::vector<bvxsg::Text> texts;
    std::shared_ptr<bvxsg::Polyline> polyline = std::make_shared<bvxsg::Polyline>();
};

// Files texts and a polyline drawn in the colour under PMI key: list data first (the
// polyline as line-strip primitives), else strip data (one polyline record); nothing without
// either. Texts are owned by owner (their font) and listed under root. Shared by the entities
// and the sketches.
void fileMarkupGeometry(const std::shared_ptr<bvx::IDocument>& document, int key, std::vector<bvxsg::Text> texts,
                        const bvxsg::Polyline& polyline, const Plane& colour, int owner, int root);

class IMarkup
{
public:
    IMarkup(std::shared_ptr<bvxgl::IRendererFactory> factory, std::shared_ptr<bvx::IDocument> document,
            const Vec3& anchor, const Plane& plane, int kind, int owner, EntityDialogs dialogs);
    virtual ~IMarkup();
    IMarkup(const IMarkup&) = delete;
    IMarkup& operator=(const IMarkup&) = delete;

    // The new PMI key, or -1 (only the datum feature is made this way).
    virtual int create(const DialogPoint& point, const DialogLimits& limits, const Pick& pick) = 0;
    // Asks the entity's dialog. content: empty for a new entity, or what a stored one answered
    // (the dialog opens with it); on OK the answer. False on Cancel or an answer that draws
    // nothing.
    virtual bool ask(const DialogPoint& point, const DialogLimits& limits, EntityContent& content) = 0;
    // The texts and lines of the content; p: where the leader ends, placement: the first
    // text's frame before the layout (both unused by the datum feature). False when the
    // entity cannot be drawn (no plane).
    virtual bool shape(const EntityContent& content, const Vec3& p, const Matrix& placement,
                       EntityShape& out) = 0;

    // A TessPMI of the entity's kind with the name under the root node, linked to the picked
    // face or edge.
    int createPmi(const Pick& pick, const std::wstring& name);
    // Render data and runtime rows for what was filed.
    void commit(int& node);

    int pmiKey() const { return m_pmiKey; }
    int kind() const { return m_kind; }
    float sceneRadius() const { return m_radius; }

protected:
    Vec3 normal() const { return Vec3(m_plane[0], m_plane[1], m_plane[2]); }
    // Whether the plane has a normal to draw in.
    bool hasPlane() const;
    int rootNode() const;

    std::shared_ptr<bvxgl::IRendererFactory> m_factory;
    std::shared_ptr<bvx::IDocument> m_document;
    Vec3 m_anchor;
    Plane m_plane;
    int m_pmiKey = -1;
    int m_kind;
    float m_radius = 0.0f;
    int m_owner;
    EntityDialogs m_dialogs;
};

class IMarkupLeader : public IMarkup
{
public:
    using IMarkup::IMarkup;
    // Entities with a leader are made by createWithLeader only: -1.
    int create(const DialogPoint&, const DialogLimits&, const Pick&) override { return -1; }
    // The new PMI key, or -1. p: where the leader ends; placement: the first text's frame
    // before the layout. The two leading ints go to buildLeader, which ignores them.
    virtual int createWithLeader(int a, int b, const DialogPoint& point, const DialogLimits& limits, const Vec3& p,
                                 const Matrix& placement, const Pick& pick) = 0;
    // Appends the leader from the anchor to p, the frame outline of the kind and the arrow
    // head. flag: the frame size comes from the leader's length instead of size.
    virtual void buildLeader(int a, int b, const Vec3& p, float size, bool flag,
                             std::shared_ptr<bvxsg::Polyline> polyline) = 0;

protected:
    // The leader run anchor, elbow, p; answers the elbow.
    Vec3 appendLeader(const Vec3& p, bool right, const Vec3& x, bvxsg::Polyline& polyline) const;
    // The arrow head at the anchor, pointing from the elbow (none on a leader of no length).
    void appendArrowHead(const Vec3& elbow, const std::shared_ptr<bvxsg::Polyline>& polyline) const;
    // The balloon and datum target text block: lines of height h laid out at p, framed by
    // buildLeader.
    void layoutTextBlock(const std::vector<std::wstring>& lines, float h, const Vec3& p, Matrix placement,
                         EntityShape& out);
    // Asks, then files what shape makes under a new PMI of the answered name.
    int askAndFile(const DialogPoint& point, const DialogLimits& limits, const Vec3& p,
                   const Matrix& placement, const Pick& pick);
    // Screen side and in-plane axes at p.
    bool sideAndAxes(const Vec3& p, Vec3& x, Vec3& y) const;
};

class Balloon : public IMarkupLeader
{
public:
    using IMarkupLeader::IMarkupLeader;
    int createWithLeader(int a, int b, const DialogPoint& point, const DialogLimits& limits, const Vec3& p,
                         const Matrix& placement, const Pick& pick) override;
    bool ask(const DialogPoint& point, const DialogLimits& limits, EntityContent& content) override;
    bool shape(const EntityContent& content, const Vec3& p, const Matrix& placement,
               EntityShape& out) override;
    void buildLeader(int a, int b, const Vec3& p, float size, bool flag,
                     std::shared_ptr<bvxsg::Polyline> polyline) override;
};

class DatumFeature : public IMarkup
{
public:
    using IMarkup::IMarkup;
    int create(const DialogPoint& point, const DialogLimits& limits, const Pick& pick) override;
    bool ask(const DialogPoint& point, const DialogLimits& limits, EntityContent& content) override;
    // The symbol standing on the anchor; p and placement are not used.
    bool shape(const EntityContent& content, const Vec3& p, const Matrix& placement,
               EntityShape& out) override;
    // The triangle, stem and box of half width s standing on the anchor, and the letter's frame.
    void buildSymbol(std::shared_ptr<bvxsg::Polyline>& polyline, float s, Matrix& placement) const;
};

class DatumTarget : public IMarkupLeader
{
public:
    using IMarkupLeader::IMarkupLeader;
    int createWithLeader(int a, int b, const DialogPoint& point, const DialogLimits& limits, const Vec3& p,
                         const Matrix& placement, const Pick& pick) override;
    bool ask(const DialogPoint& point, const DialogLimits& limits, EntityContent& content) override;
    bool shape(const EntityContent& content, const Vec3& p, const Matrix& placement,
               EntityShape& out) override;
    void buildLeader(int a, int b, const Vec3& p, float size, bool flag,
                     std::shared_ptr<bvxsg::Polyline> polyline) override;
    // The circle of radius r through p with its horizontal diameter.
    void addCircle(const Vec3& x, const Vec3& y, const Vec3& p, float r, bool right, bool flag,
                   const std::shared_ptr<bvxsg::Polyline>& polyline) const;
};

class FeatureCF : public IMarkupLeader
{
public:
    using IMarkupLeader::IMarkupLeader;
    int createWithLeader(int a, int b, const DialogPoint& point, const DialogLimits& limits, const Vec3& p,
                         const Matrix& placement, const Pick& pick) override;
    bool ask(const DialogPoint& point, const DialogLimits& limits, EntityContent& content) override;
    bool shape(const EntityContent& content, const Vec3& p, const Matrix& placement,
               EntityShape& out) override;
    void buildLeader(int a, int b, const Vec3& p, float size, bool flag,
                     std::shared_ptr<bvxsg::Polyline> polyline) override;
};

// One cell of a frame from corner P to corner Q, height H up y; the side at P is left open.
void addFrameCell(const Vec3& x, const Vec3& y, const Vec3& P, const Vec3& Q, float H, bool right,
                  bvxsg::Polyline& polyline);

// The lines of a text split at line feeds, carriage returns removed, empty lines dropped.
std::vector<std::wstring> entityLines(const std::wstring& text);

// Kind 2 a balloon, 4 a datum feature, 5 a datum target, 8 a feature control frame; any other
// kind (or none) leaves out empty.
void createMarkupEntity(std::shared_ptr<IMarkup>& out, std::shared_ptr<bvxgl::IRendererFactory> factory,
                        std::shared_ptr<bvx::IDocument> document, const Vec3& anchor, const Plane& plane,
                        const int* kind, int owner, EntityDialogs dialogs = wxEntityDialogs());

} // namespace bvxmarkup
