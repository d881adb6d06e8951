#pragma once
// Displays an assembly whose parts live in files of their own: first the assembly tree, then
// each referenced file, loaded one after another on the loader thread through the same
// load-and-display helper. The view is updated every tenth of the files and at the end.
//
// The nodes that use a loaded file share its subtree: the model then has as many nodes as a walk
// from its roots meets. That count is kept against the part limit (bvxsys::modelPartLimit); a
// file whose sharing would pass it ends the display with "The model has more than N parts".
#include "framework/imp/IDisplayer.h"
#include "openroad/OpenAnswer.h"
#include "openroad/openroad_export.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace bvxsg {
class SCSceneTopo;
}

namespace bvxopen {

class OPENROAD_API ExtFileDisplayer : public bvximp::IDisplayer, public bvximp::IPartFileAnswers {
public:
    // The display result of show.
    int display(const int& status, bvximp::ILoadHelper* load, bvximp::IDisplayHelper* display,
                std::shared_ptr<bvx::IFrame> frame) override;
    // Interrupted, NextFile (the next file was asked for), Done (all files done), Nothing (no
    // external-file records), Failed (no frame or helper, the display step failed, or the
    // part limit refused the model).
    DisplayStatus show(int status, bvximp::ILoadHelper* load, bvximp::IDisplayHelper* display,
                       const std::shared_ptr<bvx::IFrame>& frame);
    bvximp::IPartFileAnswers* partFiles() override { return this; }

    int counter() const { return m_counter; }
    // Why the display failed, when it was this displayer's own refusal; empty otherwise.
    std::wstring message() const override { return m_message; }
    // The assembly whose part files are displayed (the path of the first pass); empty before.
    std::wstring modelPath() const override { return m_modelPath; }
    // The reader's words on the file whose answer is displayed next (kept when it failed).
    void setReason(const std::wstring& reason) override { m_reason = reason; }
    // The part files that could not be read, each with its reason, once the display is done:
    // "The part file a.jt was left out: reason" or "2 part files were left out: a.jt (reason);
    // b.jt (reason)"; empty when every part was read.
    std::wstring leftOutText() const override;

private:
    // False (with the message) when sharing node's subtree with its peers would take the model
    // past the part limit.
    bool countSharing(const bvxsg::SCSceneTopo& topo, int node);
    // The nodes named as node is now (node among them), from an index kept up to date
    // incrementally.
    const std::vector<int>& sameName(const bvxsg::SCSceneTopo& topo, int node);

    int m_counter = 0; // files displayed since the last visible update
    std::uint64_t m_expanded = 0; // nodes of the model, shared subtrees counted at every use
    int m_nodes = 0;              // rows of the node table when last counted
    std::wstring m_message;
    std::wstring m_modelPath;
    std::wstring m_reason;
    int m_answers = 0; // answers of part files displayed
    std::unordered_map<std::wstring, std::vector<int>> m_byName; // node name -> nodes
    int m_indexed = 0; // nodes filed in m_byName
    std::vector<std::pair<std::wstring, std::wstring>> m_leftOut; // path, reason
};

} // namespace bvxopen
