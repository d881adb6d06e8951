// A document for the window classes' logic without a window: the tables of a test-builder
// document in a plain document, a recording updater and document states of the test's choice.
#pragma once

#include "app/window/ViewDocument.h"
#include "framework/IDocument.h"
#include "framework/IHint.h"
#include "framework/IUpdater.h"
#include "testsupport/TestDocument.h"

#include <string>
#include <vector>

namespace wintest {

class RecordingUpdater : public bvx::IUpdater
{
public:
    void addView(bvx::IView*) override {}
    void update(bvx::IHint* hint) override { codes.push_back(hint ? hint->getType() : -1); }
    std::vector<short> codes;
};

class States : public bvxview::IDocumentStates
{
public:
    int load = 2, save = 0;
    bool modified = false;
    std::wstring path;
    int saves = 0;
    int answer = 1;
    int asked = 0;
    unsigned long edits = 0;
    int loadState() const override { return load; }
    void setLoadState(int s) override { load = s; }
    int saveState() const override { return save; }
    bool isModified() const override { return modified; }
    void setModified(bool m) override
    {
        modified = m;
        edits += m ? 1u : 0u;
    }
    unsigned long changes() const override { return edits; }
    void setPathName(const std::wstring& p) override { path = p; }
    void afterSave() override { ++saves; }
    int askToSave() override
    {
        ++asked;
        return answer;
    }
};

struct Fixture
{
    explicit Fixture(bvxtest::TestDocument doc) : model(std::move(doc))
    {
        for (const auto& [type, table] : model.schemas)
            document.setSchema(type, table);
        link.document = &document;
        link.updater = &updater;
        link.states = &states;
    }
    bvxtest::TestDocument model;
    bvx::DocumentImpl document;
    RecordingUpdater updater;
    States states;
    bvxview::DocumentLink link;
};

// A wide and deep assembly of about `count` nodes: a root with groups of ten parts each,
// every tenth group nested one level below the group before. Names: "Root", "Group<g>",
// "bolt_<n>" for even parts and "nut_<n>" for odd ones. Every part has one triangle.
bvxtest::TestDocument bigAssembly(int count);

} // namespace wintest
