// The external-file table (type id 4): the files an assembly refers to.
#pragma once

#include "data/Container.h"
#include "data/ExtFile.h"
#include "data/Hierarchy.h"
#include "data/Schema.h"
#include "data/SchemaIds.h"
#include "data/data_export.h"

#include <memory>
#include <string>
#include <vector>

namespace bvxsg {

class IPairFunctor;

class DATA_API SCExtFile : public Schema
{
public:
    // The type id this table is filed under (bvx::schema<T> reads it).
    static constexpr short TYPE = bvxsg::SID_EXT_FILE;

    SCExtFile();
    // Copies share one deletion record: with deleteFiles set, the files are deleted once,
    // when the last of the copies goes.
    SCExtFile(const SCExtFile&);
    SCExtFile& operator=(const SCExtFile&);
    // With deleteFiles set, deletes the listed files, but only those that lie in this
    // process's private temporary folder (files the program wrote itself); paths that name
    // anything else are left alone. Failures are ignored.
    ~SCExtFile() override;

    short type() const override;

    Container<int, ExtFile> files;          // external-file key -> path and load status
    Container<int, int> nodeFile;           // ET_NODE -> external-file key (grows with 0)
    Hierarchy fileNodes;                    // file key -> nodes; the first holds its tree
    bool deleteFiles = false;
    bool extFlag = true;                    // open
    std::shared_ptr<IPairFunctor> functor;  // over file keys (open)
    int extValue = 0;                       // open
    std::vector<std::wstring> extNames;     // open

private:
    class Deletion;
    std::shared_ptr<Deletion> m_deletion;
};

} // namespace bvxsg
