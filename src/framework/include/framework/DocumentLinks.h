// What a plug-in pane needs of the program's document beyond its tables: the modified flag
// (the program asks to save a modified document) and the updater that hands hints to the views.
#pragma once

#include "data/SchemaIds.h"
#include "framework/IApplication.h"
#include "framework/IDocument.h"
#include "framework/IUpdater.h"
#include "framework/SCApplication.h"
#include "framework/SchemaOf.h"


namespace bvx {

/// A document that keeps a modified flag.
class IModifiedFlag {
public:
    virtual ~IModifiedFlag() = default;
    virtual void markModified() = 0;
};

/// Marks document as modified; nothing for a document without the flag.
inline void markModified(IDocument* document)
{
    if (auto* flag = dynamic_cast<IModifiedFlag*>(document))
        flag->markModified();
}

/// The program's document is its views' updater; otherwise the application's (its schema).
inline IUpdater* updaterOf(IDocument* document)
{
    if (auto* own = dynamic_cast<IUpdater*>(document))
        return own;
    auto app = bvx::schema<SCApplication>(document);
    return app && app->application ? app->application->getUpdater().get() : nullptr;
}

} // namespace bvx
