#pragma once
// The program's document as plug-ins reach it: a class of the program (or the toolkit) joined
// with the schema set of bvx::IDocument and the view list of bvx::IUpdater. Plug-ins hold it by
// raw pointer or through a shared pointer that deletes nothing; the program owns it.
#include "framework/IDocument.h"
#include "framework/IUpdater.h"
#include "framework/IView.h"
#include "framework/framework_export.h"

#include <algorithm>
#include <vector>

namespace bvxui {

template <class Base>
class FRAMEWORK_API IWDocument : public Base, public bvx::IDocument, public bvx::IUpdater {
public:
    using Base::Base;
    ~IWDocument() override = default;

    /// Registers a view for the hints; a view already registered keeps its place.
    void addView(bvx::IView* view) override
    {
        if (view && std::find(m_views.begin(), m_views.end(), view) == m_views.end())
            m_views.push_back(view);
    }
    /// Takes a view out; a view that goes away while the document lives calls this first.
    void removeView(bvx::IView* view) { m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end()); }
    /// Hands the hint to every registered view in registration order, on the calling thread.
    /// A view that an earlier one took out during the same update is not called.
    void update(bvx::IHint* hint) override
    {
        const std::vector<bvx::IView*> views = m_views;
        for (bvx::IView* view : views)
            if (std::find(m_views.begin(), m_views.end(), view) != m_views.end())
                view->OnUpdate(hint);
    }
    const std::vector<bvx::IView*>& views() const { return m_views; }

private:
    std::vector<bvx::IView*> m_views; // not owned
};

} // namespace bvxui
