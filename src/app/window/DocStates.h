// The program's document seen through the view's document interfaces.
#pragma once

#include "app/window/ViewDocument.h"

class BvxsDoc;

namespace bvxview {

class DocStates : public IDocumentStates
{
public:
    explicit DocStates(BvxsDoc& doc) : m_doc(doc) {}
    int loadState() const override;
    void setLoadState(int state) override;
    int saveState() const override;
    bool isModified() const override;
    void setModified(bool modified) override;
    unsigned long changes() const override;
    void setPathName(const std::wstring& path) override;
    // The main window's save question: 1 saved or let go, -1 cancelled.
    int askToSave() override;

    // The link of the document with these states.
    DocumentLink link();

private:
    BvxsDoc& m_doc;
};

} // namespace bvxview
