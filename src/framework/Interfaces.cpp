// Out-of-line destructors and defaults of the framework's abstract interfaces, so that
// their type information lives in this library.
#include "framework/IAboutFunctor.h"
#include "framework/IApplication.h"
#include "framework/IFrame.h"
#include "framework/IHint.h"
#include "framework/IOutlookPane.h"
#include "framework/IStatusManager.h"
#include "framework/IUpdater.h"
#include "framework/IView.h"

namespace bvx {

IApplication::~IApplication() = default;
bool IApplication::isExportRunning() { return false; }
bool IApplication::runOnUiThread(const std::function<void()>& work)
{
    if (work)
        work();
    return true;
}
IFrame::~IFrame() = default;
IHint::~IHint() = default;
IAboutFunctor::~IAboutFunctor() = default;
IUpdater::~IUpdater() = default;
IStatusManager::~IStatusManager() = default;

IView::~IView() = default;
void IView::OnUpdate(IHint*) {}

IOutlookPane::~IOutlookPane() = default;
void IOutlookPane::OnUpdate(IHint*) {}
void IOutlookPane::OnActivateChange(bool) {}

} // namespace bvx
