#include "app/window/DocStates.h"

#include "app/core/BvxsDoc.h"
#include "framework/FilePath.h"

namespace bvxview {

int DocStates::loadState() const { return *m_doc.GetLoadState(); }
void DocStates::setLoadState(int state) { m_doc.SetLoadState(state); }
int DocStates::saveState() const { return *m_doc.GetSaveState(); }
bool DocStates::isModified() const { return m_doc.IsModified(); }
void DocStates::setModified(bool modified) { m_doc.SetModifiedFlag(modified); }
unsigned long DocStates::changes() const { return m_doc.Changes(); }

int DocStates::askToSave() { return m_doc.AskToSaveBeforeReplace() ? 1 : -1; }

void DocStates::setPathName(const std::wstring& path)
{
    m_doc.SetPathName(path);
    const bvx::FilePath parts(path.c_str());
    m_doc.SetTitle(parts.getFName() + parts.getExt());
}

DocumentLink DocStates::link()
{
    DocumentLink l;
    l.document = &m_doc;
    l.updater = &m_doc;
    l.states = this;
    return l;
}

} // namespace bvxview
