// Where a window test points: the view's pixel of a world point, the state image (the check
// box) of a tree row as the tree's own hit test finds it, and a tree's row by its label.
#pragma once

#include "math/Tuple.h"
#include "rendermodel/Camera.h"
#include "rendermodel/CameraHelper.h"

#include <wx/gdicmn.h>
#include <wx/treectrl.h>

#include <cmath>
#include <memory>

namespace bvxtest {

// The view's client pixel of world point p as the camera shows it.
inline wxPoint pixelOf(const std::shared_ptr<bvxgl::Camera>& camera, const bvxmath::Tuple<float, 3>& p)
{
    const auto m = bvxgl::CameraHelper::getModelToScreen(camera);
    float c[4];
    for (int r = 0; r < 4; ++r)
        c[r] = m[0 * 4 + r] * p[0] + m[1 * 4 + r] * p[1] + m[2 * 4 + r] * p[2] + m[3 * 4 + r];
    const float w = camera->width(), h = camera->height();
    return wxPoint(int(std::lround((c[0] / c[3] + 1.0f) * 0.5f * w)), int(std::lround((1.0f - c[1] / c[3]) * 0.5f * h)));
}

// A client point a few pixels inside the state image of item, or (-1, -1) when the row shows
// none.
inline wxPoint stateImagePoint(wxTreeCtrl* tree, const wxTreeItemId& item)
{
    wxRect row;
    if (!tree->GetBoundingRect(item, row, false))
        return wxPoint(-1, -1);
    const int y = row.y + row.height / 2;
    for (int x = 0; x < row.GetRight(); ++x) {
        int flags = 0;
        if (tree->HitTest(wxPoint(x, y), flags) == item && (flags & wxTREE_HITTEST_ONITEMSTATEICON))
            return wxPoint(x + 4, y);
    }
    return wxPoint(-1, -1);
}

// The item of tree whose label starts with prefix, depth first from `from`; invalid when none.
inline wxTreeItemId findTreeItem(wxTreeCtrl* tree, const wxTreeItemId& from, const wxString& prefix)
{
    if (!from.IsOk())
        return from;
    if (from != tree->GetRootItem() || !(tree->GetWindowStyle() & wxTR_HIDE_ROOT))
        if (tree->GetItemText(from).StartsWith(prefix))
            return from;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree->GetFirstChild(from, cookie); child.IsOk(); child = tree->GetNextChild(from, cookie))
        if (wxTreeItemId found = findTreeItem(tree, child, prefix); found.IsOk())
            return found;
    return wxTreeItemId();
}

} // namespace bvxtest
