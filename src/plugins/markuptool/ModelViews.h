// Storing the view as the user sees it: "Add View" keeps the camera and the visible entities
// as a new model view; "Add Section" keeps the one section plane as a section PMI of the
// active model view (or of a new one).
#pragma once

#include "MarkupFields.h"

#include "framework/Handles.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bvx {
class IApplication;
}
namespace bvxsg {
class Section;
}

namespace bvxmarkup {

// Shows a message with a caption and an OK button over the owner window.
using MessageBox = std::function<void(bvx::HWND owner, const std::wstring& text, const std::wstring& caption)>;

// The new view's id; -1 (nothing stored) without the tables it needs. Empties the section
// planes afterwards.
int addModelView(const std::shared_ptr<bvx::IDocument>& document);

// texts: [0] more than one plane, [1] its caption, [2] the active view holds a section already
// (to the status bar). Nothing without the clipping, information, view or PMI tables, or
// without a plane.
void addSectionView(const std::shared_ptr<bvx::IApplication>& application, bvx::HWND owner,
                    const std::vector<std::wstring>& texts, const MessageBox& message);
// Files the section under the root node and the view.
void insertSectionPmi(const std::shared_ptr<bvx::IDocument>& document, const std::shared_ptr<bvxsg::Section>& section,
                      int view);

} // namespace bvxmarkup
